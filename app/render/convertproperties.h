// The drawing properties of a stack's models and items as the attributes
// of the OpenGL painters.
#pragma once

#include "app/render/shapepainterattributesgl.h"

class ModelItemProperties;
class ModelProperties;

// An item's attributes: the default attribute set, then colour,
// visibility, vertex symbol, symbol size (the point size, in image
// pixels) and line width, each from the item's properties where they
// define it, else from the defaults (left as they are where neither
// does). Symbols map Cube, Dot, Diamond, Sphere, Tetrahedron to their GL
// solids and an unknown symbol to none.
ShapePainterAttributesGL convertProperties(const ModelItemProperties& item,
                                           const ModelItemProperties& defaults);

// A model's attributes: the item's as above, then the model's surface
// opacity as transparency and its shininess (where the model defines
// them), and its cap flags where it defines them.
ShapePainterAttributesGL convertProperties(const ModelProperties& model,
                                           const ModelItemProperties& item,
                                           const ModelItemProperties& defaults);
