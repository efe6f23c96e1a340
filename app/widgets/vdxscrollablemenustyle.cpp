// The style of menus that scroll.
#include "app/widgets/vdxscrollablemenustyle.h"

#include <QApplication>

// A base given by name is a new style of the application's kind; the
// application's own object cannot be the base, which the proxy would own.
VDXScrollableMenuStyle::VDXScrollableMenuStyle() : QProxyStyle(QApplication::style()->name()) {}

int VDXScrollableMenuStyle::styleHint(StyleHint hint, const QStyleOption* option,
                                      const QWidget* widget, QStyleHintReturn* returnData) const {
  if (hint == SH_Menu_Scrollable) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
