// The notice of the About box.
#include "app/shell/vdxaboutwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/vdxconfig.h"
#include "app/shell/vdxwebaddresses.h"
#include "app/widgets/vdxicon.h"

VDXAboutWidget::VDXAboutWidget(QWidget* parent) : QFrame(parent) {
  auto* const logo = new QLabel(this);
  // The widget's device pixel ratio goes with the size of 100, so the pixmap can match the
  // screen's resolution.
  logo->setPixmap(VDXIcon::pixmap(QStringLiteral("veldra"), 100, devicePixelRatioF()));
  auto* const text = new QLabel(this);
  text->setTextFormat(Qt::RichText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setText(notice());
  // Unwrapped, the label asks for the width of its widest line: the
  // notice keeps its own line breaks at that width.
  text->setWordWrap(false);
  // Fixing the width to the unwrapped hint keeps the label from being squeezed or widened by the
  // layout.
  text->setFixedWidth(text->sizeHint().width());

  auto* const logoColumn = new QVBoxLayout;
  logoColumn->addWidget(logo);
  // The stretch under the logo keeps it at the top of its column beside the first lines of the
  // notice.
  logoColumn->addStretch();
  auto* const layout = new QHBoxLayout(this);
  layout->addLayout(logoColumn);
  layout->addWidget(text);
  layout->addStretch();
  // With the width fixed, the minimum size hint is the whole notice and logo, so the widget
  // neither grows nor shrinks.
  setFixedSize(minimumSizeHint());
}

QString VDXAboutWidget::notice() {
  // A single arg call with several strings replaces every occurrence of each marker, so each %1
  // becomes the name; all four values are read as Latin-1.
  return QStringLiteral("<b>%1 version %2 (%3)</b>"
                        "<p>%1 rebuilds three-dimensional objects from serial sections:<br>"
                        "it stacks and aligns section images, traces contours and points<br>"
                        "on them and turns them into surfaces to view, measure and export.<br>"
                        "%1 is made by the %1 project.<br>%4</p>"
                        "<p><b>Contact:</b> the %1 developers, through the project's home page.</p>")
      .arg(QString::fromLatin1(appName), QString::fromLatin1(appVersionNumber),
           QString::fromLatin1(appVersionDate), QString::fromLatin1(veldraHomepage));
}
