// The mode tool bar of the section views.
#include "app/widgets/vdxmodetoolbar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

#include "app/core/vdxconfig.h"
#include "app/widgets/vdxicon.h"

namespace {

// Builds one checkable, auto-raised button; VDXIcon::get throws ProgramError for an unknown icon
// name, so a misspelled name fails when the bar is built.
QToolButton* modeButton(QWidget* parent, const QString& icon, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setIcon(VDXIcon::get(icon));
  button->setIconSize(toolBarIconSize);
  button->setToolTip(tip);
  button->setCheckable(true);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

VDXModeToolBar::VDXModeToolBar(QWidget* parent)
    : QFrame(parent),
      bgfgButton_(modeButton(this, "modebgfg", "Show images and items")),
      bgButton_(modeButton(this, "modebg", "Show images only")),
      fgButton_(modeButton(this, "modefg", "Show items only")) {
  // In an exclusive group, checking one button unchecks the others, and the user cannot uncheck
  // the checked one by clicking it, so one mode always shows checked.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  for (QToolButton* button : {bgfgButton_, bgButton_, fgButton_}) {
    group->addButton(button);
    layout->addWidget(button);
  }
  layout->addStretch();
  // setChecked emits toggled but not clicked, so the bar sends no modeClicked while it is being
  // built.
  bgfgButton_->setChecked(true);
  // Fixes the minimum size to what the three buttons need, so the layout holding the bar cannot
  // squeeze them.
  setMinimumSize(minimumSizeHint());
  // clicked also fires when the user clicks the button that is already checked, so modeClicked can
  // repeat the current mode.
  connect(bgfgButton_, &QToolButton::clicked, this, &VDXModeToolBar::bgfgClicked);
  connect(bgButton_, &QToolButton::clicked, this, &VDXModeToolBar::bgClicked);
  connect(fgButton_, &QToolButton::clicked, this, &VDXModeToolBar::fgClicked);
}

void VDXModeToolBar::bgfgClicked() { emit modeClicked(CanvasMode::Allground); }
void VDXModeToolBar::bgClicked() { emit modeClicked(CanvasMode::Background); }
void VDXModeToolBar::fgClicked() { emit modeClicked(CanvasMode::Foreground); }
