/*
 * Stores handlers in one map per RouteLevel and searches the maps in enum order, so View hides the
 * later levels for the same id.
 */
#include "platform/ui/CommandRouter.h"

#include "platform/ui/Dispatch.h"

namespace winui {

void CommandRouter::SetHandler(RouteLevel level, UINT id, Handler handler) {
  m_levels[static_cast<size_t>(level)][id] = std::move(handler);
  // Called after the table has changed, so a listener that asks HasHandler gets the new answer.
  if (m_changed) m_changed();
}

void CommandRouter::RemoveHandler(RouteLevel level, UINT id) {
  m_levels[static_cast<size_t>(level)].erase(id);
  if (m_changed) m_changed();
}

bool CommandRouter::HasHandler(UINT id) const {
  for (const auto& level : m_levels) {
    if (level.count(id) != 0) return true;
  }
  return false;
}

bool CommandRouter::Execute(UINT id) {
  for (const auto& level : m_levels) {
    auto it = level.find(id);
    if (it == level.end()) continue;
    Handler handler = it->second;  // the handler may replace itself
    Dispatch(handler);
    return true;
  }
  return false;
}

}  // namespace winui
