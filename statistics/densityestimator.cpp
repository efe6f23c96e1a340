// DensityEstimator<T>: shapes and masks, the masking of a map and the
// percentiles of a map at the shapes' vertices.
#include "statistics/densityestimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "geometry/trimeshquery.h"
#include "numex/roundhalfup.h"
#include "processing/linearinterpolation.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"

namespace {

// Vertices sampled by one thread at a time.
const int kSampleGrain = 8192;

// Erases every entry equal to item and keeps the order of the rest; an absent item changes
// nothing.
template <class P>
void removeAll(std::vector<P*>& list, const P* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A mesh's coordinates and triangles as plain numbers, read on the thread
// that owns the mesh, from which another thread builds a mesh of its own
// (its own vertex storage) with the same vertices and triangles in order.
template <class T>
class PlainMesh {
 public:
  // Copies each vertex's space_ coordinates, vertex after vertex, then the three corner indexes of
  // each triangle, flattened in triangle order.
  explicit PlainMesh(const TriMesh<T>& mesh)
      : vertices_(mesh.getNumVertices()), space_(mesh.getSpace()) {
    coordinates_.reserve(static_cast<std::size_t>(vertices_) * space_);
    for (int i = 0; i < vertices_; ++i) {
      const Vector<T>& v = mesh[i];
      coordinates_.insert(coordinates_.end(), v.data(), v.data() + space_);
    }
    const unsigned int m = mesh.getNumTriangles();
    triangles_.reserve(static_cast<std::size_t>(m) * 3);
    for (unsigned int t = 0; t < m; ++t) {
      const Vector<unsigned int>& c = mesh.getTriangleIndexes(t);
      triangles_.insert(triangles_.end(), {c[0], c[1], c[2]});
    }
  }

  // Creates a mesh sized from the stored counts and writes each vertex's coordinates from its row.
  // It then adds the triangles in their stored order, so vertex and triangle indexes match the
  // source mesh.
  std::unique_ptr<TriMesh<T>> build() const {
    auto mesh = std::make_unique<TriMesh<T>>(space_, vertices_, vertices_, 0);
    for (int i = 0; i < vertices_; ++i)
      std::copy_n(coordinates_.data() + static_cast<std::size_t>(i) * space_, space_,
                  (*mesh)[i].data());
    for (std::size_t t = 0; t < triangles_.size(); t += 3)
      mesh->addTriangle(triangles_[t], triangles_[t + 1], triangles_[t + 2]);
    return mesh;
  }

 private:
  int vertices_;
  int space_;
  std::vector<T> coordinates_;
  std::vector<unsigned int> triangles_;
};

// Appends item only if no equal address is held, so this path never adds an address twice.
template <class P>
void appendOnce(std::vector<P*>& list, P* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

template <class T>
DensityEstimator<T>::DensityEstimator() : intensity_(false) {}

template <class T>
DensityEstimator<T>::~DensityEstimator() {
  clearShapes();
}

template <class T>
void DensityEstimator<T>::addShape(Shape<T>& shape) {
  appendOnce(shapes_, &shape);
}

template <class T>
void DensityEstimator<T>::removeShape(Shape<T>& shape) {
  removeAll(shapes_, &shape);
}

// Each round goes through the virtual removeShape, so overrides see every removal; the loop ends
// only when removeShape takes the back entry out.
template <class T>
void DensityEstimator<T>::clearShapes() {
  while (!shapes_.empty()) removeShape(*shapes_.back());
}

template <class T>
void DensityEstimator<T>::setShapes(const std::vector<Shape<T>*>& shapes) {
  for (Shape<T>* shape : shapes) addShape(*shape);
}

template <class T>
void DensityEstimator<T>::addMaskSurface(MaskSurface<T>& mask) {
  appendOnce(masks_, &mask);
}

template <class T>
void DensityEstimator<T>::removeMaskSurface(MaskSurface<T>& mask) {
  removeAll(masks_, &mask);
}

template <class T>
void DensityEstimator<T>::clearMaskSurfaces() {
  // The list is emptied first, so no entry is left pointing at the owned masks freed next; masks
  // the caller added are only dropped from the list.
  masks_.clear();
  ownedMasks_.clear();
  ownedMeshes_.clear();
}

template <class T>
void DensityEstimator<T>::setMaskSurfaces(const std::vector<MaskSurface<T>*>& masks) {
  masks_ = masks;
}

template <class T>
void DensityEstimator<T>::setMaskShapes(const std::vector<Shape<T>*>& shapes) {
  // Every shape is checked before any mask is made, so a refused list changes nothing; the
  // dynamic_cast check guards the static_cast below.
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr || shape->getShapeType() != ShapeType::ClosedQuadMesh ||
        dynamic_cast<const QuadMesh<T>*>(shape) == nullptr)
      throwError<UsageError>("void DensityEstimator<T>::setMaskShapes(const vector<Shape<T>*>&)",
                             "A mask must be a closed quadrangular surface");
  for (const Shape<T>* shape : shapes) {
    std::unique_ptr<TriMesh<T>> mesh = static_cast<const QuadMesh<T>*>(shape)->toTriMesh(true);
    auto mask = std::make_unique<MaskSurface<T>>();
    mask->setTriMesh(*mesh);
    // The mesh is kept in ownedMeshes_ and freed only together with the owned masks, by
    // clearMaskSurfaces or destruction.
    ownedMeshes_.push_back(std::move(mesh));
    ownedMasks_.push_back(std::move(mask));
    addMaskSurface(*ownedMasks_.back());
  }
}

template <class T>
void DensityEstimator<T>::applyMasks(VoxelMatrix<T>& map, const BoundingBox<T>& box) {
  const char* const where =
      "void DensityEstimator<T>::applyMasks(VoxelMatrix<T>&, const BoundingBox<T>&)";
  // Checked first, so a mask without a surface throws before any progress notice or voxel change.
  for (const MaskSurface<T>* mask : masks_)
    if (mask->getTriMesh() == nullptr) throwError<UsageError>(where, "A mask has no surface");
  requireSpatialBox(box, where);
  const int n1 = map.getSize1();
  // Between 1 and the row count: an empty map still runs with one worker, and there are never more
  // workers than rows.
  const int threads = std::max(1, std::min(WorkerThreads::count(), n1));
  // A query attaches views to its mesh's vertex storage, which threads must
  // not share. The first worker tests the masks' own meshes, through
  // queries built here so that a refused mesh stops the run before any
  // voxel changes; every other worker builds meshes and queries of its own,
  // on its own thread, from plain copies of the coordinates and triangles
  // read here, on the thread that owns the meshes.
  std::vector<std::vector<std::unique_ptr<TriMeshQuery<T>>>> queries(
      static_cast<std::size_t>(threads));
  std::vector<std::vector<std::unique_ptr<TriMesh<T>>>> meshes(static_cast<std::size_t>(threads));
  // Plain copies are made only when other workers exist; plain keeps the order of masks_.
  std::vector<PlainMesh<T>> plain;
  for (const MaskSurface<T>* mask : masks_) {
    queries[0].push_back(std::make_unique<TriMeshQuery<T>>(*mask->getTriMesh()));
    if (threads > 1) plain.emplace_back(*mask->getTriMesh());
  }
  // Returns the worker's queries, building them on that worker's first call; worker 0's were built
  // above. Entry m matches masks_[m] because plain follows masks_ order. With no masks the list
  // stays empty and no voxel is zeroed.
  const auto testsOf = [&](int worker) -> const std::vector<std::unique_ptr<TriMeshQuery<T>>>& {
    auto& own = queries[static_cast<std::size_t>(worker)];
    if (own.empty() && !masks_.empty()) {
      auto& built = meshes[static_cast<std::size_t>(worker)];
      for (const PlainMesh<T>& mesh : plain) {
        built.push_back(mesh.build());
        own.push_back(std::make_unique<TriMeshQuery<T>>(*built.back()));
      }
    }
    return own;
  };
  this->notifyStarted("Applying masks onto density map");
  Vector<T> x;
  Vector<T> y;
  Vector<T> z;
  // The cell centres are computed once and only read by the workers.
  initGridPositions(x, y, z, map, box);
  detail::parallelFor(
      n1, 1, threads,
      [&](int first, int last, int worker) {
        const auto& tests = testsOf(worker);
        Vector<T> p(3u);
        for (int i = first; i < last; ++i) {
          p[0] = x[i];
          for (int j = 0; j < map.getSize2(); ++j) {
            p[1] = y[j];
            for (int k = 0; k < map.getSize3(); ++k) {
              p[2] = z[k];
              for (std::size_t m = 0; m < tests.size(); ++m) {
                // The first mask whose verdict disagrees with its side zeroes the voxel. For an
                // inside mask, a centre outside the mesh gives contains false against true. One
                // exclusion is enough, so the remaining masks are skipped.
                if (tests[m]->contains(p) != masks_[m]->isInsideMask()) {
                  map(i, j, k) = T(0);
                  break;
                }
              }
            }
          }
        }
      },
      [&](int i) {
        this->notifyProgressed(static_cast<unsigned int>(i), static_cast<unsigned int>(n1));
      });
  this->notifyFinished("");
}

template <class T>
void DensityEstimator<T>::initGridPositions(Vector<T>& x, Vector<T>& y, Vector<T>& z,
                                            const VoxelMatrix<T>& map,
                                            const BoundingBox<T>& box) const {
  requireSpatialBox(
      box,
      "void DensityEstimator<T>::initGridPositions(Vector<T>&, Vector<T>&, Vector<T>&, const "
      "VoxelMatrix<T>&, const BoundingBox<T>&) const");
  // A grid over the box with one cell per voxel along each axis; its per-axis centres become x, y
  // and z.
  Grid<T> grid;
  grid.setBoundingBox(box);
  grid.setSize(Vector<int>{map.getSize1(), map.getSize2(), map.getSize3()});
  std::vector<Vector<T>> centres;
  grid.centers(centres);
  x = std::move(centres[0]);
  y = std::move(centres[1]);
  z = std::move(centres[2]);
}

template <class T>
Vector<T> DensityEstimator<T>::percentiles(const VoxelMatrix<T>& map, const Grid<T>& grid,
                                           const Vector<float>& percentages) const {
  const char* const where =
      "Vector<T> DensityEstimator<T>::percentiles(const VoxelMatrix<T>&, const Grid<T>&, const "
      "Vector<float>&) const";
  // Sized before any check, so an empty percentage list returns an empty result even for an
  // invalid grid or map.
  Vector<T> result(static_cast<unsigned int>(percentages.getSize()));
  if (percentages.getSize() == 0) return result;
  if (!grid.isValid() || grid.getSize().getSize() < 3)
    throwError<UsageError>(where, "Invalid grid");
  // The map's sizes are indexed from 1, the grid's from 0.
  for (int a = 0; a < 3; ++a)
    if (grid.getSize()[a] < 1 || map.getSize(a + 1) < 1)
      throwError<SizeError>(where, "The grid has no cell along some axis");
  // The negated test also refuses NaN percentages, for which both comparisons are false.
  for (int p = 0; p < percentages.getSize(); ++p)
    if (!(percentages[p] >= 0.0f && percentages[p] <= 100.0f))
      throwError<ValueError>(where, "Percentage out of [0-100] range");

  const Vector<T> r = grid.resolutions();
  std::vector<Vector<T>> centres;
  grid.centers(centres);
  std::vector<const Vector<T>*> vertices;
  // Vertex addresses are gathered first, in shape order, so the workers only read them; a vertex
  // with fewer than three coordinates stops the call before any sampling.
  for (const Shape<T>* shape : shapes_)
    for (ConstVertexIterator<T> it(*shape); it.current() != nullptr; it++) {
      if (it.current()->getSize() < 3)
        throwError<SizeError>(where, "Incompatible vector dimensions");
      vertices.push_back(it.current());
    }
  std::vector<T> samples(vertices.size());
  const LinearInterpolation<T> interpolation;
  detail::parallelFor(
      static_cast<int>(vertices.size()), kSampleGrain, WorkerThreads::count(),
      [&](int first, int last, int) {
        float q[3];
        for (int v = first; v < last; ++v) {
          // Each coordinate becomes a position in cells from the first cell centre. With centre
          // 0.5 and resolution 1, a coordinate of 2.5 gives 2.0, the third voxel centre. A zero
          // resolution places every vertex at cell 0 on that axis.
          for (int a = 0; a < 3; ++a)
            q[a] = r[a] == T(0) ? 0.0f
                                : static_cast<float>(((*vertices[v])[a] - centres[a][0]) / r[a]);
          // A vertex without a position gives no sample, like a NaN voxel.
          const bool placed = !std::isnan(q[0]) && !std::isnan(q[1]) && !std::isnan(q[2]);
          samples[static_cast<std::size_t>(v)] = placed ? interpolation.eval(q[0], q[1], q[2], map)
                                                        : std::numeric_limits<T>::quiet_NaN();
        }
      });
  // NaN samples, from vertices without a position or from NaN voxels, are dropped, so N counts
  // only real samples.
  samples.erase(std::remove_if(samples.begin(), samples.end(), [](T s) { return std::isnan(s); }),
                samples.end());
  if (samples.empty())
    throwError<SizeError>("bool Vector<T>::isIncreasing() const", "This vector is empty.");
  // The element a full sort would put at the index, by selection.
  for (int p = 0; p < percentages.getSize(); ++p) {
    // Example: N = 4 samples and p = 50 give 1.5, rounded half up to 2, the third smallest; p = 0
    // gives the smallest and p = 100 the largest.
    const long double position =
        static_cast<long double>(samples.size() - 1) * percentages[p] / 100;
    const auto nth = samples.begin() + roundHalfUp(static_cast<double>(position));
    // nth_element puts there the element a full sort would, whatever order earlier passes left, so
    // the percentages may come in any order.
    std::nth_element(samples.begin(), nth, samples.end());
    result[p] = *nth;
  }
  return result;
}

template <class T>
void DensityEstimator<T>::requireSpatialBox(const BoundingBox<T>& box, const char* where) {
  if (box.getVertex1().getSize() != 3 || box.getVertex2().getSize() != 3)
    throwError<SizeError>(where, "The box must have three dimensions");
}

template <class T>
T DensityEstimator<T>::percentile(const VoxelMatrix<T>& map, const Grid<T>& grid,
                                  float percentage) const {
  return percentiles(map, grid, Vector<float>{percentage})[0];
}

#define VELDRA_INSTANTIATE(T) template class DensityEstimator<T>;
// Instantiates the class for each type that VELDRA_FLOATING_TYPES lists.
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
