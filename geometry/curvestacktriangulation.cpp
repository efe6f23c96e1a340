// CurveStackTriangulation<T>: the level-pair march with its three step
// rules, the closed frame (start pair and closing), the least-area tiling,
// and the per-vertex records.
#include "geometry/curvestacktriangulation.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"
#include "geometry/constvertexiterator.h"

namespace {

// A level of the pair, renumbered from a start position: position m is the
// level's vertex (start + m) mod n, whose vertex number is offset + that.
template <class T>
struct Contour {
  const Curve<T>& curve;
  int n;
  int start;
  unsigned int offset;

  // The position wraps modulo n, so m may run past the end: with start 3 and n 5, position 4 is
  // vertex 2. n must be positive, which is why every caller skips levels without vertices.
  int position(int m) const { return (start + m) % n; }
  const Vector<T>& at(int m) const { return curve[position(m)]; }
  unsigned int number(int m) const { return offset + static_cast<unsigned int>(position(m)); }
};

// The vertex number of vertex 0 of each level.
template <class T>
std::vector<unsigned int> offsets(const CurveStack<T>& stack) {
  // Levels are numbered one after another, so level l starts after all vertices of the levels
  // below it: sizes 4, 5, 3 give offsets 0, 4, 9.
  std::vector<unsigned int> result(static_cast<std::size_t>(stack.getHeight()), 0u);
  for (int l = 1; l < stack.getHeight(); ++l)
    result[l] = result[l - 1] + static_cast<unsigned int>(stack[l - 1].getNumVertices());
  return result;
}

// The walked fraction of a contour's length after a step of length e from
// acc: 0 on a contour of length 0.
template <class T>
T fraction(T acc, T e, T length) {
  // With acc 2, e 1 and length 6 the fraction is 0.5.
  return length == T(0) ? T(0) : (acc + e) / length;
}

// Whether each squared side is below the sum of the other two.
template <class T>
bool acute(T a, T b, T c) {
  // The arguments are squared lengths, so by the law of cosines this is exactly the test for an
  // acute triangle; a right angle fails the strict comparison.
  return a < b + c && b < a + c && c < a + b;
}

// Walks the pair from positions (0, 0) to (nLo - 1, nUp - 1), emitting
// (U_j, L_i, U_j+1) or (U_j, L_i, L_i+1) at each step; `upper(i, j)`
// chooses the free steps and `advanced` hears of every step taken.
template <class T, class Choose, class Emit>
void march(const Contour<T>& lo, const Contour<T>& up, Choose upper, Emit emit) {
  // Each step adds one triangle, so a pair gives (nLo - 1) + (nUp - 1) triangles and stops at both
  // last positions without closing the ring. Once one contour sits at its last position, every
  // remaining step is forced onto the other, so the rule is consulted only while both can advance.
  int i = 0;
  int j = 0;
  while (i < lo.n - 1 || j < up.n - 1) {
    bool advanceUpper = false;
    if (i == lo.n - 1) {
      advanceUpper = true;
    } else if (j == up.n - 1) {
      advanceUpper = false;
    } else {
      advanceUpper = upper(i, j);
    }
    if (advanceUpper) {
      emit(up.number(j), lo.number(i), up.number(j + 1));
      ++j;
    } else {
      emit(up.number(j), lo.number(i), lo.number(i + 1));
      ++i;
    }
  }
}

// The free-step choice of a rule (Kind: the triangulation's enumeration of
// its rules), with the state of the arc-length rule.
template <class T, class Kind>
class StepRule {
 public:
  // The rule keeps references to both contours, so they must outlive it. The lengths are read only
  // for the arc-length rule; the other rules leave them at zero.
  StepRule(Kind kind, const Contour<T>& lo, const Contour<T>& up) : kind_(kind), lo_(lo), up_(up) {
    if (kind_ == Kind::ArcLength) {
      lenLo_ = lo.curve.length();
      lenUp_ = up.curve.length();
    }
  }

  // True to advance the upper contour from (i, j).
  bool operator()(int i, int j) {
    const Vector<T>& li = lo_.at(i);
    const Vector<T>& uj = up_.at(j);
    switch (kind_) {
      case Kind::ShortestDiagonal:
        // The step is chosen by the shorter new diagonal, compared in squared lengths; ties
        // advance the upper contour.
        return up_.at(j + 1).sdistance(li) <= uj.sdistance(lo_.at(i + 1));
      case Kind::ArcLength: {
        const T eLo = lo_.at(i + 1).distance(li);
        const T eUp = up_.at(j + 1).distance(uj);
        // Each candidate is the fraction of its contour walked after stepping, and the step kept
        // is the one landing nearer the other contour's current fraction. Example: lengths 10 and
        // 20, nothing walked yet, both edges 2: candLo 0.2 is 0.2 from tUp, candUp 0.1 is 0.1 from
        // tLo, so the upper advances. Ties advance the lower. Forced steps never update this
        // state, but none come before the last free step.
        const T candLo = fraction(accLo_, eLo, lenLo_);
        const T candUp = fraction(accUp_, eUp, lenUp_);
        if (CurveStackTriangulation<T>::absT(candLo - tUp_) <=
            CurveStackTriangulation<T>::absT(candUp - tLo_)) {
          accLo_ += eLo;
          tLo_ = candLo;
          return false;
        }
        accUp_ += eUp;
        tUp_ = candUp;
        return true;
      }
      case Kind::Acute:
      default: {
        const Vector<T>& uNext = up_.at(j + 1);
        const Vector<T>& lNext = lo_.at(i + 1);
        const T shared = uj.sdistance(li);
        const T upSide = uj.sdistance(uNext);
        const T upCross = li.sdistance(uNext);
        const T loSide = li.sdistance(lNext);
        const T loCross = uj.sdistance(lNext);
        // Each cost is the sum of a candidate triangle's squared sides. When both or neither
        // candidate is acute, the smaller sum wins and ties advance the lower contour; a NaN
        // comparison advances the upper.
        T costUp = shared + upSide + upCross;
        const T costLo = shared + loSide + loCross;
        const bool upAcute = acute(shared, upSide, upCross);
        const bool loAcute = acute(shared, loSide, loCross);
        // Exactly one acute candidate: the other one is taken.
        if (loAcute && !upAcute) costUp = costLo - T(1);
        if (upAcute && !loAcute) costUp = costLo + T(1);
        return !(costLo <= costUp);
      }
    }
  }

 private:
  // Any kind not handled above is treated as the acute rule.
  Kind kind_;
  const Contour<T>& lo_;
  const Contour<T>& up_;
  T lenLo_ = T(0);
  T lenUp_ = T(0);
  // The acc fields hold the length walked on each contour, the t fields the fraction last reached.
  T accLo_ = T(0);
  T accUp_ = T(0);
  T tLo_ = T(0);
  T tUp_ = T(0);
};

}  // namespace

// --- Construction and records ---

template <class T>
CurveStackTriangulation<T>::CurveStackTriangulation(const CurveStack<T>& stack, int method)
    : method_(method) {
  // A stack of fewer than two levels leaves the object with empty arrays and no triangles. Open
  // stacks ignore the method number; for closed ones an unknown number throws only after
  // initArrays has run.
  if (!check(stack)) return;
  initArrays(stack);
  if (stack_.isOpen()) {
    triangulateOpenCurveStack(stack_);
  } else {
    triangulateClosedCurveStack(stack_);
  }
  triMesh_.computeNormals();
}

template <class T>
CurveStackTriangulation<T>::~CurveStackTriangulation() = default;

template <class T>
bool CurveStackTriangulation<T>::check(const CurveStack<T>& stack) const {
  return stack.getHeight() >= 2;
}

template <class T>
void CurveStackTriangulation<T>::initArrays(const CurveStack<T>& stack) {
  stack_ = stack;
  // The copy may still have its levels on several servers; detach gathers them, so that the vertex
  // numbers built from offsets index one server and match the mesh vertices copied below.
  stack_.detach();
  const int levels = stack_.getHeight();
  const int n = stack_.getNumVertices();
  const int s = stack_.getSpace();
  triMesh_ = TriMesh<T>(s, n, 0, 0);
  int g = 0;
  for (ConstVertexIterator<T> it(stack_); it.current() != nullptr; it++)
    triMesh_[g++] = *it.current();

  // A closed pair k-1, k gives n(k-1) + n(k) triangles, and summing over all pairs counts every
  // level twice except the first and last. Sizes 4, 5, 3 give 24 - 4 - 3 = 17. An open pair gives
  // two fewer, 13 in that example.
  long long records = 0;
  if (levels > 0)
    records = 2LL * n - stack_[0].getNumVertices() - stack_[levels - 1].getNumVertices();
  if (stack_.isOpen()) records -= 2LL * (levels - 1);
  triangles_.assign(static_cast<std::size_t>(std::max(0LL, records)), {0u, 0u, 0u});

  // One level of normals and one of facet counts are built per stack level, each on a single
  // server and indexed offset + j, so server entry g belongs to mesh vertex g.
  normals_ = VertexStack<T>();
  nFacets_ = VertexStack<int>();
  VertexClient<T> normalStore(s, n, 0, 0);
  VertexClient<int> countStore(1, n, 0, 0);
  unsigned int offset = 0;
  for (int l = 0; l < levels; ++l) {
    const int count = stack_[l].getNumVertices();
    Vertices<T> normals;
    normals.setServer(*normalStore.getServer());
    Vertices<int> counts;
    counts.setServer(*countStore.getServer());
    normals.setSize(count, true);
    counts.setSize(count, true);
    for (int j = 0; j < count; ++j) {
      normals.setIndex(j, static_cast<int>(offset) + j);
      counts.setIndex(j, static_cast<int>(offset) + j);
      normals[j].setZeros();
      counts[j][0] = 0;
    }
    normals_.append(normals);
    nFacets_.append(counts);
    offset += static_cast<unsigned int>(count);
  }
}

template <class T>
void CurveStackTriangulation<T>::account(const std::array<unsigned int, 3>& record) {
  // The facet normal is the normalized cross product of edges a to b and b to c. It is added to
  // the running sums of all three vertices, and each of their facet counts goes up by one; the
  // sums are not averaged here.
  const VertexServer<T>& server = *stack_.getServer();
  const Vector<T>& a = server[static_cast<int>(record[0])];
  const Vector<T>& b = server[static_cast<int>(record[1])];
  Vector<T> normal = (b - a).vectorProduct(server[static_cast<int>(record[2])] - b);
  normal.normalize();
  for (const unsigned int v : record) {
    (*normals_.getServer())[static_cast<int>(v)] += normal;
    (*nFacets_.getServer())[static_cast<int>(v)][0] += 1;
  }
}

template <class T>
void CurveStackTriangulation<T>::setTriangle(unsigned int k, unsigned int i, unsigned int j,
                                             unsigned int l) {
  // All four indices are checked before anything is written, so a refused call changes neither the
  // record nor the sums.
  const auto n = static_cast<unsigned int>(stack_.getNumVertices());
  if (k >= triangles_.size() || i >= n || j >= n || l >= n)
    throwError<UsageError>(
        "void CurveStackTriangulation<T>::setTriangle(unsigned int, unsigned int, unsigned int, "
        "unsigned int)",
        "Index out of range");
  triangles_[k] = {i, j, l};
  account(triangles_[k]);
}

template <class T>
Vector<bool> CurveStackTriangulation<T>::convexityMap(const Curve<T>& curve) const {
  // A vertex is flagged when the corner it forms with its cyclic neighbours has a non-negative
  // signed area in coordinates 0 and 1, that is, a left turn or a straight corner in that plane.
  // With fewer than two vertices every flag is true.
  const int n = curve.getNumVertices();
  Vector<bool> flags(static_cast<unsigned int>(n));
  if (n < 2) {
    for (int k = 0; k < n; ++k) flags[k] = true;
    return flags;
  }
  Triangle<T> corner(curve.getSpace());
  const auto turn = [&](int k) {
    corner[0] = curve[(k + n - 1) % n];
    corner[1] = curve[k];
    corner[2] = curve[(k + 1) % n];
    return corner.twiceArea(0, 1) >= T(0);
  };
  flags[n - 1] = turn(n - 1);
  for (int k = 0; k < n - 1; ++k) flags[k] = turn(k);
  return flags;
}

template <class T>
void CurveStackTriangulation<T>::print(const std::string& label) const {
  std::cout << label << std::endl;
  for (std::size_t r = 0; r < triangles_.size(); ++r)
    std::cout << "Triangle " << r << ": " << triangles_[r][0] << " " << triangles_[r][1] << " "
              << triangles_[r][2] << std::endl;
  for (int g = 0; g < nFacets_.getNumVertices(); ++g) {
    const Vector<T>& normal = (*normals_.getServer())[g];
    std::cout << "Vertex " << g << ": facets " << (*nFacets_.getServer())[g][0] << ", normal";
    for (int k = 0; k < normal.getSize(); ++k) std::cout << " " << normal[k];
    std::cout << std::endl;
  }
}

// --- Open stacks ---

template <class T>
void CurveStackTriangulation<T>::triangulateOpenCurveStack(const CurveStack<T>& stack) {
  // The method number is not used here: open stacks always take the shortest-diagonal tiling
  // without records.
  triangulateOpenCurveStackMethod1(stack);
}

template <class T>
void CurveStackTriangulation<T>::triangulateOpenCurveStackMethod1(const CurveStack<T>& stack) {
  tileOpen(stack, Rule::ShortestDiagonal, false);
}

template <class T>
void CurveStackTriangulation<T>::triangulateOpenCurveStackMethod2(const CurveStack<T>& stack) {
  tileOpen(stack, Rule::ArcLength, true);
}

template <class T>
void CurveStackTriangulation<T>::tileOpen(const CurveStack<T>& stack, Rule rule, bool records) {
  // Open polylines are marched from vertex 0 on both levels, so their ends stay paired. The record
  // index r runs across all pairs, and the bound on it stops records at the precomputed count
  // while triangles are still added to the mesh.
  const std::vector<unsigned int> offset = offsets(stack);
  std::size_t r = 0;
  for (int k = 1; k < stack.getHeight(); ++k) {
    const Curve<T>& lower = stack[k - 1];
    const Curve<T>& upper = stack[k];
    if (lower.getNumVertices() == 0 || upper.getNumVertices() == 0) continue;
    const Contour<T> lo{lower, lower.getNumVertices(), 0, offset[k - 1]};
    const Contour<T> up{upper, upper.getNumVertices(), 0, offset[k]};
    StepRule<T, Rule> choose(rule, lo, up);
    march(lo, up, choose, [&](unsigned int a, unsigned int b, unsigned int c) {
      if (records && r < triangles_.size()) {
        triangles_[r] = {a, b, c};
        account(triangles_[r]);
        ++r;
      }
      triMesh_.addTriangle(a, b, c);
    });
  }
}

// --- Closed stacks ---

template <class T>
void CurveStackTriangulation<T>::triangulateClosedCurveStack(const CurveStack<T>& stack) {
  switch (method_) {
    case 1:
      triangulateClosedCurveStackMethod1(stack);
      break;
    case 2:
      closedCaseGanapathy(stack);
      break;
    case 3:
      triangulateClosedCurveStackMethod3(stack);
      break;
    case 4:
      optimal(stack);
      break;
    default:
      throwError<UsageError>(
          "void CurveStackTriangulation<T>::triangulateClosedCurveStack(const CurveStack<T>&)",
          "no such method");
  }
}

template <class T>
void CurveStackTriangulation<T>::triangulateClosedCurveStackMethod1(const CurveStack<T>& stack) {
  tileClosed(stack, Rule::ShortestDiagonal);
}

template <class T>
void CurveStackTriangulation<T>::closedCaseGanapathy(const CurveStack<T>& stack) {
  tileClosed(stack, Rule::ArcLength);
}

template <class T>
void CurveStackTriangulation<T>::triangulateClosedCurveStackMethod3(const CurveStack<T>& stack) {
  tileClosed(stack, Rule::Acute);
}

template <class T>
void CurveStackTriangulation<T>::tileClosed(const CurveStack<T>& stack, Rule rule) {
  // Only the mesh receives triangles here; triangles_ stays as initArrays left it.
  const std::vector<unsigned int> offset = offsets(stack);
  const auto emit = [this](unsigned int a, unsigned int b, unsigned int c) {
    triMesh_.addTriangle(a, b, c);
  };
  for (int k = 1; k < stack.getHeight(); ++k) {
    const Curve<T>& lower = stack[k - 1];
    const Curve<T>& upper = stack[k];
    if (lower.getNumVertices() == 0 || upper.getNumVertices() == 0) continue;
    int i0 = 0;
    int j0 = 0;
    // The march starts at the closest pair of vertices, i0 on the lower level and j0 on the upper.
    lower.closestPoints(upper, i0, j0);
    const Contour<T> lo{lower, lower.getNumVertices(), i0, offset[k - 1]};
    const Contour<T> up{upper, upper.getNumVertices(), j0, offset[k]};
    StepRule<T, Rule> choose(rule, lo, up);
    march(lo, up, choose, emit);
    // The quadrilateral L_last, L_0, U_0, U_last, cut along its shorter
    // diagonal (L_last - U_0 on ties).
    const int lastLo = lo.n - 1;
    const int lastUp = up.n - 1;
    // dA is the squared U_last to L_0 diagonal and dB the squared L_last to U_0 diagonal.
    const T dA = up.at(lastUp).sdistance(lo.at(0));
    const T dB = lo.at(lastLo).sdistance(up.at(0));
    if (dB <= dA) {
      emit(lo.number(lastLo), up.number(0), up.number(lastUp));
      emit(lo.number(lastLo), lo.number(0), up.number(0));
    } else {
      emit(lo.number(lastLo), lo.number(0), up.number(lastUp));
      emit(lo.number(0), up.number(0), up.number(lastUp));
    }
  }
}

template <class T>
void CurveStackTriangulation<T>::optimal(const CurveStack<T>& stack) {
  // The tiling is a least-cost path through an (nA + 1) by (nB + 1) grid: A is the upper level and
  // B the lower, both starting at their closest pair. Each step adds one triangle weighted by four
  // times its area, so the total surface area is minimised. Positions nA and nB wrap to the start,
  // so the path closes the ring without a separate closing step.
  const std::vector<unsigned int> offset = offsets(stack);
  // Four times the area of the triangle of edge e (squared length) and
  // squared distances p, q from its ends to the apex (Heron's formula).
  const auto weight = [](T e, T p, T q) {
    // In squared lengths, 16 area^2 = e(2(p + q) - e) - (p - q)^2. For the 3-4-5 triangle with e
    // 25, p 9 and q 16 this gives 576, whose root is 24, four times the area 6. The clamp keeps
    // rounding from giving a negative root argument.
    const T w = e * (T(2) * (p + q) - e) - (p - q) * (p - q);
    return std::sqrt(std::max(T(0), w));
  };
  for (int k = 1; k < stack.getHeight(); ++k) {
    const Curve<T>& upper = stack[k];
    const Curve<T>& lower = stack[k - 1];
    if (lower.getNumVertices() == 0 || upper.getNumVertices() == 0) continue;
    int a0 = 0;
    int b0 = 0;
    upper.closestPoints(lower, a0, b0);
    const Contour<T> A{upper, upper.getNumVertices(), a0, offset[k]};
    const Contour<T> B{lower, lower.getNumVertices(), b0, offset[k - 1]};
    const int nA = A.n;
    const int nB = B.n;
    std::vector<T> edgeA(static_cast<std::size_t>(nA) + 1, T(0));
    std::vector<T> edgeB(static_cast<std::size_t>(nB) + 1, T(0));
    // Entry a is the squared length of the edge from position a - 1 to a; entry nA is the edge
    // that closes back to the start.
    for (int a = 1; a <= nA; ++a) edgeA[a] = A.at(a).sdistance(A.at(a - 1));
    for (int b = 1; b <= nB; ++b) edgeB[b] = B.at(b).sdistance(B.at(b - 1));
    // Two rows of the cost table suffice; the choices are all kept.
    const std::size_t columns = static_cast<std::size_t>(nB) + 1;
    std::vector<char> choice((static_cast<std::size_t>(nA) + 1) * columns, 0);
    std::vector<T> previous(columns);
    std::vector<T> current(columns);
    previous[0] = T(0);
    // Row 0 walks B alone with A_0 as the apex of every triangle.
    for (int b = 1; b <= nB; ++b)
      previous[b] = previous[b - 1] +
                    weight(edgeB[b], B.at(b - 1).sdistance(A.at(0)), B.at(b).sdistance(A.at(0)));
    for (int a = 1; a <= nA; ++a) {
      const Vector<T>& aPrevious = A.at(a - 1);
      const Vector<T>& aCurrent = A.at(a);
      current[0] =
          previous[0] + weight(edgeA[a], aPrevious.sdistance(B.at(0)), aCurrent.sdistance(B.at(0)));
      choice[static_cast<std::size_t>(a) * columns] = 1;
      for (int b = 1; b <= nB; ++b) {
        const Vector<T>& bCurrent = B.at(b);
        const T pAB = aPrevious.sdistance(bCurrent);
        const T qAB = aCurrent.sdistance(bCurrent);
        const T pBA = B.at(b - 1).sdistance(aCurrent);
        // up steps along A, with B_b as apex; low steps along B, with A_a as apex. Ties step along
        // A, and a choice of 1 records a step along A.
        const T up = previous[b] + weight(edgeA[a], pAB, qAB);
        const T low = current[b - 1] + weight(edgeB[b], pBA, qAB);
        if (up <= low) {
          current[b] = up;
          choice[static_cast<std::size_t>(a) * columns + b] = 1;
        } else {
          current[b] = low;
        }
      }
      // After the swap, previous holds row a; current is overwritten on the next row, starting
      // with its column 0.
      previous.swap(current);
    }
    // Back from (nA, nB) to (0, 0): the path walks both contours once.
    int a = nA;
    int b = nB;
    unsigned int top = A.number(0);
    unsigned int bottom = B.number(0);
    while (a > 0 || b > 0) {
      if (a > 0 && (b == 0 || choice[static_cast<std::size_t>(a) * columns + b] != 0)) {
        --a;
        triMesh_.addTriangle(top, bottom, A.number(a));
        top = A.number(a);
      } else {
        --b;
        triMesh_.addTriangle(top, bottom, B.number(b));
        bottom = B.number(b);
      }
    }
  }
}

// Only the types listed by the floating-types macro are instantiated, so there is no int
// triangulation.
#define VELDRA_INSTANTIATE(T) template class CurveStackTriangulation<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
