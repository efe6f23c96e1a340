// Checking in GUI tests that a panorama shows a chosen section as the user
// must see it: its whole cell on screen, label and selection mark included.
#pragma once

#include <gtest/gtest.h>

#include <QFrame>
#include <QRect>
#include <QString>
#include <sstream>

#include "app/views/vdxpanorama.h"
#include "app/views/vdxpanoramaitem.h"
#include "app/views/vdxpanoramalabel.h"
#include "stack/stackslice.h"

// Success when a shown cell of the panorama shows the section sunken (the
// selection mark) with its whole frame and its label inside the viewport;
// otherwise says what is off screen, in viewport pixels.
inline testing::AssertionResult showsWholeSelectedCell(VDXPanorama& panorama,
                                                       const StackSlice& section) {
  const auto text = [](const QRect& r) {
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
    return out.str();
  };
  const QRect viewport = panorama.viewport()->rect();
  for (VDXPanoramaItem* cell :
       panorama.widget()->findChildren<VDXPanoramaItem*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (cell->isHidden() || &cell->getSlice() != &section) continue;
    const QRect frame(cell->mapTo(panorama.viewport(), QPoint(0, 0)), cell->size());
    const auto* const label = cell->findChild<VDXPanoramaLabel*>();
    const QRect labelAt(label->mapTo(panorama.viewport(), QPoint(0, 0)), label->size());
    if (cell->frameShadow() != QFrame::Sunken)
      return testing::AssertionFailure() << section.getName() << "'s cell is not sunken";
    if (!label->isVisible())
      return testing::AssertionFailure() << section.getName() << "'s label is hidden";
    if (!viewport.contains(frame) || !viewport.contains(labelAt))
      return testing::AssertionFailure()
             << section.getName() << "'s cell at " << text(frame) << ", its label at "
             << text(labelAt) << ", out of the viewport " << text(viewport);
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "no cell shows " << section.getName();
}
