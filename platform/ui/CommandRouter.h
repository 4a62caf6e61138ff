#pragma once
// One table from command id to handler, with the class library's route: a command goes to the
// view, then the document, then the frame, then the application; the first handler found runs
// (through the dispatcher). A command without a handler anywhere on the route is disabled.
#include <array>
#include <functional>
#include <map>

#include "platform/win/Types.h"

namespace winui {

enum class RouteLevel { View, Document, Frame, Application };

class CommandRouter {
 public:
  using Handler = std::function<void()>;

  void SetHandler(RouteLevel level, UINT id, Handler handler);
  void RemoveHandler(RouteLevel level, UINT id);
  bool HasHandler(UINT id) const;
  // Runs the command's first handler on the route; false when it has none.
  bool Execute(UINT id);
  // Called whenever a handler is set or removed (the bars refresh their enabled states).
  void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

 private:
  std::array<std::map<UINT, Handler>, 4> m_levels;
  std::function<void()> m_changed;
};

}  // namespace winui
