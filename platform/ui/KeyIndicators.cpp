#include "platform/ui/KeyIndicators.h"

#include <QGuiApplication>
#include <utility>

// After Qt's headers: Xlib's macros (Bool, None, Status) would clash with names in them.
#include <X11/XKBlib.h>

namespace winui {
namespace {

// The X server's named indicators, through the display Qt's xcb platform opened.
std::optional<KeyIndicatorState> X11Indicators() {
  auto* app = qGuiApp;
  if (app == nullptr || QGuiApplication::platformName() != "xcb") return std::nullopt;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  static const Atom names[3] = {XInternAtom(display, "Caps Lock", False),
                                XInternAtom(display, "Num Lock", False),
                                XInternAtom(display, "Scroll Lock", False)};
  bool lit[3] = {};
  for (int i = 0; i < 3; ++i) {
    Bool on = False;
    if (names[i] != None &&
        XkbGetNamedIndicator(display, names[i], nullptr, &on, nullptr, nullptr)) {
      lit[i] = on != False;
    }
  }
  return KeyIndicatorState{lit[0], lit[1], lit[2]};
}

KeyIndicatorSource& Source() {
  static KeyIndicatorSource source;
  return source;
}

}  // namespace

KeyIndicatorSource SetKeyIndicatorSource(KeyIndicatorSource source) {
  return std::exchange(Source(), std::move(source));
}

std::optional<KeyIndicatorState> GetKeyIndicatorState() {
  return Source() ? Source()() : X11Indicators();
}

}  // namespace winui
