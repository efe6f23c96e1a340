// Cutting a closed contour along a segment.
#include "app/tools/vdxcontourcut.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// Names here are unique in app/tools/, whose sources are compiled a few to a
// unit.
namespace {

using CutWide = std::int64_t;
__extension__ typedef __int128 CutWider;

int cutSign(CutWide value) { return (value > 0) - (value < 0); }

CutWide cutCross(CutWide ax, CutWide ay, CutWide bx, CutWide by) { return ax * by - ay * bx; }

// A point of the segment, num / den with den > 0: 0 at its start, 1 at its
// end. Compared exactly.
struct CutAlong {
  CutWide num;
  CutWide den;

  bool operator<(const CutAlong& other) const {
    return CutWider{num} * other.den < CutWider{other.num} * den;
  }
  bool onSegment() const { return num >= 0 && num <= den; }
};

struct CutPoint {
  CutWide x;
  CutWide y;
};

// The curve's vertices, read once.
std::vector<CutPoint> cutPoints(const Curve<int>& curve) {
  std::vector<CutPoint> points(static_cast<std::size_t>(curve.getSize()));
  for (int k = 0; k < curve.getSize(); ++k) {
    const int* const xy = curve.coordinates(k);
    points[k] = {xy[0], xy[1]};
  }
  return points;
}

// > 0 when c lies to the left of a b in (x, y), < 0 to its right, 0 on its
// line.
int cutOrientation(const CutPoint& a, const CutPoint& b, const CutPoint& c) {
  return cutSign(cutCross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y));
}

// The closed segments a b and c d have a point in common, touching and
// overlapping ones included.
bool cutSegmentsMeet(const CutPoint& a, const CutPoint& b, const CutPoint& c, const CutPoint& d) {
  const int o1 = cutOrientation(a, b, c), o2 = cutOrientation(a, b, d);
  const int o3 = cutOrientation(c, d, a), o4 = cutOrientation(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  // A point on the other segment's line lies on it when within its box.
  const auto within = [](const CutPoint& p, const CutPoint& q, const CutPoint& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
         (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b));
}

// The segment taken from its lesser end (by x, then y) to the other, so
// that nothing below depends on the way it was dragged.
class CutSegment {
 public:
  explicit CutSegment(const Curve<int>& line) {
    const std::vector<CutPoint> ends = cutPoints(line);
    const bool forward =
        std::make_pair(ends[0].x, ends[0].y) <= std::make_pair(ends[1].x, ends[1].y);
    start_ = ends[forward ? 0 : 1];
    dx_ = ends[forward ? 1 : 0].x - start_.x;
    dy_ = ends[forward ? 1 : 0].y - start_.y;
  }

  bool isPoint() const { return dx_ == 0 && dy_ == 0; }
  // Twice the area of the triangle of the segment and the point: > 0 on
  // one side of the line, < 0 on the other, 0 on it.
  CutWide offset(const CutPoint& p) const {
    return cutCross(dx_, dy_, p.x - start_.x, p.y - start_.y);
  }
  int side(const CutPoint& p) const { return cutSign(offset(p)); }
  // Where the point of the line lies, in units of the squared length.
  CutAlong along(const CutPoint& p) const {
    return {dx_ * (p.x - start_.x) + dy_ * (p.y - start_.y), dx_ * dx_ + dy_ * dy_};
  }
  // Where the segment meets the line through p and q, which lie on either
  // side of it.
  CutAlong meeting(const CutPoint& p, const CutPoint& q) const {
    const CutWide across = cutCross(dx_, dy_, q.x - p.x, q.y - p.y);
    const CutWide towards = cutCross(p.x - start_.x, p.y - start_.y, q.x - p.x, q.y - p.y);
    return across > 0 ? CutAlong{towards, across} : CutAlong{-towards, -across};
  }

 private:
  CutPoint start_;
  CutWide dx_, dy_;
};

// The chord's end at a place of the segment on the positive side of its
// line ([0]) and on the negative side ([1]): a crossed edge's ends, or
// twice a vertex on the line.
using CutEnds = std::array<int, 2>;

// Where the outline crosses the segment.
struct CutCrossing {
  CutAlong along;
  bool entering;  // going along the segment, it enters the contour here
  CutEnds ends;
};

// Where the outline comes to the segment and goes back to the side it came
// from: a vertex, or a run of them along the segment from `near` to `far`.
struct CutTouch {
  CutAlong nearAlong;
  CutAlong farAlong;
  int near;
  int far;
};

struct CutPlaces {
  std::vector<CutCrossing> crossings;  // in order along the segment
  std::vector<CutTouch> touches;       // in order along the segment
};

// Twice the signed area of the contour's run from vertex `from` forward to
// vertex `to`, closed from `to` back to `from`; the whole contour from 0 to
// n - 1.
CutWide cutRunTwiceArea(const std::vector<CutPoint>& contour, int from, int to) {
  const int n = static_cast<int>(contour.size());
  CutWide sum = 0;
  for (int k = from;; k = (k + 1) % n) {
    const CutPoint& p = contour[k];
    const CutPoint& q = contour[k == to ? from : (k + 1) % n];
    sum += cutCross(p.x, p.y, q.x, q.y);
    if (k == to) return sum;
  }
}

// The sign of the contour's area; 0 for a flat one.
int cutTurn(const std::vector<CutPoint>& contour) {
  const int n = static_cast<int>(contour.size());
  return n < 3 ? 0 : cutSign(cutRunTwiceArea(contour, 0, n - 1));
}

// The crossings and touches; `turn` is the sign of the contour's area.
CutPlaces cutPlaces(const std::vector<CutPoint>& contour, const CutSegment& segment, int turn) {
  const int n = static_cast<int>(contour.size());
  std::vector<int> sides(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) sides[k] = segment.side(contour[k]);
  CutPlaces places;
  for (int k = 0; k < n; ++k) {
    const int next = (k + 1) % n;
    if (sides[k] * sides[next] >= 0) continue;
    const CutAlong along = segment.meeting(contour[k], contour[next]);
    if (!along.onSegment()) continue;
    // The inside lies to the left of every edge when the area is
    // positive, to the right when negative.
    const bool startPositive = sides[k] > 0;
    places.crossings.push_back(
        {along, sides[k] == turn, {startPositive ? k : next, startPositive ? next : k}});
  }
  // Runs of vertices on the line, each judged by its neighbours off it.
  // Starting after a vertex off the line, no run is walked in two parts.
  const int first = static_cast<int>(
      std::find_if(sides.begin(), sides.end(), [](int side) { return side != 0; }) - sides.begin());
  if (first == n) return places;  // flat on the line, or no vertex
  for (int k = first + 1; k < first + n; ++k) {
    if (sides[k % n] != 0) continue;
    int last = k;
    while (sides[(last + 1) % n] == 0) ++last;
    // The run's nearest and farthest vertices along the segment.
    CutTouch run{segment.along(contour[k % n]), segment.along(contour[k % n]), k % n, k % n};
    for (int r = k + 1; r <= last; ++r) {
      const CutAlong along = segment.along(contour[r % n]);
      if (along < run.nearAlong) {
        run.nearAlong = along;
        run.near = r % n;
      }
      if (run.farAlong < along) {
        run.farAlong = along;
        run.far = r % n;
      }
    }
    const int before = sides[(k - 1) % n];
    if (before == sides[(last + 1) % n]) {
      places.touches.push_back(run);
    } else {
      // The segment goes on inside past the run's farthest vertex when it
      // enters there, past its nearest when it leaves.
      const bool entering = before == turn;
      const CutAlong along = entering ? run.farAlong : run.nearAlong;
      const int gate = entering ? run.far : run.near;
      if (along.onSegment()) places.crossings.push_back({along, entering, {gate, gate}});
    }
    k = last;
  }
  std::sort(places.crossings.begin(), places.crossings.end(),
            [](const CutCrossing& a, const CutCrossing& b) { return a.along < b.along; });
  std::sort(places.touches.begin(), places.touches.end(),
            [](const CutTouch& a, const CutTouch& b) { return a.nearAlong < b.nearAlong; });
  return places;
}

// A chord between two contour vertices, the lower index first.
using CutChord = std::pair<int, int>;

// The chord splits the contour into two contours of three vertices or
// more, each turning as the contour does, and meets the contour only at
// its ends.
bool cutChordInside(const std::vector<CutPoint>& contour, const CutChord& chord, int turn) {
  const auto [u, w] = chord;
  const int n = static_cast<int>(contour.size());
  if (w - u < 2 || n - (w - u) < 2) return false;
  // The edges at its ends meet it there; one of them running along it
  // meets it at the edge after, or leaves a flat side.
  for (int k = 0; k < n; ++k)
    if (k != (u + n - 1) % n && k != u && k != w - 1 && k != w &&
        cutSegmentsMeet(contour[u], contour[w], contour[k], contour[(k + 1) % n]))
      return false;
  return cutSign(cutRunTwiceArea(contour, u, w)) == turn &&
         cutSign(cutRunTwiceArea(contour, w, u)) == turn;
}

// Two chords inside the contour can both cut it: they differ and do not
// cross, i.e. their ends do not alternate along the contour.
bool cutChordsAgree(const CutChord& a, const CutChord& b) {
  if (a == b) return false;
  const auto within = [&](int v) { return a.first < v && v < a.second; };
  const auto beyond = [&](int v) { return v < a.first || v > a.second; };
  return !((within(b.first) && beyond(b.second)) || (beyond(b.first) && within(b.second)));
}

// A stretch of the segment inside the contour, from one place to the next:
// the chord ends it may join at either.
struct CutStretch {
  CutEnds from;
  CutEnds to;
};

// The sound chords the stretch can cut along, the preferred first.
using CutOptions = std::array<std::optional<CutChord>, 2>;

CutOptions cutStretchOptions(const std::vector<CutPoint>& contour, const CutSegment& segment,
                             const CutStretch& stretch, int turn) {
  std::array<CutChord, 2> chords;
  std::array<CutWide, 2> distances;
  for (std::size_t side = 0; side < 2; ++side) {
    const int a = stretch.from[side];
    const int b = stretch.to[side];
    chords[side] = std::minmax(a, b);
    const CutWide da = segment.offset(contour[a]);
    const CutWide db = segment.offset(contour[b]);
    distances[side] = (da < 0 ? -da : da) + (db < 0 ? -db : db);
  }
  // The chord nearer the line cuts closer to where the user dragged.
  if (distances[1] < distances[0]) std::swap(chords[0], chords[1]);
  CutOptions options;
  for (std::size_t k = 0; k < 2; ++k)
    if ((k == 0 || chords[1] != chords[0]) && cutChordInside(contour, chords[k], turn))
      options[k] = chords[k];
  return options;
}

// The stretches of the segment inside the contour: from each crossing where
// it enters to the next, where it leaves, cut at the touches between them,
// where the outline comes to the segment from one side and the cut passes
// through the touching vertices. Nothing when the crossings do not
// alternate between entering and leaving, each at a point of its own, as
// those of a contour that does not cross itself do.
std::optional<std::vector<CutStretch>> cutStretches(const CutPlaces& places) {
  const std::vector<CutCrossing>& crossings = places.crossings;
  for (std::size_t k = 1; k < crossings.size(); ++k)
    if (crossings[k].entering == crossings[k - 1].entering ||
        !(crossings[k - 1].along < crossings[k].along))
      return std::nullopt;
  std::vector<CutStretch> stretches;
  auto touch = places.touches.begin();
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    if (!crossings[k].entering) continue;
    const CutCrossing& exit = crossings[k + 1];
    CutEnds from = crossings[k].ends;
    for (; touch != places.touches.end() && touch->farAlong < exit.along; ++touch) {
      if (!(crossings[k].along < touch->nearAlong)) continue;
      stretches.push_back({from, {touch->near, touch->near}});
      from = {touch->far, touch->far};
    }
    stretches.push_back({from, exit.ends});
  }
  return stretches;
}

// Picks one option per stretch so that the chosen chords all agree: each
// stretch, taken along the segment, its preferred option unless no choice
// of the later ones would then agree. The constraints are pairwise, so
// propagating a choice to the stretches it forces decides at once whether
// it can stand (two-satisfiability); nothing when no choice agrees.
class CutChoice {
 public:
  explicit CutChoice(std::vector<CutOptions> options)
      : options_(std::move(options)),
        chosen_(options_.size(), kNone),
        clashes_(2 * options_.size()) {
    const int m = static_cast<int>(options_.size());
    for (int i = 0; i < m; ++i)
      for (int j = i + 1; j < m; ++j)
        for (int c = 0; c < 2; ++c)
          for (int e = 0; e < 2; ++e)
            if (options_[i][c] && options_[j][e] &&
                !cutChordsAgree(*options_[i][c], *options_[j][e])) {
              clashes_[2 * i + c].emplace_back(j, e);
              clashes_[2 * j + e].emplace_back(i, c);
            }
  }

  std::optional<std::vector<CutChord>> chords() {
    const int m = static_cast<int>(options_.size());
    for (int i = 0; i < m; ++i) {
      if (chosen_[i] != kNone) continue;
      for (int c = 0; c < 2 && chosen_[i] == kNone; ++c) {
        if (!options_[i][c]) continue;
        std::vector<int> trail;
        if (!choose(i, c, trail))
          for (const int t : trail) chosen_[t] = kNone;
      }
      if (chosen_[i] == kNone) return std::nullopt;
    }
    std::vector<CutChord> result;
    for (int i = 0; i < m; ++i) result.push_back(*options_[i][chosen_[i]]);
    return result;
  }

 private:
  static constexpr int kNone = -1;

  // Chooses option c of stretch i and what it forces; false on a clash,
  // with `trail` naming every stretch chosen meanwhile.
  bool choose(int i, int c, std::vector<int>& trail) {
    chosen_[i] = c;
    trail.push_back(i);
    std::vector<std::pair<int, int>> pending{{i, c}};
    while (!pending.empty()) {
      const auto [k, option] = pending.back();
      pending.pop_back();
      for (const auto& [j, e] : clashes_[2 * k + option]) {
        if (chosen_[j] == e) return false;
        if (chosen_[j] != kNone) continue;
        if (!options_[j][1 - e]) return false;
        chosen_[j] = 1 - e;
        trail.push_back(j);
        pending.emplace_back(j, 1 - e);
      }
    }
    return true;
  }

  std::vector<CutOptions> options_;
  std::vector<int> chosen_;
  // For option c of stretch i, at 2 i + c: the options of other stretches
  // it cannot go with.
  std::vector<std::vector<std::pair<int, int>>> clashes_;
};

// Cuts the contour along chords (sorted by their first vertex, then by
// their second downwards) that do not cross one another: each chord cuts
// off the run u .. w, which the chords lying within it cut in turn.
// Appends the pieces, the one holding vertex 0 first; false when two
// chords cross.
bool cutAlongChords(const Curve<int>& contour, const std::vector<CutChord>& chords,
                    std::vector<Curve<int>>& pieces) {
  std::vector<int> crossings;
  std::vector<std::vector<CutChord>> within;
  int outerStart = 0;
  int outerEnd = -1;
  for (const auto& [u, w] : chords) {
    if (w <= outerEnd) {
      within.back().emplace_back(u - outerStart, w - outerStart);
      continue;
    }
    if (u < outerEnd) return false;
    // Cut between edges u and w - 1: the run u .. w, closed from w to u.
    crossings.push_back(u);
    crossings.push_back(w - 1);
    within.emplace_back();
    outerStart = u;
    outerEnd = w;
  }
  std::vector<Curve<int>> cut = contour.split(crossings);
  pieces.push_back(std::move(cut[0]));
  for (std::size_t k = 0; k < within.size(); ++k)
    if (!cutAlongChords(cut[k + 1], within[k], pieces)) return false;
  return true;
}

std::vector<Curve<int>> cutPieces(const Curve<int>& contour, const std::vector<CutPoint>& points,
                                  const CutSegment& segment, int turn, const CutPlaces& places) {
  const std::optional<std::vector<CutStretch>> stretches = cutStretches(places);
  if (!stretches || stretches->empty()) return {};
  std::vector<CutOptions> options;
  for (const CutStretch& stretch : *stretches)
    options.push_back(cutStretchOptions(points, segment, stretch, turn));
  std::optional<std::vector<CutChord>> chords = CutChoice(std::move(options)).chords();
  if (!chords) return {};
  std::sort(chords->begin(), chords->end(), [](const CutChord& a, const CutChord& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  std::vector<Curve<int>> pieces;
  if (!cutAlongChords(contour, *chords, pieces)) return {};
  // Sound chords that agree cut a contour that does not cross itself into
  // sound pieces; one that does may still give a piece of two, or one that
  // turns the other way.
  const bool sound = std::all_of(pieces.begin(), pieces.end(), [&](const Curve<int>& piece) {
    return piece.getSize() >= 3 && cutTurn(cutPoints(piece)) == turn;
  });
  if (!sound) return {};
  return pieces;
}

}  // namespace

namespace detail {

ContourCut cutContour(const Curve<int>& contour, const Curve<int>& line) {
  const CutSegment segment(line);
  if (segment.isPoint()) return {};
  const std::vector<CutPoint> points = cutPoints(contour);
  const int turn = cutTurn(points);
  const CutPlaces places = cutPlaces(points, segment, turn);
  ContourCut cut;
  cut.crossings = static_cast<int>(places.crossings.size());
  if (turn != 0 && cut.crossings >= 2)
    cut.pieces = cutPieces(contour, points, segment, turn, places);
  return cut;
}

}  // namespace detail
