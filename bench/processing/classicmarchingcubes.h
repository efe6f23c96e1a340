// Classic marching cubes, transcribed plainly for the benchmarks: every
// cell's case index picks one fixed tiling (no face or interior test, no
// inside vertex), each lattice edge's crossing is interpolated once and
// shared through index buffers of two planes. The tilings are the
// unambiguous first choices of the published tables that Veldra's method
// refines (processing/tables/marching-cubes-tables.txt), read at run time.
#pragma once

#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace classicmc {

// Triangles of each case index as edge codes, -1 ended (at most 4 + 1).
struct Tables {
  std::vector<std::vector<signed char>> triangles;
};

inline Tables readTables(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<std::string, std::vector<int>> tables;
  std::vector<int>* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    if (line.compare(0, 6, "table ") == 0) {
      std::string keyword, name;
      words >> keyword >> name;
      current = &tables[name];
      continue;
    }
    for (int value; words >> value;) current->push_back(value);
  }
  // Case number -> (table, triangles): the first tiling of each case.
  const std::pair<const char*, int> first[15] = {
      {nullptr, 0},        {"tiling1", 1},    {"tiling2", 2},      {"tiling3_1", 2},
      {"tiling4_1", 2},    {"tiling5", 3},    {"tiling6_1_1", 3},  {"tiling7_1", 3},
      {"tiling8", 2},      {"tiling9", 4},    {"tiling10_1_1", 4}, {"tiling11", 4},
      {"tiling12_1_1", 4}, {"tiling13_1", 4}, {"tiling14", 4}};
  Tables result;
  const std::vector<int>& cases = tables.at("cases");
  for (int index = 0; index < 256; ++index) {
    std::vector<signed char> row;
    const int number = cases[2 * index];
    const int config = cases[2 * index + 1];
    if (number > 0) {
      const std::vector<int>& tiling = tables.at(first[number].first);
      const int n = first[number].second;
      for (int e = 0; e < 3 * n; ++e)
        row.push_back(
            static_cast<signed char>(tiling[static_cast<std::size_t>(config * 3 * n + e)]));
    }
    row.push_back(-1);
    result.triangles.push_back(row);
  }
  return result;
}

// A surface as flat lists: (row, column, plane) triples and vertex-number
// triples.
struct Surface {
  std::vector<float> vertices;
  std::vector<unsigned int> triangles;
};

// The iso-surface of the n1 x n2 x n3 samples f (column fastest, then row,
// then plane: f[(k n1 + i) n2 + j] is row i, column j, plane k) at `iso`.
// Corners at or above iso are inside; cells are walked plane by plane,
// row by row, column by column.
inline Surface extract(const Tables& tables, const std::vector<float>& f, int n1, int n2, int n3,
                       float iso) {
  constexpr int kEdge[12][4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0},
                                {0, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1},
                                {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 1, 1, 0}, {2, 0, 1, 0}};
  Surface s;
  const std::size_t plane = static_cast<std::size_t>(n1) * n2;
  // In-plane edges (axes 0, 1) of two planes, and the edges between them.
  std::vector<int> inPlane[2] = {std::vector<int>(2 * plane, -1), std::vector<int>(2 * plane, -1)};
  std::vector<int> across(plane, -1);
  const auto value = [&](int i, int j, int k) {
    return f[(static_cast<std::size_t>(k) * n1 + i) * n2 + j];
  };
  for (int k = 0; k + 1 < n3; ++k) {
    std::vector<int>& low = inPlane[k & 1];
    std::vector<int>& high = inPlane[(k + 1) & 1];
    std::fill(high.begin(), high.end(), -1);
    std::fill(across.begin(), across.end(), -1);
    for (int i = 0; i + 1 < n1; ++i)
      for (int j = 0; j + 1 < n2; ++j) {
        const float c[8] = {value(i, j, k),
                            value(i + 1, j, k),
                            value(i + 1, j + 1, k),
                            value(i, j + 1, k),
                            value(i, j, k + 1),
                            value(i + 1, j, k + 1),
                            value(i + 1, j + 1, k + 1),
                            value(i, j + 1, k + 1)};
        unsigned int index = 0;
        for (int p = 0; p < 8; ++p)
          if (c[p] >= iso) index |= 1u << p;
        if (index == 0 || index == 255) continue;
        const auto vertex = [&](int code) {
          const int* e = kEdge[code];
          const int a = i + e[1], b = j + e[2], d = k + e[3];
          const std::size_t at = static_cast<std::size_t>(a) * n2 + b;
          int& slot = e[0] == 2 ? across[at] : (e[3] ? high : low)[2 * at + e[0]];
          if (slot < 0) {
            const float v0 = value(a, b, d);
            const float v1 = value(a + (e[0] == 0), b + (e[0] == 1), d + (e[0] == 2));
            const float t = (iso - v0) / (v1 - v0);
            const float p[3] = {float(a), float(b), float(d)};
            slot = static_cast<int>(s.vertices.size() / 3);
            for (int q = 0; q < 3; ++q) s.vertices.push_back(p[q] + (q == e[0] ? t : 0.0f));
          }
          return static_cast<unsigned int>(slot);
        };
        for (const signed char* code = tables.triangles[index].data(); *code >= 0; ++code)
          s.triangles.push_back(vertex(*code));
      }
  }
  return s;
}

}  // namespace classicmc
