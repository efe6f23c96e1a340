// VertexVisits<T>: per-server bitmaps of the vertices already changed.
#include "geometry/vertexvisits.h"

#include "foundation/elementtypes.h"

template <class T>
bool VertexVisits<T>::firstVisit(const ConcreteVertexIterator<T>& cursor) {
  const VertexServer<T>* const server = cursor.currentServer();
  const int index = cursor.currentServerIndex();
  if (server == nullptr || index < 0) return addresses_.insert(cursor.current()).second;
  std::vector<bool>& marks = marksOf(*server);
  if (static_cast<std::size_t>(index) >= marks.size()) marks.resize(index + 1u, false);
  if (marks[index]) return false;
  marks[index] = true;
  return true;
}

template <class T>
std::vector<bool>& VertexVisits<T>::marksOf(const VertexServer<T>& server) {
  // Shapes rarely span more than a few servers, and the last one is the
  // likeliest to come again.
  for (auto it = servers_.rbegin(); it != servers_.rend(); ++it)
    if (it->server == &server) return it->marks;
  servers_.push_back({&server, std::vector<bool>(static_cast<std::size_t>(server.getCapacity()))});
  return servers_.back().marks;
}

#define VELDRA_INSTANTIATE(T) template class VertexVisits<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
