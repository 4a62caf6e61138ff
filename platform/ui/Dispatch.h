#pragma once
// The one dispatcher every handler runs through: menu and tool-bar commands, accelerators, view
// events, bar and dialog notifications, paints. No exception ever crosses Qt's event loop.
//
// - The class library's own exceptions (file exceptions from reads and writes, the invalid-argument
//   exception of bounds-checked arrays) and a failed allocation (std::bad_alloc, shown as the
//   class library's memory exception) show their box, captioned with the application's name,
//   and the handler simply returns: the message is abandoned, the program goes on.
// - Every other exception is the editor's fatal Error (which showed its box when it was built) or
//   something no handler expects. The program ends at once with a failure status: nothing further
//   is handled or written. Ending the process directly, rather than through
//   QCoreApplication::exit, is deliberate: exit() leaves nested event loops, but the code after
//   each nested loop (a box's caller, a dialog's caller) would then go on running.
//
// platform/ui does not know the editor's Error type; it needs not to, since everything that is not
// a class-library exception is fatal.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace winui {

constexpr int kFatalExitStatus = 1;

// Runs the handler under the rules above. Returns true when it completed normally.
bool Dispatch(const std::function<void()>& handler);

// Wraps a callable (for Qt connections) so that every call goes through Dispatch.
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) {
    Dispatch([&] { f(std::forward<decltype(args)>(args)...); });
  };
}

// A recogniser of a recoverable exception: answers the text of its box, or nullopt when the
// exception is not of its type. The class library's exceptions (CException and its kinds) are
// recognised from the start; further ones may be added (tried after those, in order).
using ShownException = std::function<std::optional<std::string>(const std::exception_ptr&)>;
void AddShownException(ShownException recogniser);

// How the program ends on a fatal exception; the default flushes standard output and error and
// ends the process with kFatalExitStatus. Tests replace it. Returns the previous one.
using FatalExit = std::function<void(int status)>;
FatalExit SetFatalExit(FatalExit exit);

}  // namespace winui
