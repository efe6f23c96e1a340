// The build-time generator of the marching-cubes lookup tables: reads the
// published tables from their data file, checks them against what the
// iso-surface extraction relies on, and writes them as constexpr arrays.
//
//   marchingcubestables <tables.txt> <header.h>
//
// Any fault (a missing, misnamed or misshapen table, a value that is not a
// signed byte, a tiling value that is not an edge code 0 .. 12, a
// selectable row that names an edge without a crossing, an inside vertex
// where none is made) prints the reason and exits 1, which fails the build;
// nothing is written then.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Table {
  std::string name;
  std::vector<int> dims;
  std::vector<int> values;  // row-major

  int at(std::initializer_list<int> index) const {
    int flat = 0;
    auto d = dims.begin();
    for (const int i : index) flat = flat * *d++ + i;
    for (; d != dims.end(); ++d) flat *= *d;
    return values[static_cast<std::size_t>(flat)];
  }
  // The innermost row at the given outer indexes.
  const int* row(std::initializer_list<int> index) const {
    int flat = 0;
    auto d = dims.begin();
    for (const int i : index) flat = flat * *d++ + i;
    return values.data() + static_cast<std::size_t>(flat) * static_cast<std::size_t>(dims.back());
  }
};

// The tables in their published order with the dimensions the extraction
// indexes them by. tiling6_1_2 holds 9 triangles with an inside vertex.
const std::vector<std::pair<std::string, std::vector<int>>> kLayout = {
    {"cases", {256, 2}},
    {"tiling1", {16, 3}},
    {"tiling2", {24, 6}},
    {"test3", {24}},
    {"tiling3_1", {24, 6}},
    {"tiling3_2", {24, 12}},
    {"test4", {8}},
    {"tiling4_1", {8, 6}},
    {"tiling4_2", {8, 18}},
    {"tiling5", {48, 9}},
    {"test6", {48, 3}},
    {"tiling6_1_1", {48, 9}},
    {"tiling6_1_2", {48, 27}},
    {"tiling6_2", {48, 15}},
    {"test7", {16, 5}},
    {"tiling7_1", {16, 9}},
    {"tiling7_2", {16, 3, 15}},
    {"tiling7_3", {16, 3, 27}},
    {"tiling7_4_1", {16, 15}},
    {"tiling7_4_2", {16, 27}},
    {"tiling8", {6, 6}},
    {"tiling9", {8, 12}},
    {"test10", {6, 3}},
    {"tiling10_1_1", {6, 12}},
    {"tiling10_1_1_", {6, 12}},
    {"tiling10_1_2", {6, 24}},
    {"tiling10_2", {6, 24}},
    {"tiling10_2_", {6, 24}},
    {"tiling11", {12, 12}},
    {"test12", {24, 4}},
    {"tiling12_1_1", {24, 12}},
    {"tiling12_1_1_", {24, 12}},
    {"tiling12_1_2", {24, 24}},
    {"tiling12_2", {24, 24}},
    {"tiling12_2_", {24, 24}},
    {"test13", {2, 7}},
    {"subconfig13", {64}},
    {"tiling13_1", {2, 12}},
    {"tiling13_1_", {2, 12}},
    {"tiling13_2", {2, 6, 18}},
    {"tiling13_2_", {2, 6, 18}},
    {"tiling13_3", {2, 12, 30}},
    {"tiling13_3_", {2, 12, 30}},
    {"tiling13_4", {2, 4, 36}},
    {"tiling13_5_1", {2, 4, 18}},
    {"tiling13_5_2", {2, 4, 30}},
    {"tiling14", {12, 12}},
};

// The tables whose rows place triangles on the cell's inside vertex (code
// 12): every selectable row of these has one, no other row does.
const char* const kWithInsideVertex[] = {"tiling6_1_2", "tiling7_3",   "tiling10_2",
                                         "tiling10_2_", "tiling12_2",  "tiling12_2_",
                                         "tiling13_3",  "tiling13_3_", "tiling13_4"};

// The four edge codes of each face of a cell, faces numbered as the face
// tests number them (1 .. 6).
const int kFaceEdges[6][4] = {{0, 9, 4, 8},  {9, 5, 10, 1}, {10, 6, 11, 2},
                              {11, 7, 8, 3}, {3, 2, 1, 0},  {7, 6, 5, 4}};

// The two corners of each edge code.
const int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

[[noreturn]] void fail(const std::string& reason) { throw std::runtime_error(reason); }

// Tiling rows hold edge codes 0 .. 12 and are written as char, the row type
// of the triangle emitter (the same values whether char is signed or not);
// the case and test tables hold signed codes.
bool isTiling(const Table& t) { return t.name.compare(0, 6, "tiling") == 0; }

std::vector<Table> readTables(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::vector<Table> tables;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    if (line.compare(0, 6, "table ") == 0) {
      std::string keyword;
      Table t;
      words >> keyword >> t.name;
      for (int d; words >> d;) t.dims.push_back(d);
      tables.push_back(t);
      continue;
    }
    if (tables.empty()) fail("values before the first table, line " + std::to_string(lineNumber));
    for (std::string word; words >> word;) {
      std::size_t used = 0;
      const int v = std::stoi(word, &used);
      if (used != word.size() || v < -128 || v > 127)
        fail("not a signed byte, line " + std::to_string(lineNumber) + ": " + word);
      tables.back().values.push_back(v);
    }
  }
  return tables;
}

void checkLayout(const std::vector<Table>& tables) {
  if (tables.size() != kLayout.size())
    fail(std::to_string(tables.size()) + " tables instead of " + std::to_string(kLayout.size()));
  for (std::size_t n = 0; n < tables.size(); ++n) {
    const Table& t = tables[n];
    if (t.name != kLayout[n].first)
      fail("table " + t.name + " where " + kLayout[n].first + " was expected");
    if (t.dims != kLayout[n].second) fail("table " + t.name + " has other dimensions");
    if (isTiling(t))
      for (const int v : t.values)
        if (v < 0 || v > 12) fail("table " + t.name + " holds " + std::to_string(v));
    std::size_t count = 1;
    for (const int d : t.dims) count *= static_cast<std::size_t>(d);
    if (t.values.size() != count)
      fail("table " + t.name + " holds " + std::to_string(t.values.size()) + " values");
  }
}

// Every row that the case dispatch can select for case index c, with the
// number of triangles it emits, and the reference edges of its interior
// tests; `row(name, count, index...)` and `edge(value)` receive them.
void selectable(const std::map<std::string, const Table*>& t, int c,
                const std::function<void(const std::string&, const int*, int)>& row,
                const std::function<void(int)>& edge) {
  const Table& cases = *t.at("cases");
  const int caseNumber = cases.at({c, 0});
  const int config = cases.at({c, 1});
  const auto one = [&](const char* name, int n) { row(name, t.at(name)->row({config}), n); };
  const auto sub = [&](const char* name, int count, int n) {
    for (int s = 0; s < count; ++s) row(name, t.at(name)->row({config, s}), n);
  };
  switch (caseNumber) {
    case 0:
      break;
    case 1:
      one("tiling1", 1);
      break;
    case 2:
      one("tiling2", 2);
      break;
    case 3:
      one("tiling3_1", 2);
      one("tiling3_2", 4);
      break;
    case 4:
      one("tiling4_1", 2);
      one("tiling4_2", 6);
      break;
    case 5:
      one("tiling5", 3);
      break;
    case 6:
      one("tiling6_1_1", 3);
      one("tiling6_1_2", 9);
      one("tiling6_2", 5);
      edge(t.at("test6")->at({config, 2}));
      break;
    case 7:
      one("tiling7_1", 3);
      sub("tiling7_2", 3, 5);
      sub("tiling7_3", 3, 9);
      one("tiling7_4_1", 5);
      one("tiling7_4_2", 9);
      edge(t.at("test7")->at({config, 4}));
      break;
    case 8:
      one("tiling8", 2);
      break;
    case 9:
      one("tiling9", 4);
      break;
    case 10:
      one("tiling10_1_1", 4);
      one("tiling10_1_1_", 4);
      one("tiling10_1_2", 8);
      one("tiling10_2", 8);
      one("tiling10_2_", 8);
      break;
    case 11:
      one("tiling11", 4);
      break;
    case 12:
      one("tiling12_1_1", 4);
      one("tiling12_1_1_", 4);
      one("tiling12_1_2", 8);
      one("tiling12_2", 8);
      one("tiling12_2_", 8);
      edge(t.at("test12")->at({config, 3}));
      break;
    case 13:
      one("tiling13_1", 4);
      one("tiling13_1_", 4);
      sub("tiling13_2", 6, 6);
      sub("tiling13_2_", 6, 6);
      sub("tiling13_3", 12, 10);
      sub("tiling13_3_", 12, 10);
      sub("tiling13_4", 4, 12);
      sub("tiling13_5_1", 4, 6);
      sub("tiling13_5_2", 4, 10);
      for (int s = 0; s < 4; ++s) edge(t.at("tiling13_5_1")->at({config, s, 0}));
      break;
    case 14:
      one("tiling14", 4);
      break;
    default:
      fail("case index " + std::to_string(c) + " has case number " + std::to_string(caseNumber));
  }
}

void checkRows(const std::vector<Table>& tables) {
  std::map<std::string, const Table*> t;
  for (const Table& table : tables) t[table.name] = &table;
  const auto crosses = [](int c, int e) {
    return e >= 0 && e < 12 && (((c >> kEdgeCorners[e][0]) & 1) != ((c >> kEdgeCorners[e][1]) & 1));
  };
  for (int c = 0; c < 256; ++c) {
    const std::string where = "case index " + std::to_string(c);
    selectable(
        t, c,
        [&](const std::string& name, const int* row, int n) {
          if (3 * n > t.at(name)->dims.back()) fail(where + ": " + name + " is too short");
          bool inside = false;
          for (int q = 0; q < 3 * n; ++q) {
            if (row[q] == 12) {
              inside = true;
            } else if (!crosses(c, row[q])) {
              fail(where + ": " + name + " uses edge " + std::to_string(row[q]) +
                   " without a crossing");
            }
          }
          // Triangles lying in a face (the walls of the tunnel tilings) come
          // in pairs covering the face, which the extraction drops where the
          // cells on both sides lay them.
          for (const auto& face : kFaceEdges) {
            int lying = 0;
            int covered = 0;
            for (int m = 0; m < n; ++m) {
              int onFace = 0;
              int bits = 0;
              for (int q = 0; q < 3; ++q)
                for (int e = 0; e < 4; ++e)
                  if (row[3 * m + q] == face[e]) {
                    ++onFace;
                    bits |= 1 << e;
                  }
              if (onFace == 3) {
                ++lying;
                covered |= bits;
              }
            }
            if (lying != 0 && (lying != 2 || covered != 15))
              fail(where + ": " + name + " lays a face with " + std::to_string(lying) +
                   " triangles");
          }
          bool expected = false;
          for (const char* with : kWithInsideVertex) expected |= name == with;
          if (inside != expected)
            fail(where + ": " + name + (inside ? " has" : " lacks") + " an inside vertex");
        },
        [&](int e) {
          if (!crosses(c, e))
            fail(where + ": reference edge " + std::to_string(e) + " has no crossing");
        });
  }
  const Table& cases = *t.at("cases");
  const int* first = t.at("tiling1")->row({cases.at({1, 1})});
  if (cases.at({1, 0}) != 1 || first[0] != 0 || first[1] != 8 || first[2] != 3)
    fail("case index 1 does not give the triangle 0, 8, 3");
}

void writeValues(std::ostream& out, const Table& t, std::size_t dim, std::size_t& next) {
  if (dim + 1 == t.dims.size()) {
    out << "{";
    for (int i = 0; i < t.dims[dim]; ++i) out << (i ? ", " : "") << t.values[next++];
    out << "}";
    return;
  }
  out << "{";
  for (int i = 0; i < t.dims[dim]; ++i) {
    out << (i ? ",\n    " : "");
    writeValues(out, t, dim + 1, next);
  }
  out << "}";
}

void writeHeader(const std::vector<Table>& tables, const std::string& path) {
  std::ostringstream out;
  out << "// The lookup tables of the topology-guaranteeing marching cubes, made at\n"
         "// build time from processing/tables/marching-cubes-tables.txt by\n"
         "// processing/tables/marchingcubestables.cpp: edit neither this file nor\n"
         "// the data.\n"
         "//\n"
         "// Internal to processing/.\n"
         "#pragma once\n\n"
         "namespace detail {\nnamespace marchingcubes {\n";
  for (const Table& t : tables) {
    out << "\ninline constexpr " << (isTiling(t) ? "char " : "signed char ") << t.name;
    for (const int d : t.dims) out << "[" << d << "]";
    out << " = ";
    std::size_t next = 0;
    writeValues(out, t, 0, next);
    out << ";\n";
  }
  out << "\n}  // namespace marchingcubes\n}  // namespace detail\n";
  std::ofstream file(path, std::ios::trunc);
  file << out.str();
  if (!file.flush()) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: marchingcubestables <tables.txt> <header.h>\n";
    return 2;
  }
  try {
    const std::vector<Table> tables = readTables(argv[1]);
    checkLayout(tables);
    checkRows(tables);
    writeHeader(tables, argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "marching-cubes tables: " << e.what() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
