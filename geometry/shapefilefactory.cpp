// ShapeFileFactory<T>: the table of file constructors by type code.
#include "geometry/shapefilefactory.h"

#include <array>

#include "foundation/elementtypes.h"
#include "geometry/curve.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "geometry/vertexstack.h"
#include "geometry/vertices.h"

namespace {

// A function that builds a shape of one kind from a file name, handed back as the base type.
template <class T>
using FileConstructor = std::unique_ptr<Shape<T>> (*)(const std::string&);

// Instantiated once per kind, so each table slot points at that kind's file constructor; its
// errors pass through unchanged.
template <class Kind, class T>
std::unique_ptr<Shape<T>> construct(const std::string& fileName) {
  return std::make_unique<Kind>(fileName);
}

// Indexed by type code 0 .. 8. Edges and triangles are saved as curves and
// load back as curves.
template <class T>
const std::array<FileConstructor<T>, 9>& table() {
  // Built once per T on first use. Slot k must hold the kind for type code k, since the code
  // indexes the array directly.
  static const std::array<FileConstructor<T>, 9> constructors = {
      &construct<Curve<T>, T>,      &construct<Curve<T>, T>,       &construct<CurveStack<T>, T>,
      &construct<CurveStack<T>, T>, &construct<QuadMesh<T>, T>,    &construct<QuadMesh<T>, T>,
      &construct<Vertices<T>, T>,   &construct<VertexStack<T>, T>, &construct<TriMesh<T>, T>};
  return constructors;
}

template <class T>
FileConstructor<T> constructorOf(ShapeType type) {
  const int code = static_cast<int>(type);
  // Codes outside the table, such as -1 or 9, give null instead of reading past the array; create
  // and hasKind both rely on this.
  return code >= 0 && code < static_cast<int>(table<T>().size()) ? table<T>()[code] : nullptr;
}

}  // namespace

template <class T>
std::unique_ptr<Shape<T>> ShapeFileFactory<T>::create(ShapeType type, const std::string& fileName) {
  const FileConstructor<T> make = constructorOf<T>(type);
  // Null means no registered kind, which loadFile turns into its ProgramError.
  return make != nullptr ? make(fileName) : nullptr;
}

template <class T>
bool ShapeFileFactory<T>::hasKind(ShapeType type) {
  return constructorOf<T>(type) != nullptr;
}

#define VELDRA_INSTANTIATE(T) template class ShapeFileFactory<T>;
// One factory per element type that the macro lists.
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
