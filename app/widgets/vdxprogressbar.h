// VDXProgressBar: a progress bar that repaints itself alone, at most once
// per interval, however fast its changes come.
#pragma once

#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// A window that holds OpenGL widgets is composed anew through OpenGL at
// every repaint of any of its widgets, and QProgressBar::setValue repaints
// at once: a stream of progress notices would redraw the whole window once
// per notice. This bar takes a percentage as its target (setPercent) and
// shows it at once when it last showed a change at least an interval ago
// (100 ms unless set), measured on its clock at each call; otherwise the
// change waits, and a timer shows the latest target at the interval's end
// unless a later call shows it first. Work on the GUI thread that reports
// without processing events thus still sees a change shown once per
// interval. Showing only asks for an update of the bar, which the event
// loop paints; nothing else in the window is repainted for it. clear()
// empties the bar at once, drops a change not yet shown and counts as a
// change shown. Range 0 to 100. GUI thread only.
class VDXProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit VDXProgressBar(QWidget* parent);

  // Returns whether the bar took the percentage at once (false when it
  // was already the target or waits for the interval's end).
  bool setPercent(int percent);
  // The latest target, shown or waiting; -1 when empty.
  int percent() const { return percent_; }
  void clear();
  void setRepaintInterval(std::chrono::milliseconds interval) { interval_ = interval; }
  // The time the intervals are measured on; std::chrono::steady_clock
  // unless set. The timer of a waiting change runs on real time, for what
  // remains of the interval on this clock.
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private slots:
  void showPercent();

 private:
  int percent_;
  std::chrono::milliseconds interval_;
  Clock clock_;
  // When the last change was shown; none before the first.
  std::optional<std::chrono::steady_clock::time_point> shown_;
  // Runs while a change waits for the interval's end.
  QTimer due_;
};
