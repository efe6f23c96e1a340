// The split tool.
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxedittoolsupport.h"
#include "app/tools/vdxtoolrun.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

using SplitWide = std::int64_t;

int cutSign(SplitWide value) { return (value > 0) - (value < 0); }

SplitWide cutCross(SplitWide ax, SplitWide ay, SplitWide bx, SplitWide by) {
  return ax * by - ay * bx;
}

// Some vertex of the contour lies on the segment: exactly on its line
// (integer cross product 0, in 64 bits) and within its box.
bool touchesVertex(const Curve<int>& contour, const Curve<int>& line) {
  const SplitWide ax = line[0][0], ay = line[0][1];
  const SplitWide bx = line[1][0], by = line[1][1];
  for (int k = 0; k < contour.getSize(); ++k) {
    const SplitWide x = contour[k][0], y = contour[k][1];
    if (cutCross(bx - ax, by - ay, x - ax, y - ay) != 0) continue;
    if (x >= std::min(ax, bx) && x <= std::max(ax, bx) && y >= std::min(ay, by) &&
        y <= std::max(ay, by))
      return true;
  }
  return false;
}

// The side of the point from the line: > 0 on the right of the line as
// dragged on the screen (image rows grow downwards), < 0 on its left.
SplitWide sideOfLine(const Curve<int>& line, const Vector<int>& p) {
  return cutCross(SplitWide{line[1][0]} - line[0][0], SplitWide{line[1][1]} - line[0][1],
                  SplitWide{p[0]} - line[0][0], SplitWide{p[1]} - line[0][1]);
}

// An open curve of two vertices.
Curve<int> segmentCurve(int x1, int y1, int x2, int y2) {
  Curve<int> curve(2, 2, 0, 0, true);
  curve[0][0] = x1;
  curve[0][1] = y1;
  curve[1][0] = x2;
  curve[1][1] = y2;
  return curve;
}

// A crossed edge of the contour, where the line meets it.
struct LineCrossing {
  long double along;  // from the line's start (0) to its end (1)
  int edge;
  bool entering;  // the line enters the contour there
};

// The crossed edges in their order along the line; `turn` is the sign of
// the contour's area.
std::vector<LineCrossing> crossingsAlongLine(const Curve<int>& contour, const Curve<int>& line,
                                             int turn) {
  const int n = contour.getSize();
  const SplitWide dx = SplitWide{line[1][0]} - line[0][0];
  const SplitWide dy = SplitWide{line[1][1]} - line[0][1];
  std::vector<LineCrossing> crossings;
  for (const int k : contour.intersectionIndexes(line, 0, 1)) {
    const Vector<int>& p = contour[k];
    const Vector<int>& q = contour[(k + 1) % n];
    const SplitWide ex = SplitWide{q[0]} - p[0];
    const SplitWide ey = SplitWide{q[1]} - p[1];
    // Not 0: parallel edges never count as crossed.
    const SplitWide across = cutCross(dx, dy, ex, ey);
    const SplitWide towards =
        cutCross(SplitWide{p[0]} - line[0][0], SplitWide{p[1]} - line[0][1], ex, ey);
    // The inside lies to the left of every edge when the area is
    // positive, to the right when negative.
    crossings.push_back({static_cast<long double>(towards) / static_cast<long double>(across), k,
                         cutSign(-across) == turn});
  }
  std::sort(crossings.begin(), crossings.end(),
            [](const LineCrossing& a, const LineCrossing& b) { return a.along < b.along; });
  return crossings;
}

// Twice the signed area of the contour's run from vertex `from` forward
// to vertex `to`, closed from `to` back to `from`.
SplitWide runTwiceArea(const Curve<int>& contour, int from, int to) {
  const int n = contour.getSize();
  SplitWide sum = 0;
  for (int k = from;; k = (k + 1) % n) {
    const int next = k == to ? from : (k + 1) % n;
    sum += cutCross(contour[k][0], contour[k][1], contour[next][0], contour[next][1]);
    if (k == to) return sum;
  }
}

// The chord from vertex u to vertex w (u < w) splits the contour into two
// contours of three vertices or more, each turning as the contour does,
// and meets the contour only at its ends.
bool chordInside(const Curve<int>& contour, int u, int w, int turn) {
  const int n = contour.getSize();
  if (w - u < 2 || n - (w - u) < 2) return false;
  const Curve<int> chord = segmentCurve(contour[u][0], contour[u][1], contour[w][0], contour[w][1]);
  for (const int edge : contour.intersectionIndexes(chord, 0, 1))
    if (edge != (u + n - 1) % n && edge != u && edge != w - 1 && edge != w) return false;
  return cutSign(runTwiceArea(contour, u, w)) == turn &&
         cutSign(runTwiceArea(contour, w, u)) == turn;
}

// The chord along which the stretch of the line inside the contour between
// the two crossed edges cuts it: the one joining the edges' ends on the
// right of the line, or else those on its left, as (lower, higher vertex);
// none when neither lies inside the contour.
std::optional<std::pair<int, int>> cutChord(const Curve<int>& contour, const Curve<int>& line,
                                            int first, int second, int turn) {
  const int n = contour.getSize();
  // No vertex lies on the line, so each crossed edge has one end on each
  // side.
  const auto endOn = [&](int edge, bool right) {
    const bool startRight = sideOfLine(line, contour[edge]) > 0;
    return startRight == right ? edge : (edge + 1) % n;
  };
  for (const bool right : {true, false}) {
    const int a = endOn(first, right);
    const int b = endOn(second, right);
    const std::pair<int, int> chord = std::minmax(a, b);
    if (chordInside(contour, chord.first, chord.second, turn)) return chord;
  }
  return std::nullopt;
}

// Cuts the contour along chords (vertex pairs u < w, sorted by u, then by
// w downwards) that do not cross one another: each chord cuts off the run
// u .. w, which the chords lying within it cut in turn. Appends the
// pieces, the one holding vertex 0 first; false when two chords cross.
bool cutAlongChords(const Curve<int>& contour, const std::vector<std::pair<int, int>>& chords,
                    std::vector<Curve<int>>& pieces) {
  std::vector<int> crossings;
  std::vector<std::vector<std::pair<int, int>>> within;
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

Curve<int> lineCurve(const QLine& line) {
  return segmentCurve(line.x1(), line.y1(), line.x2(), line.y2());
}

}  // namespace

VDXSliceEditWidgetMediatorSplitDelegate::VDXSliceEditWidgetMediatorSplitDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXSliceEditWidgetMediatorDelegate(mediator) {}

VDXSliceEditWidgetMediatorSplitDelegate::~VDXSliceEditWidgetMediatorSplitDelegate() = default;

void VDXSliceEditWidgetMediatorSplitDelegate::activate() {
  if (isActive()) return;
  VDXSliceEditWidgetMediatorDelegate::activate();
  item_ = getMediator().getCanvas().getSlice().getSelectedItem();
  if (item_ != nullptr) hold(*item_);
  getMediator().requestLock(true);
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

void VDXSliceEditWidgetMediatorSplitDelegate::deactivate() {
  VDXSliceEditWidgetMediatorDelegate::deactivate();
  QGuiApplication::restoreOverrideCursor();
  dropRubberLine();
  item_ = nullptr;
  getMediator().requestLock(false);
}

void VDXSliceEditWidgetMediatorSplitDelegate::dropRubberLine() {
  if (!rubberLine_) return;
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  canvas.setRubberLine(nullptr);
  rubberLine_.reset();
  canvas.update();
}

void VDXSliceEditWidgetMediatorSplitDelegate::mousePressEvent(QMouseEvent* event) {
  if (isActive() && event->buttons() == Qt::LeftButton) {
    VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
    const QPoint p = canvas.convertToImagePosition(event->position().toPoint());
    rubberLine_ = std::make_unique<QLine>(p, p);
    canvas.setRubberLine(rubberLine_.get());
    canvas.update();
    event->accept();
    return;
  }
  event->setAccepted(rubberLine_ != nullptr);
}

void VDXSliceEditWidgetMediatorSplitDelegate::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton || !rubberLine_) {
    event->ignore();
    return;
  }
  VDXSliceEditWidgetCanvas& canvas = getMediator().getCanvas();
  rubberLine_->setP2(canvas.convertToImagePosition(event->position().toPoint()));
  canvas.update();
  event->accept();
}

void VDXSliceEditWidgetMediatorSplitDelegate::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rubberLine_) {
    event->ignore();
    return;
  }
  event->accept();
  const VDXToolRun run(*this, nullptr);
  if (item_ != nullptr) splitModelItem(lineCurve(*rubberLine_));
}

std::vector<Curve<int>> VDXSliceEditWidgetMediatorSplitDelegate::cutContour(
    const Curve<int>& contour, const Curve<int>& line) {
  const int turn = cutSign(contour.twiceArea(0, 1));
  if (turn == 0 || touchesVertex(contour, line)) return {};
  const std::vector<LineCrossing> crossings = crossingsAlongLine(contour, line, turn);
  // Along the line, the crossings of a contour that does not cross itself
  // alternate between entering and leaving it, each at a point of its own.
  for (std::size_t k = 1; k < crossings.size(); ++k)
    if (crossings[k].entering == crossings[k - 1].entering ||
        !(crossings[k - 1].along < crossings[k].along))
      return {};
  std::vector<std::pair<int, int>> chords;
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    if (!crossings[k].entering) continue;
    const auto chord = cutChord(contour, line, crossings[k].edge, crossings[k + 1].edge, turn);
    if (!chord) return {};
    chords.push_back(*chord);
  }
  if (chords.empty()) return {};
  std::sort(chords.begin(), chords.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  std::vector<Curve<int>> pieces;
  if (!cutAlongChords(contour, chords, pieces)) return {};
  // Chords that meet at a vertex may leave a piece of two.
  const bool sound = std::all_of(pieces.begin(), pieces.end(), [&](const Curve<int>& piece) {
    return piece.getSize() >= 3 && cutSign(piece.twiceArea(0, 1)) == turn;
  });
  if (!sound) return {};
  return pieces;
}

void VDXSliceEditWidgetMediatorSplitDelegate::splitModelItem(const Curve<int>& line) {
  const std::vector<Curve<int>> pieces = cutContour(Curve<int>(item_->getVertices(), false), line);
  if (pieces.empty()) return;
  VDXActionHistory& history = detail::stackHistory(*item_->getSlice());
  VDXStepGuard step(history);
  for (const Curve<int>& piece : pieces) {
    auto item = std::make_unique<ModelItem>();
    item->setModel(*item_->getModel());
    item->setSlice(*item_->getSlice());
    item->setVertices(piece);
    auto creation = std::make_unique<VDXItemCreationAction>(*item);
    static_cast<void>(item.release());
    history.push(std::move(creation), true);
  }
  // The tool's own deletion of the contour does not abandon the cut.
  releaseHeld();
  history.push(std::make_unique<VDXItemDeletionAction>(*item_), true);
  step.close();
}
