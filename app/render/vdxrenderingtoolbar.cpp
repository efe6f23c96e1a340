// The tool buttons of the rendering window.
#include "app/render/vdxrenderingtoolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "app/core/vdxconfig.h"
#include "app/widgets/vdxicon.h"

VDXRenderingToolbar::VDXRenderingToolbar(QWidget* parent) : QFrame(parent) {
  // The layout is parented to the frame, which then owns it and every button added to it.
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  // An empty text gives an icon-only, auto-raised button with the tip; a text gives a labelled
  // button with the text beside the icon and no tip. Each click is forwarded as the given signal.
  const auto button = [&](const char* icon, const QString& text, const QString& tip,
                          void (VDXRenderingToolbar::*signal)()) {
    auto* const b = new QToolButton(this);
    b->setIcon(VDXIcon::get(QString::fromLatin1(icon)));
    b->setIconSize(toolBarIconSize);
    if (text.isEmpty()) {
      b->setToolTip(tip);
      b->setAutoRaise(true);
    } else {
      b->setText(text);
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(b, &QToolButton::clicked, this, signal);
    layout->addWidget(b);
    return b;
  };
  button("home", QString(), QStringLiteral("Reset transformations"),
         &VDXRenderingToolbar::homeClicked);
  button("dice", QString(), QStringLiteral("Start/stop random rotation"),
         &VDXRenderingToolbar::randClicked);
  button("snapshot", QString(), QStringLiteral("Snapshot"), &VDXRenderingToolbar::snapshotClicked);
  // Only the video button is kept, for videoButton().
  videoButton_ = button("camera", QString(), QStringLiteral("Video start"),
                        &VDXRenderingToolbar::videoStartClicked);
  button("previousStack", QStringLiteral("P"), QString(), &VDXRenderingToolbar::previousStackClicked);
  button("nextStack", QStringLiteral("N"), QString(), &VDXRenderingToolbar::nextStackClicked);
  // The stretch pushes the buttons to the left, and the minimum size keeps the row from being
  // squeezed below them.
  layout->addStretch();
  setMinimumSize(minimumSizeHint());
}
