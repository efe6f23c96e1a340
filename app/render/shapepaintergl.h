// ShapePainterGL<T>: the painter of one shape under a set of drawing
// attributes: the drawing frame shared by every shape kind and the four
// solid vertex symbols.
#pragma once

#include "app/render/glcalls.h"
#include "app/render/paintergl.h"
#include "app/render/shapepainterattributesgl.h"
#include "geometry/shape.h"

// The shape is referred to, never owned or copied: its owner keeps it
// alive while it is set. Setting a shape or attributes makes no OpenGL
// call and shows at the next draw.
//
// Drawing frame (glDraw): nothing without a shape or while invisible (no
// OpenGL call at all); otherwise glPreDraw, glDrawShape, glPostDraw.
// glPreDraw sets state only for the attributes that are set, in this
// order: colour (colour material on, the colour with its low 8 bits per
// component and an alpha from the transparency when that is set, 255
// otherwise; a transparency without a colour sets nothing), shininess
// (white specular material of that exponent, both faces), symbol size (the
// point size), line width. glPostDraw turns colour material off again when
// the colour is set; point size, line width and the specular material stay
// as set.
//
// The solid symbols enclose the volume of the sphere of radius r, the
// symbol size (1 when unset), centred at the origin of the current
// model-view matrix: a GLU sphere of 8 slices and 6 stacks; a cube of half
// side 0.805996 r; a diamond (square bipyramid) of half diagonal 1.1624473 r;
// a regular tetrahedron of edge 3.2878976 r with its centroid at the origin
// and one face parallel to the xy-plane. Each face carries its outward
// normal. Exists for float, double and long double.
template <class T>
class ShapePainterGL : public PainterGL<T> {
 public:
  // No shape, the default attributes.
  ShapePainterGL();
  ~ShapePainterGL() override;

  // The shape's box, also while invisible; asked only while a shape is set.
  BoundingBox<T> boundingBox() const override;
  bool isOpaque() const override;
  void glDraw() const override;

  // Keeps the shape's address.
  virtual void setShape(const Shape<T>& shape);
  // An exact copy of the set (attributes unset in it become unset).
  virtual void setAttributes(const ShapePainterAttributesGL& attributes);
  // Hooks for painters that hold OpenGL resources; none here does.
  virtual void glInit();
  virtual void glClear();
  virtual void glDrawShape() const = 0;
  virtual void glPreDraw() const;
  virtual void glPostDraw() const;

  // Meaningful only while hasShape().
  const Shape<T>& getShape() const { return *shape_; }
  bool hasShape() const { return shape_ != nullptr; }
  const ShapePainterAttributesGL& getAttributes() const { return attributes_; }
  // The visibility when set, true otherwise.
  bool isVisible() const;

  // The attribute's symbol, once, at the origin; Dot and None draw
  // nothing. Requires the vertex symbol to be set.
  void glDrawSymbol() const;
  void glDrawSphere() const;
  void glDrawCube() const;
  void glDrawTetrahedron() const;
  void glDrawDiamond() const;

  // The alpha of a transparency: clamped to 0 .. 255 (NaN counts as 255),
  // then truncated.
  static GLubyte alphaOf(float transparency);

 protected:
  // A kind's default display mode, set on a copy of the attributes and
  // applied through the virtual setAttributes, as its constructor does.
  void setDisplayModeAttribute(DisplayModeGL mode);
  // One vertex of the shape in single precision; a coordinate beyond the
  // point's size counts as 0.
  static void glVertex(GLCalls& gl, const Vector<T>& point);

 private:
  // The symbol size when set, 1 otherwise.
  float symbolRadius() const;

  const Shape<T>* shape_;
  ShapePainterAttributesGL attributes_;
};
