// VDXWindowGeometry: a window's position and size kept in the settings
// store from one run to the next.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// The window's position lives under "<key>/pos" and its size under
// "<key>/size" (as "rootWindow/pos"), in the application's store.
// restore() moves and resizes the window from them: the position defaults
// to (0, 0), the size to a share of the whole virtual desktop (two thirds
// for the main windows, one third for some dialogs: width and height each
// rounded to the nearest pixel, halves up); a window restored with no
// share keeps its size when the key is absent. Whatever is stored is
// clamped into the available desktop, so a window saved on a screen that
// is gone still opens where it can be seen.
//
// track() keeps the store current: every move event of the window writes
// the position and every resize event the size (after the window has
// taken them), and, when asked, the close event writes the size once more.
// The tracker is a child of the window and ends with it.
class VDXWindowGeometry : public QObject {
  Q_OBJECT

 public:
  // A share of 0 means: no default size.
  VDXWindowGeometry(QString key, double desktopShare);

  void restore(QWidget& window) const;
  // Installs a tracker for the window; storeSizeOnClose writes the size
  // on the close event too.
  void track(QWidget& window, bool storeSizeOnClose = false);

  QString positionKey() const { return key_ + "/pos"; }
  QString sizeKey() const { return key_ + "/size"; }
  // The default size: the share of the virtual desktop, halves rounded up.
  QSize defaultSize() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString key_;
  double desktopShare_;
  bool storeSizeOnClose_ = false;
};
