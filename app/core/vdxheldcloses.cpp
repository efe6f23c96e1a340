// The window manager's closes held back by work that ends in a question.
#include "app/core/vdxheldcloses.h"

#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/core/vdxclosingrun.h"
#include "app/core/vdxnestedloops.h"

namespace {

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The atoms of the window manager's close, interned once (the program
// keeps one connection).
struct CloseAtoms {
  explicit CloseAtoms(xcb_connection_t* connection)
      : protocols(internedAtom(connection, "WM_PROTOCOLS")),
        deleteWindow(internedAtom(connection, "WM_DELETE_WINDOW")) {}

  const xcb_atom_t protocols;
  const xcb_atom_t deleteWindow;
};

const CloseAtoms& closeAtoms(xcb_connection_t* connection) {
  static const CloseAtoms atoms(connection);
  return atoms;
}

// The program is back at its own event loop with nothing asked and nothing
// running: the loop that is about to wait is the outermost (the program's,
// or the processing before it runs) and no question's loop or work's
// event processing (VDXNestedLoops) is under way.
bool atTheProgramsOwnLoop() {
  return QThread::currentThread()->loopLevel() <= 1 && !VDXNestedLoops::instance().running();
}

// The closes that questions set aside, in the order the user made them,
// taken at the program's own loop when it is about to wait for events.
// Anywhere else a close re-enters code that is half done: the loop of the
// next question delivers a close from code even to the windows it blocks,
// and work that reports next lets it through. They are taken right there,
// outside the handling of any event, as Qt delivers the window manager's
// close: Qt takes a deferred deletion in the event processing of any later
// handler when it was asked deeper than that handler runs, so a window
// closed from inside a handler could be deleted under a later report to
// its own status bar.
class SetAsideCloses {
 public:
  static SetAsideCloses& instance() {
    static SetAsideCloses closes;
    return closes;
  }

  void add(const QList<QPointer<QWidget>>& windows) {
    for (const QPointer<QWidget>& window : windows)
      if (!window.isNull() && !windows_.contains(window)) windows_.append(window);
    if (windows_.isEmpty() || idle_) return;
    idle_ = QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock,
                             QCoreApplication::instance(), [this] { takeAtTheProgramsOwnLoop(); });
  }

 private:
  void takeAtTheProgramsOwnLoop() {
    if (!atTheProgramsOwnLoop()) return;
    QObject::disconnect(idle_);
    const QList<QPointer<QWidget>> windows = std::exchange(windows_, {});
    for (const QPointer<QWidget>& window : windows)
      if (!window.isNull()) window->close();
  }

  QList<QPointer<QWidget>> windows_;
  QMetaObject::Connection idle_;
};

}  // namespace

VDXHeldCloses::VDXHeldCloses() {
  const auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const auto* const x11 = application != nullptr
                              ? application->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
  // Platforms without an X connection (offscreen) may still answer the
  // X11 interface, with a null connection.
  if (x11 == nullptr || x11->connection() == nullptr) return;
  connection_ = x11->connection();
  closeAtoms(connection_);
  start_ = static_cast<std::uint16_t>(xcb_no_operation(connection_).sequence);
  // Carried out now, before anything of the question reaches the server.
  xcb_flush(connection_);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

VDXHeldCloses::~VDXHeldCloses() {
  if (connection_ == nullptr) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  SetAsideCloses::instance().add(closed_);
}

bool VDXHeldCloses::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* const event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* const client = static_cast<const xcb_client_message_event_t*>(message);
  const CloseAtoms& atoms = closeAtoms(connection_);
  if (client->format != 32 || client->type != atoms.protocols ||
      client->data.data32[0] != atoms.deleteWindow)
    return false;
  // Sent once the start was carried out: the question may be on screen.
  if (static_cast<std::int16_t>(static_cast<std::uint16_t>(client->sequence - start_)) >= 0)
    return false;
  QWidget* const window = QWidget::find(client->window);
  if (window == nullptr || !window->isWindow()) return false;
  // Made while the quit asks: taken by the quit under way, whatever its end.
  if (VDXClosingRun::covers(window)) return true;
  if (!closed_.contains(window)) closed_.append(window);
  return true;
}
