// VertexVisits<T>: which vertex objects one in-place shape operation has
// already changed.
#pragma once

#include <unordered_set>
#include <vector>

#include "geometry/concretevertexiterator.h"

// A point list may name one server vertex at several positions, and an
// owner and its extension shapes may share vertices. An in-place operation
// (translate, scale, multiply, the scalar and vertex-wise arithmetic) asks
// firstVisit() for each cursor position and changes the vertex only the
// first time, so a shared vertex moves once per call.
//
// Vertices are told apart by server and server index, marked in one bitmap
// per server (O(1) per visit, capacity bits per server); a cursor that
// cannot name its server falls back to the vertex's address. Exists for
// int, float, double and long double.
template <class T>
class VertexVisits {
 public:
  // True the first time the cursor's current vertex is offered; the cursor
  // must stand on a vertex.
  bool firstVisit(const ConcreteVertexIterator<T>& cursor);

 private:
  struct ServerMarks {
    const VertexServer<T>* server;
    std::vector<bool> marks;
  };

  std::vector<bool>& marksOf(const VertexServer<T>& server);

  std::vector<ServerMarks> servers_;
  std::unordered_set<const Vector<T>*> addresses_;
};
