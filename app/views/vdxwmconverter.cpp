// The model window of the item painter's converter as a Qt rectangle.
#include "app/views/vdxwmconverter.h"

QRect VDXWMConverter::getModel() const {
  return QRect(static_cast<int>(getModelX()), static_cast<int>(getModelY()),
               static_cast<int>(getModelWidth()), static_cast<int>(getModelHeight()));
}
