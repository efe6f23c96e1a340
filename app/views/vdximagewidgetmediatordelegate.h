// VDXImageWidgetMediatorDelegate: the base of every canvas tool: an event
// filter on a view's canvas that hands the canvas's mouse, tablet, key and
// context-menu events to one handler each.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/views/vdxcanvaseventhandler.h"

class VDXImageWidgetCanvas;
class VDXImageWidgetMediator;

// A tool is a child object of the mediator it works for and filters the
// mediator's canvas from its construction to its destruction. Several
// tools may filter one canvas; Qt asks the most recently installed first,
// so the order in which a view creates its tools decides who sees an event
// first.
//
// After its handler, an event the handler accepted is consumed (no earlier
// tool and not the canvas sees it); an ignored one goes on. Every handler
// here applies the blocking rule and nothing else: the event is accepted
// when the canvas is disabled or the tool is both active and blocking,
// ignored otherwise. So an active blocking tool keeps every event of these
// kinds from the tools installed before it and from the canvas, also the
// kinds it does not handle itself. Other events (wheel, paint, resize,
// focus...) are marked ignored and passed on.
//
// Active and blocking are flags of the tool; activation changes only what
// its handlers do. Activating an active tool throws ProgramError
// "Activating already active delegate", deactivating an inactive one
// "Dectivating inactive delegate" (sic). Owners end a tool before
// destroying it; a tool destroyed while active says so on standard error
// and still leaves the canvas. An error a handler throws is shown in the
// Error box and the event is consumed. GUI thread only.
class VDXImageWidgetMediatorDelegate : public QObject, protected VDXCanvasEventHandler {
 public:
  // Inactive, not blocking, installed on the mediator's canvas (which the
  // mediator must have by then).
  explicit VDXImageWidgetMediatorDelegate(VDXImageWidgetMediator& mediator);
  ~VDXImageWidgetMediatorDelegate() override;

  VDXImageWidgetMediator& getMediator() { return mediator_; }
  const VDXImageWidgetMediator& getMediator() const { return mediator_; }

  bool isActive() const { return active_; }
  bool isBlocking() const { return blocking_; }
  void setBlocking(bool on) { blocking_ = on; }
  // activate() for true, deactivate() for false.
  void setActive(bool on);
  // Subclasses extend both (state, cursor, menus) and call the base.
  virtual void activate();
  virtual void deactivate();

  // Runs the event through the filter as if the canvas had received it;
  // true when it was consumed.
  virtual bool process(QEvent* event);
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void tabletMoveEvent(QTabletEvent* event) override;
  void tabletPressEvent(QTabletEvent* event) override;
  void tabletReleaseEvent(QTabletEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  // The blocking rule, applied to any event.
  void applyBlockingRule(QEvent* event) const;

 private:
  VDXImageWidgetMediator& mediator_;
  // The canvas outlives its tools in every view, but a tool must not read
  // its mediator while the mediator is being destroyed.
  QPointer<VDXImageWidgetCanvas> canvas_;
  bool active_;
  bool blocking_;
};
