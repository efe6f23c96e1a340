// VDXIcon: the program's icons and logo, drawn for Veldra and built into
// the executable as a Qt resource.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Each icon is a small SVG picture under ":/icons/<name>.svg" in
// app/resources/veldra.qrc. Tool icons are rendered at 32 x 32 logical
// pixels, and at twice that for screens of a higher pixel ratio.
class VDXIcon {
 public:
  // The icon of the name (as "zoomin", "panUp"); an unknown name throws
  // ProgramError "Unknown icon <name>", since every name is the program's
  // own.
  static QIcon get(const QString& name);
  // The picture rendered at size x size logical pixels for a screen of the
  // pixel ratio (the about box's logo).
  static QPixmap pixmap(const QString& name, int size, qreal devicePixelRatio = 1.0);
};
