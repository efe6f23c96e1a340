// VDXScrollableMenuStyle: the look of the application's style for menus
// that may hold more entries than the screen has room for.
#pragma once

#include <QProxyStyle>

// A menu taller than the screen is laid out, by most styles, in as many
// columns as it needs side by side, which past a few hundred entries run
// off the screen and leave most entries out of reach. A menu given this
// style scrolls instead: it stays one column within the screen, with
// scroll arrows, and the keyboard (Up, Down, Page Up, Page Down, Home, End)
// reaches every entry. Everything else is drawn by a style of the kind the
// application uses, which this style owns. Not shared between threads.
class VDXScrollableMenuStyle : public QProxyStyle {
  Q_OBJECT

 public:
  VDXScrollableMenuStyle();

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};
