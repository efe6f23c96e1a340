// The triangle mesh's adjacency, normals, smoothing and STL text as they
// were formed when every triangle was a Vector<unsigned int> of its own and
// every star a vector: the transcription that the flat triangle store is
// tested against, bit for bit.
#pragma once

#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "numex/numexvector.h"

template <class T>
struct PlainTriMesh {
  std::vector<Vector<T>> vertices;
  std::vector<Vector<unsigned int>> triangles;
  std::vector<std::vector<unsigned int>> stars;

  // The mesh of flat lists (three coordinates per vertex, three vertex
  // numbers per triangle): a heap vector per vertex and per triangle.
  static PlainTriMesh fromFlat(const std::vector<T>& xyz,
                               const std::vector<unsigned int>& corners) {
    PlainTriMesh mesh;
    for (std::size_t v = 0; v + 2 < xyz.size(); v += 3)
      mesh.vertices.push_back(Vector<T>{xyz[v], xyz[v + 1], xyz[v + 2]});
    std::vector<Vector<unsigned int>> list;
    list.reserve(corners.size() / 3);
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3)
      list.push_back(Vector<unsigned int>{corners[t], corners[t + 1], corners[t + 2]});
    mesh.setTriangles(list);
    return mesh;
  }

  // setTriangles: the lists sized to the vertices and kept, then each
  // triangle appended to the lists of its corners in order.
  void setTriangles(const std::vector<Vector<unsigned int>>& list) {
    triangles = list;
    stars.resize(vertices.size());
    for (unsigned int t = 0; t < triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) stars[triangles[t][k]].push_back(t);
  }

  void removeTriangle(unsigned int i) {
    triangles.erase(triangles.begin() + i);
    for (std::vector<unsigned int>& list : stars) {
      list.erase(std::remove(list.begin(), list.end(), i), list.end());
      for (unsigned int& t : list)
        if (t > i) --t;
    }
  }

  // Vertex i with its triangles, the later numbers lowered.
  void removeVertex(unsigned int i) {
    const std::vector<unsigned int> around = stars[i];
    for (auto t = around.rbegin(); t != around.rend(); ++t)
      if (t + 1 == around.rend() || *t != *(t + 1)) removeTriangle(*t);
    for (Vector<unsigned int>& t : triangles)
      for (int k = 0; k < 3; ++k)
        if (t[k] > i) --t[k];
    stars.erase(stars.begin() + i);
    vertices.erase(vertices.begin() + i);
  }

  std::vector<unsigned int> neighbours(unsigned int i) const {
    std::vector<unsigned int> result;
    for (const unsigned int t : stars[i])
      for (int k = 0; k < 3; ++k)
        if (triangles[t][k] != i) result.push_back(triangles[t][k]);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
  }

  Vector<T> faceNormal(unsigned int t) const {
    const Vector<unsigned int>& c = triangles[t];
    const Vector<T>& a = vertices[c[0]];
    const Vector<T>& b = vertices[c[1]];
    Vector<T> n = (b - a).vectorProduct(vertices[c[2]] - b);
    n.normalize();
    return n;
  }

  std::vector<Vector<T>> normals() const {
    std::vector<Vector<T>> result(vertices.size());
    for (Vector<T>& n : result) n.setZeros(3);
    for (unsigned int t = 0; t < triangles.size(); ++t) {
      const Vector<T> normal = faceNormal(t);
      for (int k = 0; k < 3; ++k) result[triangles[t][k]] += normal;
    }
    for (Vector<T>& n : result) n.normalize();
    return result;
  }

  std::vector<Vector<T>> smoothedNormals(int passes) const {
    std::vector<Vector<T>> previous = normals();
    std::vector<Vector<T>> next(previous);
    for (int pass = 0; pass < passes; ++pass) {
      for (unsigned int i = 0; i < vertices.size(); ++i) {
        const std::vector<unsigned int> around = neighbours(i);
        if (around.empty()) {
          next[i] = previous[i];
          continue;
        }
        Vector<T>& sum = next[i];
        sum = previous[i];
        for (const unsigned int j : around) sum += previous[j];
        sum.normalize();
      }
      previous.swap(next);
    }
    return previous;
  }

  std::string stl(const std::string& name) const {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    const auto triple = [&os](const char* head, const Vector<T>& v) {
      os << head;
      for (int k = 0; k < 3; ++k) os << " " << v[k];
      os << "\n";
    };
    os << "solid " << name << "\n";
    for (unsigned int t = 0; t < triangles.size(); ++t) {
      Vector<T> normal = faceNormal(t);
      normal += T(0);
      triple("  facet normal", normal);
      os << "    outer loop\n";
      for (int k = 0; k < 3; ++k) triple("      vertex", vertices[triangles[t][k]]);
      os << "    endloop\n  endfacet\n";
    }
    os << "endsolid " << name << "\n";
    return os.str();
  }
};
