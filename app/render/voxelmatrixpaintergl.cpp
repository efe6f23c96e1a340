// Voxel matrices as clouds of points or symbols.
#include "app/render/voxelmatrixpaintergl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/render/glcalls.h"
#include "app/render/verticespaintergl.h"
#include "foundation/elementtypes.h"

template <class T>
VoxelMatrixPainterGL<T>::VoxelMatrixPainterGL()
    : matrix_(nullptr), nodes_(false), largest_(std::numeric_limits<T>::quiet_NaN()) {}

template <class T>
VoxelMatrixPainterGL<T>::~VoxelMatrixPainterGL() = default;

template <class T>
void VoxelMatrixPainterGL<T>::setVoxelMatrix(const VoxelMatrix<T>& matrix) {
  matrix_ = &matrix;
  largest_ = std::numeric_limits<T>::quiet_NaN();
  for (int k = 0; k < matrix.getSize3(); ++k)
    for (int i = 0; i < matrix.getSize1(); ++i)
      for (int j = 0; j < matrix.getSize2(); ++j) {
        const T v = matrix(i, j, k);
        if (!std::isnan(v) && (std::isnan(largest_) || v > largest_)) largest_ = v;
      }
}

template <class T>
std::vector<float> VoxelMatrixPainterGL<T>::positions(int axis, int count) const {
  const T lower = box_.getVertex1()[axis];
  const T width = box_.width(axis);
  std::vector<float> result(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const T position =
        nodes_ ? lower + (count > 1 ? T(n) * width / T(count - 1) : T(0))
               : lower + (T(n) + T(0.5)) * width / T(count);
    result[n] = static_cast<float>(position);
  }
  return result;
}

template <class T>
void VoxelMatrixPainterGL<T>::glDraw() const {
  if (matrix_ == nullptr || box_.getVertex1().getSize() < 3 || box_.getVertex2().getSize() < 3)
    return;
  const int s1 = matrix_->getSize1(), s2 = matrix_->getSize2(), s3 = matrix_->getSize3();
  if (s1 <= 0 || s2 <= 0 || s3 <= 0 || !(largest_ > T(0))) return;
  const std::vector<float> x = positions(0, s1), y = positions(1, s2), z = positions(2, s3);
  const int counts[3] = {s1, s2, s3};
  T smallestCell = std::numeric_limits<T>::infinity();
  for (int a = 0; a < 3; ++a) smallestCell = std::min(smallestCell, box_.width(a) / T(counts[a]));
  const T scale = T(0.45) * smallestCell;

  GLCalls& gl = GLCalls::current();
  const bool colored = attributes_.useColor();
  if (colored) {
    const Vector<int>& c = attributes_.getColor();
    gl.enable(GL_COLOR_MATERIAL);
    gl.color(static_cast<GLubyte>(c[0]), static_cast<GLubyte>(c[1]), static_cast<GLubyte>(c[2]),
             attributes_.useTransparency()
                 ? ShapePainterGL<float>::alphaOf(attributes_.getTransparency())
                 : GLubyte{255});
  }
  if (attributes_.useShininess()) {
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    gl.material(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    gl.material(GL_FRONT_AND_BACK, GL_SHININESS, attributes_.getShininess());
  }
  if (attributes_.useLineWidth()) gl.lineWidth(attributes_.getLineWidth());

  const bool solids = attributes_.useVertexSymbol() &&
                      attributes_.getVertexSymbol() != VertexSymbolGL::None &&
                      attributes_.getVertexSymbol() != VertexSymbolGL::Dot;
  // The solids are the vertices painter's, drawn at each voxel in turn.
  VerticesPainterGL<float> solid;
  ShapePainterAttributesGL solidAttributes;
  if (solids) {
    solidAttributes.setVertexSymbol(attributes_.getVertexSymbol());
    gl.enable(GL_CULL_FACE);
    gl.cullFace(GL_BACK);
  }
  bool open = false;
  float size = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < s1; ++i)
    for (int j = 0; j < s2; ++j)
      for (int k = 0; k < s3; ++k) {
        const T v = (*matrix_)(i, j, k);
        if (!(v > T(0))) continue;
        const auto voxelSize = static_cast<float>(scale * v / largest_);
        if (solids) {
          solidAttributes.setSymbolSize(voxelSize);
          solid.setAttributes(solidAttributes);
          gl.pushMatrix();
          gl.translate(x[i], y[j], z[k]);
          solid.glDrawSymbol();
          gl.popMatrix();
          continue;
        }
        if (voxelSize != size) {
          if (open) gl.end();
          size = voxelSize;
          gl.pointSize(size);
          gl.begin(GL_POINTS);
          open = true;
        }
        gl.vertex(x[i], y[j], z[k]);
      }
  if (open) gl.end();
  if (solids) gl.disable(GL_CULL_FACE);
  if (colored) gl.disable(GL_COLOR_MATERIAL);
}

#define VELDRA_INSTANTIATE(T) template class VoxelMatrixPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
