// Quad meshes as lit surfaces, wire meshes or curve stacks, with caps.
#include "app/render/quadmeshpaintergl.h"

#include <cmath>

#include "app/render/curvepaintergl.h"
#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"

namespace {

template <class T>
std::array<T, 3> vertexDifference(const Vector<T>& p, const Vector<T>& q) {
  // Only the first three components are used; setShape has already required three-dimensional
  // vertices.
  return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}

// The unit cross product u x v; zero stays zero.
template <class T>
std::array<T, 3> unitCrossProduct(const std::array<T, 3>& u, const std::array<T, 3>& v) {
  // The standard cross product; its direction follows the right-hand rule, so swapping u and v
  // flips the normal.
  std::array<T, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                     u[0] * v[1] - u[1] * v[0]};
  const T length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A degenerate triangle, with collinear or coincident points, gives a zero cross product, which
  // is returned unscaled instead of being divided by zero.
  if (length > 0)
    for (T& c : n) c /= length;
  return n;
}

}  // namespace

template <class T>
QuadMeshPainterGL<T>::QuadMeshPainterGL() : height_(0), width_(0) {
  // New quad-mesh painters draw the lit surface unless the mode is changed.
  this->setDisplayModeAttribute(DisplayModeGL::Surface);
}

template <class T>
QuadMeshPainterGL<T>::~QuadMeshPainterGL() = default;

template <class T>
void QuadMeshPainterGL<T>::setShape(const Shape<T>& shape) {
  const char* const where = "void QuadMeshPainterGL<T>::setShape(...)";
  const auto* const mesh = dynamic_cast<const QuadMesh<T>*>(&shape);
  if (mesh == nullptr) throwError<TypeError>(where, "Non QuadMesh shape passed as function argument");
  // An empty mesh (height 0) skips the dimension check.
  if (mesh->getHeight() > 0 && mesh->getSpace() != 3)
    throwError<SizeError>(where, "At least one vector have a size different from 3");
  // All the work that can throw (the normals and the recursive setShape of the caps) writes to
  // locals first, so a throw leaves every member unchanged.
  std::vector<Normal> normals = computeNormals(*mesh);
  auto capPainter = [](const QuadMesh<T>* cap) {
    std::unique_ptr<QuadMeshPainterGL<T>> painter;
    if (cap != nullptr) {
      painter = std::make_unique<QuadMeshPainterGL<T>>();
      // This recurses: each cap painter computes its own normals, and the painters of the cap's
      // own caps.
      painter->setShape(*cap);
    }
    return painter;
  };
  std::unique_ptr<QuadMeshPainterGL<T>> beginCap = capPainter(mesh->getBeginCap());
  std::unique_ptr<QuadMeshPainterGL<T>> endCap = capPainter(mesh->getEndCap());

  // Members are assigned only after every step that can throw has succeeded.
  ShapePainterGL<T>::setShape(shape);
  height_ = mesh->getHeight();
  width_ = mesh->getWidth();
  normals_ = std::move(normals);
  beginCap_ = std::move(beginCap);
  endCap_ = std::move(endCap);
}

template <class T>
std::vector<std::vector<typename QuadMeshPainterGL<T>::Normal>>
QuadMeshPainterGL<T>::computeNormalBuffer(const QuadMesh<T>& mesh) {
  const int h = mesh.getHeight();
  const int w = mesh.getWidth();
  // h + 1 rows of 2(w + 1) entries, all zero; rows 0 and h stay zero because they stand for the
  // missing bands beyond the end levels. Example: h = 3, w = 4 gives 4 rows of 10 entries.
  std::vector<std::vector<Normal>> buffer(static_cast<std::size_t>(h + 1),
                                          std::vector<Normal>(2 * (w + 1), Normal{0, 0, 0}));
  // The two triangles of the quad a, b, e, d into entries k and k + 1.
  auto quad = [](std::vector<Normal>& row, int k, const Vector<T>& a, const Vector<T>& b,
                 const Vector<T>& d, const Vector<T>& e) {
    // The quad is split along its b-d diagonal into triangles (a, b, d) and (b, e, d).
    row[k] = unitCrossProduct(vertexDifference(d, a), vertexDifference(b, a));
    row[k + 1] = unitCrossProduct(vertexDifference(d, b), vertexDifference(e, b));
  };
  for (int r = 0; r + 1 < h; ++r) {
    std::vector<Normal>& row = buffer[r + 1];
    const Curve<T>& lower = mesh.level(r);
    const Curve<T>& upper = mesh.level(r + 1);
    // The quad between columns c and c + 1 is stored at entries 2(c + 1) and 2(c + 1) + 1; for an
    // open mesh, entries 0, 1, 2w and 2w + 1 stay zero.
    for (int c = 0; c + 1 < w; ++c) quad(row, 2 * (c + 1), lower[c], lower[c + 1], upper[c], upper[c + 1]);
    // The closing quad, from column w - 1 back to column 0, is stored at 2w and copied to 0 and 1.
    // Column w - 1 reads entries up to 2w + 1, and column 0 reads entries 0 to 3, so both columns
    // see it.
    if (!mesh.isOpen() && w > 0) {
      quad(row, 2 * w, lower[w - 1], lower[0], upper[w - 1], upper[0]);
      row[0] = row[2 * w];
      row[1] = row[2 * w + 1];
    }
  }
  return buffer;
}

template <class T>
std::vector<typename QuadMeshPainterGL<T>::Normal> QuadMeshPainterGL<T>::computeNormals(
    const QuadMesh<T>& mesh) {
  const int h = mesh.getHeight();
  const int w = mesh.getWidth();
  const std::vector<std::vector<Normal>> buffer = computeNormalBuffer(mesh);
  // Stored in row-major order: N(i, j) is at index i * w + j.
  std::vector<Normal> normals(static_cast<std::size_t>(h) * w);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      Normal sum{0, 0, 0};
      // Rows i and i + 1 are the bands below and above level i; entries 2j to 2j + 3 cover the
      // quads to the left and right of column j. Example: j = 0 reads entries 0 to 3, which hold
      // the closing quad and the quad between columns 0 and 1.
      for (const std::vector<Normal>* row : {&buffer[i], &buffer[i + 1]})
        for (int k = 2 * j; k < 2 * j + 4; ++k)
          for (int c = 0; c < 3; ++c) sum[c] += (*row)[k][c];
      const T length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
      // A zero sum, such as a vertex whose quads are all degenerate, is returned as the zero
      // vector rather than being divided by zero.
      if (length > 0)
        for (T& c : sum) c /= length;
      normals[static_cast<std::size_t>(i) * w + j] = sum;
    }
  return normals;
}

template <class T>
Vector<T> QuadMeshPainterGL<T>::getNormal(int i, int j) const {
  // Indices out of range give the zero vector; before any setShape the height and width are 0, so
  // every index is out of range.
  if (i < 0 || j < 0 || i >= height_ || j >= width_) return Vector<T>{0, 0, 0};
  const Normal& n = normals_[static_cast<std::size_t>(i) * width_ + j];
  return Vector<T>{n[0], n[1], n[2]};
}

template <class T>
bool QuadMeshPainterGL<T>::isOpaque() const {
  const ShapePainterAttributesGL& attributes = this->getAttributes();
  // An unset transparency counts as opaque; the exact comparison means 254.9 is treated as
  // transparent.
  return !attributes.useTransparency() || attributes.getTransparency() == 255.0f;
}

template <class T>
void QuadMeshPainterGL<T>::glDrawShape() const {
  // The static_cast relies on setShape having accepted only a QuadMesh<T>.
  const auto& mesh = static_cast<const QuadMesh<T>&>(this->getShape());
  const ShapePainterAttributesGL& attributes = this->getAttributes();
  switch (attributes.getDisplayMode()) {
    case DisplayModeGL::Surface:
      glDrawSurface();
      break;
    case DisplayModeGL::Mesh:
      glDrawMeshLines(mesh);
      break;
    // Every other mode, including Curve, Symbol, SymbolCurve and None, is drawn by the curve stack
    // painter.
    default:
      CurveStackPainterGL<T>::glDrawShape();
      break;
  }
  // The caps are drawn after the main shape and only when the flag is both set and true; an unset
  // flag is never read.
  if (attributes.hasBeginCapFlag() && attributes.getBeginCapFlag()) glDrawCap(beginCap_);
  if (attributes.hasEndCapFlag() && attributes.getEndCapFlag()) glDrawCap(endCap_);
}

template <class T>
void QuadMeshPainterGL<T>::glDrawSurface() const {
  const auto& mesh = static_cast<const QuadMesh<T>&>(this->getShape());
  // A width of zero returns here, which also prevents the c % width_ below from dividing by zero.
  if (width_ == 0) return;
  GLCalls& gl = GLCalls::current();
  // A closed mesh gets one extra column whose index wraps to 0 through the modulo below. Example:
  // w = 4 closed gives c = 0 to 4, so j = 0, 1, 2, 3, 0.
  const int columns = mesh.isOpen() ? width_ : width_ + 1;
  // Starting at r = 1 means a mesh with fewer than two levels draws no strip.
  for (int r = 1; r < height_; ++r) {
    const Curve<T>& lower = mesh.level(r - 1);
    const Curve<T>& upper = mesh.level(r);
    const Normal* const lowerNormals = &normals_[static_cast<std::size_t>(r - 1) * width_];
    const Normal* const upperNormals = &normals_[static_cast<std::size_t>(r) * width_];
    gl.begin(GL_TRIANGLE_STRIP);
    for (int c = 0; c < columns; ++c) {
      const int j = c % width_;
      const Normal& n0 = lowerNormals[j];
      const Normal& n1 = upperNormals[j];
      // Each normal is issued before its vertex, because OpenGL attaches the current normal to the
      // next vertex.
      gl.normal(static_cast<GLfloat>(n0[0]), static_cast<GLfloat>(n0[1]),
                static_cast<GLfloat>(n0[2]));
      this->glVertex(gl, lower[j]);
      gl.normal(static_cast<GLfloat>(n1[0]), static_cast<GLfloat>(n1[1]),
                static_cast<GLfloat>(n1[2]));
      this->glVertex(gl, upper[j]);
    }
    gl.end();
  }
}

template <class T>
void QuadMeshPainterGL<T>::glDrawMeshLines(const QuadMesh<T>& mesh) const {
  // A temporary painter holds a copy of the attributes, so it draws each line in this painter's
  // mode, line width and symbols.
  CurvePainterGL<T> linePainter;
  linePainter.setAttributes(this->getAttributes());
  for (int i = 0; i < height_; ++i) {
    linePainter.setShape(mesh.level(i));
    linePainter.glDraw();
  }
  // One curve is reused for every column and refilled in place, so only a single curve is
  // allocated.
  Curve<T> column(3, height_, 0, 0, true);
  for (int j = 0; j < width_; ++j) {
    // Copies vertex j of each level, in level order, into the column.
    for (int i = 0; i < height_; ++i) column[i] = mesh.level(i)[j];
    linePainter.setShape(column);
    linePainter.glDraw();
  }
}

template <class T>
void QuadMeshPainterGL<T>::glDrawCap(const std::unique_ptr<QuadMeshPainterGL<T>>& cap) const {
  // A mesh without this cap has a null cap painter, so nothing is drawn.
  if (cap == nullptr) return;
  // The cap's attributes are replaced on every draw, so changes to this painter's attributes reach
  // the cap.
  cap->setAttributes(this->getAttributes());
  cap->glDraw();
}

#define VELDRA_INSTANTIATE(T) template class QuadMeshPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
