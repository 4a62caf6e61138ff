#pragma once
// The keyboard's CAPS, NUM and SCRL indicator lamps, for the status bar's indicator panes. Qt has
// no API for them: on X11 they are read from the X server's keyboard indicators; on any other
// platform there is no state and the panes stay blank. Tests replace the source to pin a state.
#include <functional>
#include <optional>

namespace winui {

struct KeyIndicatorState {
  bool caps = false;
  bool num = false;
  bool scroll = false;
  bool operator==(const KeyIndicatorState&) const = default;
};

// Answers the lamps' state now, or nullopt when the platform gives none.
using KeyIndicatorSource = std::function<std::optional<KeyIndicatorState>()>;

// Installs a source; an empty one restores the platform's. Returns the one it replaces.
KeyIndicatorSource SetKeyIndicatorSource(KeyIndicatorSource source);
std::optional<KeyIndicatorState> GetKeyIndicatorState();

}  // namespace winui
