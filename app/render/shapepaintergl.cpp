// The drawing frame of shape painters and the solid vertex symbols.
#include "app/render/shapepaintergl.h"

#include <cmath>

#include "foundation/elementtypes.h"

// Starts with no shape, so glDraw draws nothing until setShape is called; attributes_ starts with
// the default-constructed set.
template <class T>
ShapePainterGL<T>::ShapePainterGL() : shape_(nullptr) {}

template <class T>
ShapePainterGL<T>::~ShapePainterGL() = default;

// Dereferences the shape with no null test, so callers check hasShape() first; the visibility
// attribute plays no part here.
template <class T>
BoundingBox<T> ShapePainterGL<T>::boundingBox() const {
  return shape_->boundingBox();
}

// Reports opaque whatever the transparency attribute holds.
template <class T>
bool ShapePainterGL<T>::isOpaque() const {
  return true;
}

// The visibility test comes before glPreDraw, so a hidden painter changes no OpenGL state, and
// glPostDraw never runs without its matching glPreDraw.
template <class T>
void ShapePainterGL<T>::glDraw() const {
  if (shape_ == nullptr || !isVisible()) return;
  glPreDraw();
  glDrawShape();
  glPostDraw();
}

template <class T>
void ShapePainterGL<T>::setShape(const Shape<T>& shape) {
  shape_ = &shape;
}

template <class T>
void ShapePainterGL<T>::setAttributes(const ShapePainterAttributesGL& attributes) {
  attributes_ = attributes;
}

template <class T>
void ShapePainterGL<T>::glInit() {}

template <class T>
void ShapePainterGL<T>::glClear() {}

// Clamping comes before the cast because converting a float outside 0..255 to GLubyte is
// undefined; NaN fails both comparisons, hence the isnan test. Examples: 127.9 gives 127, -3 gives
// 0, 300 gives 255.
template <class T>
GLubyte ShapePainterGL<T>::alphaOf(float transparency) {
  if (std::isnan(transparency) || transparency >= 255.0f) return 255;
  if (transparency <= 0.0f) return 0;
  return static_cast<GLubyte>(transparency);
}

// Every other attribute in the copy keeps its value; only the display mode is replaced.
template <class T>
void ShapePainterGL<T>::setDisplayModeAttribute(DisplayModeGL mode) {
  ShapePainterAttributesGL attributes = attributes_;
  attributes.setDisplayMode(mode);
  setAttributes(attributes);
}

// A 2D point (x, y) is sent as (x, y, 0); points with more than three coordinates lose the rest.
template <class T>
void ShapePainterGL<T>::glVertex(GLCalls& gl, const Vector<T>& point) {
  const int n = point.getSize();
  gl.vertex(n > 0 ? static_cast<GLfloat>(point[0]) : 0.0f,
            n > 1 ? static_cast<GLfloat>(point[1]) : 0.0f,
            n > 2 ? static_cast<GLfloat>(point[2]) : 0.0f);
}

template <class T>
void ShapePainterGL<T>::glPreDraw() const {
  GLCalls& gl = GLCalls::current();
  if (attributes_.useColor()) {
    const GLubyte alpha =
        attributes_.useTransparency() ? alphaOf(attributes_.getTransparency()) : GLubyte{255};
    const Vector<int>& color = attributes_.getColor();
    // Colour material is switched on before the colour call so that the colour also sets the
    // material used for lighting. The colour needs at least three components.
    gl.enable(GL_COLOR_MATERIAL);
    gl.color(static_cast<GLubyte>(color[0]), static_cast<GLubyte>(color[1]),
             static_cast<GLubyte>(color[2]), alpha);
  }
  if (attributes_.useShininess()) {
    // OpenGL applies a shininess exponent only to a specular reflectance, so a white one is set
    // alongside it.
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    gl.material(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    gl.material(GL_FRONT_AND_BACK, GL_SHININESS, attributes_.getShininess());
  }
  if (attributes_.useSymbolSize()) gl.pointSize(attributes_.getSymbolSize());
  if (attributes_.useLineWidth()) gl.lineWidth(attributes_.getLineWidth());
}

template <class T>
void ShapePainterGL<T>::glPostDraw() const {
  // Undoes only what glPreDraw switched on, under the same test.
  if (attributes_.useColor()) GLCalls::current().disable(GL_COLOR_MATERIAL);
}

template <class T>
bool ShapePainterGL<T>::isVisible() const {
  return !attributes_.useVisibility() || attributes_.getVisibility();
}

template <class T>
float ShapePainterGL<T>::symbolRadius() const {
  return attributes_.useSymbolSize() ? attributes_.getSymbolSize() : 1.0f;
}

// getVertexSymbol throws when the symbol is unset. Dot produces no geometry here; its size is the
// point size that glPreDraw sets.
template <class T>
void ShapePainterGL<T>::glDrawSymbol() const {
  switch (attributes_.getVertexSymbol()) {
    case VertexSymbolGL::Sphere:
      glDrawSphere();
      break;
    case VertexSymbolGL::Cube:
      glDrawCube();
      break;
    case VertexSymbolGL::Tetrahedron:
      glDrawTetrahedron();
      break;
    case VertexSymbolGL::Diamond:
      glDrawDiamond();
      break;
    case VertexSymbolGL::None:
    case VertexSymbolGL::Dot:
      break;
  }
}

template <class T>
void ShapePainterGL<T>::glDrawSphere() const {
  GLCalls::current().sphere(symbolRadius(), 8, 6);
}

namespace {

// Four corner slots so one type serves quads and triangles; triangle faces leave the fourth slot
// unused.
struct SolidFace {
  GLfloat normal[3];
  GLfloat corners[4][3];
};

// Draws all faces inside one begin/end pair, sending each face's normal before its corners. The
// corners value must match the mode (4 for GL_QUADS, 3 for GL_TRIANGLES) and be at most 4.
void drawSolidFaces(GLCalls& gl, GLenum mode, const SolidFace* faces, int count, int corners) {
  gl.begin(mode);
  for (int f = 0; f < count; ++f) {
    gl.normal(faces[f].normal[0], faces[f].normal[1], faces[f].normal[2]);
    for (int c = 0; c < corners; ++c)
      gl.vertex(faces[f].corners[c][0], faces[f].corners[c][1], faces[f].corners[c][2]);
  }
  gl.end();
}

}  // namespace

template <class T>
void ShapePainterGL<T>::glDrawCube() const {
  // h is the half side; with a symbol size of 10, h = 8.05996 and the cube spans -8.06 to 8.06 on
  // each axis.
  const GLfloat h = symbolRadius() * 0.5f * 1.611992f;
  const SolidFace faces[6] = {
      {{0, 0, 1}, {{h, h, h}, {-h, h, h}, {-h, -h, h}, {h, -h, h}}},
      {{1, 0, 0}, {{h, h, h}, {h, -h, h}, {h, -h, -h}, {h, h, -h}}},
      {{0, 0, -1}, {{h, h, -h}, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}}},
      {{-1, 0, 0}, {{-h, h, -h}, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}}},
      {{0, 1, 0}, {{h, h, h}, {h, h, -h}, {-h, h, -h}, {-h, h, h}}},
      {{0, -1, 0}, {{h, -h, h}, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}}},
  };
  drawSolidFaces(GLCalls::current(), GL_QUADS, faces, 6, 4);
}

template <class T>
void ShapePainterGL<T>::glDrawDiamond() const {
  // The apexes lie at (0, 0, ±a) and the square's corners at (±a, ±a, 0). Each face lies in a
  // plane such as y + z = a, so its unit normal has components 1/√2.
  const GLfloat a = symbolRadius() * 0.5f * 2.3248947f;
  const GLfloat s = 0.70710677f;
  const SolidFace upper[4] = {
      {{0, s, s}, {{0, 0, a}, {a, a, 0}, {-a, a, 0}}},
      {{-s, 0, s}, {{0, 0, a}, {-a, a, 0}, {-a, -a, 0}}},
      {{0, -s, s}, {{0, 0, a}, {-a, -a, 0}, {a, -a, 0}}},
      {{s, 0, s}, {{0, 0, a}, {a, -a, 0}, {a, a, 0}}},
  };
  const SolidFace lower[4] = {
      {{0, s, -s}, {{0, 0, -a}, {-a, a, 0}, {a, a, 0}}},
      {{s, 0, -s}, {{0, 0, -a}, {a, a, 0}, {a, -a, 0}}},
      {{0, -s, -s}, {{0, 0, -a}, {a, -a, 0}, {-a, -a, 0}}},
      {{-s, 0, -s}, {{0, 0, -a}, {-a, -a, 0}, {-a, a, 0}}},
  };
  GLCalls& gl = GLCalls::current();
  drawSolidFaces(gl, GL_TRIANGLES, upper, 4, 3);
  drawSolidFaces(gl, GL_TRIANGLES, lower, 4, 3);
}

template <class T>
void ShapePainterGL<T>::glDrawTetrahedron() const {
  // a is half the edge, b places the base triangle and c a quarter of the height. With r = 1: a =
  // 1.6439488, b = 0.9491, c = 0.6711. The base sits at z = -c and the apex at 3c, so the centroid
  // is at z = 0.
  const GLfloat a = symbolRadius() * 3.2878976f * 0.5f;
  const GLfloat b = a / std::sqrt(3.0f);
  const GLfloat c = b * std::sqrt(2.0f) / 2.0f;
  const GLfloat v1[3] = {-a, -b, -c}, v2[3] = {0, 2 * b, -c}, v3[3] = {a, -b, -c},
                v4[3] = {0, 0, 3 * c};
  // Copies three corners into a SolidFace and zeroes the fourth slot, which drawSolidFaces never
  // reads for triangles.
  const auto face = [](const GLfloat(&n)[3], const GLfloat(&p)[3], const GLfloat(&q)[3],
                       const GLfloat(&r)[3]) {
    return SolidFace{{n[0], n[1], n[2]},
                {{p[0], p[1], p[2]}, {q[0], q[1], q[2]}, {r[0], r[1], r[2]}, {0, 0, 0}}};
  };
  const SolidFace faces[4] = {
      face({0.0f, 0.0f, -1.0f}, v1, v2, v3),
      face({-0.81649661f, 0.47140452f, 0.33333334f}, v4, v2, v1),
      face({0.81649661f, 0.47140452f, 0.33333334f}, v4, v3, v2),
      face({0.0f, -0.94280905f, 0.33333334f}, v4, v1, v3),
  };
  drawSolidFaces(GLCalls::current(), GL_TRIANGLES, faces, 4, 3);
}

// Explicit instantiation for each type the macro lists, so that other translation units can link
// against these template definitions kept in this .cpp file.
#define VELDRA_INSTANTIATE(T) template class ShapePainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
