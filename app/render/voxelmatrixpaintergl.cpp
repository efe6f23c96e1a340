// Voxel matrices as clouds of points or symbols.
#include "app/render/voxelmatrixpaintergl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "app/render/glcalls.h"
#include "app/render/verticespaintergl.h"
#include "foundation/elementtypes.h"

// largest_ starts as NaN, and !(NaN > 0) holds, so glDraw draws nothing until a matrix is set.
template <class T>
VoxelMatrixPainterGL<T>::VoxelMatrixPainterGL()
    : matrix_(nullptr), nodes_(false), largest_(std::numeric_limits<T>::quiet_NaN()) {}

template <class T>
VoxelMatrixPainterGL<T>::~VoxelMatrixPainterGL() = default;

namespace {

// Whether voxels of an s1 x s2 x s3 matrix can be numbered in 32 bits.
bool numberable(int s1, int s2, int s3) {
  // Negative sizes count as 0. For example, 1024 x 1024 x 1024 (2^30) voxels can be numbered, 2048
  // x 2048 x 2048 (2^33) cannot.
  return std::uint64_t(std::max(s1, 0)) * std::uint64_t(std::max(s2, 0)) *
             std::uint64_t(std::max(s3, 0)) <=
         std::numeric_limits<std::uint32_t>::max();
}

// Points in GL_POINTS blocks of one size: a size is sent only when it
// changes from the previous point's.
class PointBlocks {
 public:
  // size_ starts as NaN, which is unequal to every size, so the first add always sets the size and
  // opens a block.
  explicit PointBlocks(GLCalls& gl) : gl_(gl), size_(std::numeric_limits<float>::quiet_NaN()) {}
  // The destructor closes a block still open, so every begin is matched by an end.
  ~PointBlocks() {
    if (open_) gl_.end();
  }
  PointBlocks(const PointBlocks&) = delete;
  PointBlocks& operator=(const PointBlocks&) = delete;

  void add(float size, float x, float y, float z) {
    // The size is sent only outside a begin/end pair, which OpenGL requires; sizes 2, 2, 3 give
    // one block of two points, then a block of one.
    if (size != size_) {
      if (open_) gl_.end();
      size_ = size;
      gl_.pointSize(size);
      gl_.begin(GL_POINTS);
      open_ = true;
    }
    gl_.vertex(x, y, z);
  }

 private:
  GLCalls& gl_;
  bool open_ = false;
  float size_;
};

}  // namespace

template <class T>
void VoxelMatrixPainterGL<T>::setVoxelMatrix(const VoxelMatrix<T>& matrix) {
  matrix_ = &matrix;
  largest_ = std::numeric_limits<T>::quiet_NaN();
  // NaN voxels are skipped; if every voxel is NaN, or the matrix is empty, largest_ stays NaN.
  for (int k = 0; k < matrix.getSize3(); ++k)
    for (int i = 0; i < matrix.getSize1(); ++i)
      for (int j = 0; j < matrix.getSize2(); ++j) {
        const T v = matrix(i, j, k);
        if (!std::isnan(v) && (std::isnan(largest_) || v > largest_)) largest_ = v;
      }
  // The list is cleared first, so a matrix too large to number leaves it empty rather than holding
  // the old matrix's indices.
  orderedVoxels_.clear();
  const int s1 = matrix.getSize1(), s2 = matrix.getSize2(), s3 = matrix.getSize3();
  if (!numberable(s1, s2, s3)) return;
  std::vector<std::pair<T, std::uint32_t>> voxels;
  // The index counts with k innermost: in a 2 x 3 x 4 matrix, voxel (1, 2, 3) is (1 * 3 + 2) * 4 +
  // 3 = 23, the numbering glDrawPointsBySize decodes.
  std::uint32_t index = 0;
  for (int i = 0; i < s1; ++i)
    for (int j = 0; j < s2; ++j)
      for (int k = 0; k < s3; ++k, ++index) {
        const T v = matrix(i, j, k);
        // v > 0 leaves out zeros, negatives and NaN, since any comparison with NaN is false.
        if (v > T(0)) voxels.emplace_back(v, index);
      }
  // Pairs sort by value, then by index, which gives equal values their i, j, k order.
  std::sort(voxels.begin(), voxels.end());
  orderedVoxels_.reserve(voxels.size());
  for (const auto& voxel : voxels) orderedVoxels_.push_back(voxel.second);
}

template <class T>
std::vector<float> VoxelMatrixPainterGL<T>::positions(int axis, int count) const {
  const T lower = box_.getVertex1()[axis];
  const T width = box_.width(axis);
  std::vector<float> result(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    // For lower 0, width 10 and count 5, nodes give 0, 2.5, 5, 7.5, 10 and cell centres give 1, 3,
    // 5, 7, 9; a single node sits at lower, a single centre at lower + width / 2.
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
  const std::vector<float> at[3] = {positions(0, s1), positions(1, s2), positions(2, s3)};
  const int counts[3] = {s1, s2, s3};
  T smallestCell = std::numeric_limits<T>::infinity();
  // A 10 x 10 x 4 box holding 5 x 5 x 8 voxels has cells of 2, 2 and 0.5, so the scale is 0.45 *
  // 0.5 = 0.225.
  for (int a = 0; a < 3; ++a) smallestCell = std::min(smallestCell, box_.width(a) / T(counts[a]));
  const T scale = T(0.45) * smallestCell;

  GLCalls& gl = GLCalls::current();
  const bool colored = attributes_.useColor();
  if (colored) {
    const Vector<int>& c = attributes_.getColor();
    gl.enable(GL_COLOR_MATERIAL);
    // The colour is set once, before any voxel, so the whole cloud shares it.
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

  // Dot and no symbol both draw points; only the other symbols draw solids.
  const bool solids = attributes_.useVertexSymbol() &&
                      attributes_.getVertexSymbol() != VertexSymbolGL::None &&
                      attributes_.getVertexSymbol() != VertexSymbolGL::Dot;
  if (solids) {
    gl.enable(GL_CULL_FACE);
    gl.cullFace(GL_BACK);
  }
  // The points path needs orderedVoxels_; a matrix too large to number takes the voxel-by-voxel
  // path, which still draws points when there are no solids.
  if (solids || !numberable(s1, s2, s3))
    glDrawEachVoxel(at, scale, solids);
  else
    glDrawPointsBySize(at, scale);
  // The states enabled above are switched off again, so later painters do not inherit them.
  if (solids) gl.disable(GL_CULL_FACE);
  if (colored) gl.disable(GL_COLOR_MATERIAL);
}

template <class T>
void VoxelMatrixPainterGL<T>::glDrawEachVoxel(const std::vector<float> (&at)[3], T scale,
                                              bool solids) const {
  GLCalls& gl = GLCalls::current();
  // The solids are the vertices painter's, drawn at each voxel in turn.
  VerticesPainterGL<float> solid;
  // A fresh attributes object holds only the symbol and, voxel by voxel, its size; it is handed to
  // the painter again for each voxel so that the new size applies.
  ShapePainterAttributesGL solidAttributes;
  if (solids) solidAttributes.setVertexSymbol(attributes_.getVertexSymbol());
  // With solids, add is never called, so no point block is ever opened.
  PointBlocks points(gl);
  for (int i = 0; i < matrix_->getSize1(); ++i)
    for (int j = 0; j < matrix_->getSize2(); ++j)
      for (int k = 0; k < matrix_->getSize3(); ++k) {
        const T v = (*matrix_)(i, j, k);
        if (!(v > T(0))) continue;
        // With scale 0.225, v 5 and a largest value of 10, the size is 0.1125.
        const auto voxelSize = static_cast<float>(scale * v / largest_);
        if (solids) {
          solidAttributes.setSymbolSize(voxelSize);
          solid.setAttributes(solidAttributes);
          // Pushing and popping keeps each translation local to one symbol.
          gl.pushMatrix();
          gl.translate(at[0][i], at[1][j], at[2][k]);
          solid.glDrawSymbol();
          gl.popMatrix();
          continue;
        }
        points.add(voxelSize, at[0][i], at[1][j], at[2][k]);
      }
}

template <class T>
void VoxelMatrixPainterGL<T>::glDrawPointsBySize(const std::vector<float> (&at)[3],
                                                 T scale) const {
  const auto s2 = static_cast<std::uint32_t>(matrix_->getSize2());
  const auto s3 = static_cast<std::uint32_t>(matrix_->getSize3());
  PointBlocks points(GLCalls::current());
  for (const std::uint32_t index : orderedVoxels_) {
    // This reverses the numbering of setVoxelMatrix: index 23 with s2 = 3 and s3 = 4 gives k = 3,
    // j = 5 % 3 = 2, i = 1.
    const std::uint32_t k = index % s3, j = index / s3 % s2, i = index / s3 / s2;
    const T v = (*matrix_)(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k));
    points.add(static_cast<float>(scale * v / largest_), at[0][i], at[1][j], at[2][k]);
  }
}

// The template is defined here, so only the floating types listed by VELDRA_FLOATING_TYPES are
// instantiated and can be linked.
#define VELDRA_INSTANTIATE(T) template class VoxelMatrixPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
