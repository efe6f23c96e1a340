// An independent reader of ASCII STL and checks of the surfaces it holds:
// the strict line layout, welding by coordinates, closedness and
// orientation, and the enclosed volume and area. Written without any of
// Veldra's geometry, so that a test can check an export against it.
#pragma once

#include <array>
#include <cmath>
#include <istream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using StlPoint = std::array<double, 3>;

struct StlFacet {
  StlPoint normal;
  std::array<StlPoint, 3> corners;
};

struct StlSolid {
  std::string name;
  std::vector<StlFacet> facets;
};

namespace asciistl_detail {

inline std::runtime_error error(int line, const std::string& what) {
  return std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// The line must be `head` followed by exactly three numbers, each after one
// blank.
inline StlPoint triple(const std::string& text, const std::string& head, int line) {
  if (text.compare(0, head.size(), head) != 0) throw error(line, "expected \"" + head + "\"");
  StlPoint p{};
  std::size_t at = head.size();
  for (double& value : p) {
    if (at >= text.size() || text[at] != ' ') throw error(line, "expected one blank");
    ++at;
    const std::size_t end = text.find(' ', at);
    const std::string token = text.substr(at, end == std::string::npos ? end : end - at);
    std::istringstream number(token);
    number.imbue(std::locale::classic());
    if (token.empty() || !(number >> value) || !number.eof()) throw error(line, "bad number");
    at = end == std::string::npos ? text.size() : end;
  }
  if (at != text.size()) throw error(line, "trailing text");
  return p;
}

}  // namespace asciistl_detail

// Parses the whole stream; any deviation from the layout ("solid name",
// per facet the seven lines with their indentation, "endsolid name", every
// line ended by a line feed, nothing after) throws std::runtime_error.
inline StlSolid readAsciiStl(std::istream& in) {
  using asciistl_detail::error;
  std::vector<std::string> lines;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty() || text.back() != '\n') throw error(0, "the text does not end with a line feed");
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2 || lines[0].compare(0, 6, "solid ") != 0) throw error(1, "no solid line");
  StlSolid solid;
  solid.name = lines[0].substr(6);
  if (lines.back() != "endsolid " + solid.name)
    throw error(static_cast<int>(lines.size()), "no matching endsolid line");
  const std::size_t body = lines.size() - 2;
  if (body % 7 != 0) throw error(0, "the facets do not have seven lines each");
  for (std::size_t f = 0; f < body / 7; ++f) {
    const int first = static_cast<int>(2 + 7 * f);
    const auto& l = lines;
    StlFacet facet{};
    facet.normal = asciistl_detail::triple(l[first - 1], "  facet normal", first);
    if (l[first] != "    outer loop") throw error(first + 1, "expected outer loop");
    for (int k = 0; k < 3; ++k)
      facet.corners[k] = asciistl_detail::triple(l[first + 1 + k], "      vertex", first + 2 + k);
    if (l[first + 4] != "    endloop") throw error(first + 5, "expected endloop");
    if (l[first + 5] != "  endfacet") throw error(first + 6, "expected endfacet");
    solid.facets.push_back(facet);
  }
  return solid;
}

// The facets as index triples over points welded by exact coordinates.
inline std::vector<std::array<int, 3>> weldedTriangles(const std::vector<StlFacet>& facets) {
  std::map<StlPoint, int> index;
  std::vector<std::array<int, 3>> triangles;
  for (const StlFacet& f : facets) {
    std::array<int, 3> t{};
    for (int k = 0; k < 3; ++k) {
      const auto found = index.emplace(f.corners[k], static_cast<int>(index.size()));
      t[k] = found.first->second;
    }
    triangles.push_back(t);
  }
  return triangles;
}

// "" when every edge lies on exactly two triangles that run along it in
// opposite directions (a closed, consistently oriented surface); otherwise
// the first defect found.
inline std::string closedSurfaceDefect(const std::vector<std::array<int, 3>>& triangles) {
  std::map<std::pair<int, int>, int> directed;
  for (const auto& t : triangles)
    for (int k = 0; k < 3; ++k) ++directed[{t[k], t[(k + 1) % 3]}];
  for (const auto& [edge, count] : directed) {
    if (edge.first == edge.second) return "a triangle has two equal corners";
    if (count != 1)
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) +
             " runs the same way in " + std::to_string(count) + " triangles";
    const auto back = directed.find({edge.second, edge.first});
    if (back == directed.end())
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) +
             " lies on one triangle only";
  }
  return "";
}

// The signed volume enclosed by the facets (sum of the tetrahedra from the
// origin), positive when their corners turn counter-clockwise seen from
// outside.
inline double stlVolume(const std::vector<StlFacet>& facets) {
  double sum = 0;
  for (const StlFacet& f : facets) {
    const StlPoint& a = f.corners[0];
    const StlPoint& b = f.corners[1];
    const StlPoint& c = f.corners[2];
    sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  return sum / 6;
}

inline double stlArea(const std::vector<StlFacet>& facets) {
  double sum = 0;
  for (const StlFacet& f : facets) {
    StlPoint u{};
    StlPoint v{};
    for (int k = 0; k < 3; ++k) {
      u[k] = f.corners[1][k] - f.corners[0][k];
      v[k] = f.corners[2][k] - f.corners[0][k];
    }
    const double x = u[1] * v[2] - u[2] * v[1];
    const double y = u[2] * v[0] - u[0] * v[2];
    const double z = u[0] * v[1] - u[1] * v[0];
    sum += std::sqrt(x * x + y * y + z * z) / 2;
  }
  return sum;
}
