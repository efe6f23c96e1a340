// Waiting for a panorama's thumbnails in GUI tests: every cell's image
// arrived (or failed to load) and the grouped pass that lends views to the
// cells in view has run, without sleeping.
#pragma once

#include <QCoreApplication>
#include <QSignalSpy>
#include <QString>
#include <QTimer>

#include "app/core/vdximageproxy.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxpanoramacanvas.h"
#include "app/views/vdxpanoramaitem.h"
#include "support/signalwait.h"

// True once every shown cell's thumbnail has settled and the panorama has
// drawn those in view; false when an image or the pass does not come.
inline bool waitForThumbnails(VDXPanorama& panorama) {
  for (VDXPanoramaItem* cell :
       panorama.widget()->findChildren<VDXPanoramaItem*>(QString(), Qt::FindDirectChildrenOnly)) {
    VDXPanoramaCanvas& canvas = cell->getCanvas();
    const VDXImageProxy& proxy = canvas.getImageProxy();
    const auto settled = [&proxy] { return proxy.hasImage() || proxy.hasLoadError(); };
    if (cell->isHidden() || settled()) continue;
    QSignalSpy changed(&canvas, &VDXPanoramaCanvas::thumbnailChanged);
    if (!waitUntil(changed, settled)) return false;
  }
  // The pass that draws the images arrived meanwhile.
  auto* const pass = panorama.findChild<QTimer*>(QStringLiteral("thumbnailTimer"));
  if (pass == nullptr) return false;
  if (pass->isActive()) {
    QSignalSpy ran(pass, &QTimer::timeout);
    if (!ran.wait()) return false;
  }
  QCoreApplication::processEvents();
  return true;
}
