// Icons rendered from the built-in SVG pictures.
#include "app/widgets/vdxicon.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "foundation/exception.h"
#include "foundation/programerror.h"

// The resources of a static library reach the program only when something
// names their initialiser; the icons are their only user.
static void initVeldraResources() { Q_INIT_RESOURCE(veldra); }

namespace {

QString resourcePath(const QString& name) { return QStringLiteral(":/icons/") + name + ".svg"; }

// Icons made so far: every view asks for the same few, and a panorama
// holds hundreds of views. Emptied when the application object goes, so no
// pixmap outlives the GUI.
QHash<QString, QIcon>& madeIcons() {
  static QHash<QString, QIcon> made;
  static const bool cleared = (qAddPostRoutine([] { made.clear(); }), true);
  (void)cleared;
  return made;
}

}  // namespace

QPixmap VDXIcon::pixmap(const QString& name, int size, qreal devicePixelRatio) {
  static const bool resourcesReady = (initVeldraResources(), true);
  (void)resourcesReady;
  QSvgRenderer renderer(resourcePath(name));
  if (!renderer.isValid())
    throwError<ProgramError>("static QPixmap VDXIcon::pixmap(const QString&, int, qreal)",
                             "Unknown icon " + name.toStdString());
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap result(pixels, pixels);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  renderer.render(&painter);
  painter.end();
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

QIcon VDXIcon::get(const QString& name) {
  QHash<QString, QIcon>& made = madeIcons();
  const auto found = made.constFind(name);
  if (found != made.cend()) return *found;
  QIcon icon;
  icon.addPixmap(pixmap(name, 32, 1.0));
  icon.addPixmap(pixmap(name, 32, 2.0));
  made.insert(name, icon);
  return icon;
}
