// Test tool: asks the top-level window with the given title to close, exactly as a window
// manager's close button does (a WM_DELETE_WINDOW client message), so end-to-end tests can
// exercise the close request under a bare X server that runs no window manager.
//
//   x11-request-close "Quelvora Ventas"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

Window find_window(Display* display, Window parent, std::string_view title) {
  Window root = 0;
  Window parent_of_parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &parent_of_parent, &children, &count) == 0) return 0;
  const std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      const bool match = title == name;
      XFree(name);
      if (match) return children[i];
    }
    if (const Window found = find_window(display, children[i], title); found != 0) return found;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: x11-request-close TITLE\n", stderr);
    return 2;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fputs("x11-request-close: cannot open the display\n", stderr);
    return 1;
  }
  const Window window = find_window(display.get(), DefaultRootWindow(display.get()), argv[1]);
  if (window == 0) {
    std::fprintf(stderr, "x11-request-close: no window titled \"%s\"\n", argv[1]);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): Xlib's client message data is a union
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // NOLINTEND(cppcoreguidelines-pro-type-union-access)
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XFlush(display.get());
  return 0;
}
