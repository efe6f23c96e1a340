// Closing windows as the window manager does, on the xcb platform: the
// WM_DELETE_WINDOW message of the window manager protocols, sent through
// the X server. A test program that uses it links xcb.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace windowmanagerclose_detail {

inline xcb_atom_t atom(xcb_connection_t* x, const char* name) {
  xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(
      x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

// A message of the type to each top-level widget's window, in order, from
// a connection of its own (the window manager's stands apart from the
// program's); the program receives them in that order. Returns once the
// server has passed them on.
inline void sendClientMessages(std::initializer_list<QWidget*> windows, const char* type,
                               const char* data) {
  xcb_connection_t* const x = xcb_connect(nullptr, nullptr);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.type = atom(x, type);
  message.data.data32[0] = data != nullptr ? atom(x, data) : xcb_atom_t{XCB_ATOM_NONE};
  message.data.data32[1] = XCB_CURRENT_TIME;
  for (QWidget* const window : windows) {
    message.window = static_cast<xcb_window_t>(window->winId());
    xcb_send_event(x, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
  }
  // A round trip: every request before it has been carried out.
  std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
  xcb_disconnect(x);
}

constexpr char kProbeType[] = "_VELDRA_TEST_PROBE";

}  // namespace windowmanagerclose_detail

// The window manager's close of each window, in order.
inline void sendWindowManagerClose(std::initializer_list<QWidget*> windows) {
  windowmanagerclose_detail::sendClientMessages(windows, "WM_PROTOCOLS", "WM_DELETE_WINDOW");
}

// A message of a type that no protocol knows, which Qt takes for no user
// input: once the program has handled it (ProbeFilter), everything sent
// to the program before it has been read, the input among it perhaps held
// back.
inline void sendProbe(QWidget* window) {
  windowmanagerclose_detail::sendClientMessages({window}, windowmanagerclose_detail::kProbeType,
                                                nullptr);
}

// Sees the probes as the program handles its X events; installed on the
// application for its lifetime.
class ProbeFilter : public QAbstractNativeEventFilter {
 public:
  ProbeFilter() {
    xcb_connection_t* const x = xcb_connect(nullptr, nullptr);
    probe_ = windowmanagerclose_detail::atom(x, windowmanagerclose_detail::kProbeType);
    xcb_disconnect(x);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ProbeFilter(const ProbeFilter&) = delete;
  ProbeFilter& operator=(const ProbeFilter&) = delete;
  ~ProbeFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* const event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
        reinterpret_cast<const xcb_client_message_event_t*>(event)->type == probe_)
      ++seen;
    return false;
  }

  int seen = 0;

 private:
  xcb_atom_t probe_ = XCB_ATOM_NONE;
};
