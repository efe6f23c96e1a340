// The navigation tool bar of the section views.
#include "app/widgets/vdxnavigationtoolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "app/core/vdxconfig.h"
#include "app/widgets/vdxicon.h"

VDXNavigationToolBar::VDXNavigationToolBar(QWidget* parent) : QFrame(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  // The member-pointer parameter lets one lambda build all four buttons, each clicked signal
  // connected straight to a signal of the bar. Unlike the mode bar's buttons, these are not
  // checkable.
  const auto addButton = [&](const QString& icon, const QString& tip,
                             void (VDXNavigationToolBar::*signal)()) {
    auto* button = new QToolButton(this);
    button->setIcon(VDXIcon::get(icon));
    button->setIconSize(toolBarIconSize);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, signal);
  };
  addButton("top", "Last slice", &VDXNavigationToolBar::lastClicked);
  // The upper slice is the next one: "up" emits nextClicked, "down" emits previousClicked and
  // "top" emits lastClicked.
  addButton("up", "Upper slice", &VDXNavigationToolBar::nextClicked);
  addButton("down", "Lower slice", &VDXNavigationToolBar::previousClicked);
  addButton("bottom", "First slice", &VDXNavigationToolBar::firstClicked);
  layout->addStretch();
  // Fixes the minimum size to what the four buttons need, as the mode bar does.
  setMinimumSize(minimumSizeHint());
}
