// VDXAboutWidget: the notice of the About box: the logo beside the
// program's name, version and date, who makes it and how to reach them.
#pragma once

#include <QFrame>
#include <QString>

// Passive: two labels, the logo (100 x 100 pixels) on the left and the
// notice on the right, as wide as its widest line; the widget is fixed to
// its minimum size.
class VDXAboutWidget : public QFrame {
  Q_OBJECT

 public:
  explicit VDXAboutWidget(QWidget* parent);

  // The notice as rich text: in bold "<appName> version <appVersionNumber>
  // (<appVersionDate>)", then a paragraph on the program and its home
  // page, then the contact paragraph headed "Contact:".
  static QString notice();
};
