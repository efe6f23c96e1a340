// Closing windows as the window manager does, on the xcb platform: the
// WM_DELETE_WINDOW message of the window manager protocols, sent through
// the X server. A test program that uses it links xcb.
#pragma once

#include <xcb/xcb.h>

#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Sends the message to each top-level widget's window, in order, from a
// connection of its own (the window manager's stands apart from the
// program's); the program receives them in that order. Returns once the
// server has passed them on.
inline void sendWindowManagerClose(std::initializer_list<QWidget*> windows) {
  xcb_connection_t* const x = xcb_connect(nullptr, nullptr);
  const auto atom = [x](const char* name) {
    xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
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
