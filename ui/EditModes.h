#pragma once
// The editing modes that the two editing bars report. No variable holds the current mode: it is
// the check state of the bars' push-like radio buttons, read anew by the view on every event.
// The land-editing bar answers both its surface and its tool in one numbering; 9 is given by no
// button, and the view's dispatch relies on the exact values.
namespace landmode {
inline constexpr int kCamera = 0;
inline constexpr int kSectorSelect = 1;
inline constexpr int kLand = 2;   // a surface, never a tool
inline constexpr int kWater = 3;  // a surface, never a tool
inline constexpr int kTileEdit = 4;
inline constexpr int kCellEdit = 5;
inline constexpr int kVertexEdit = 6;
inline constexpr int kVertexMove = 7;
inline constexpr int kTextureTile = 8;
inline constexpr int kAddWater = 10;
inline constexpr int kMaterial = 11;
inline constexpr int kNone = 12;
}  // namespace landmode

// The mob-editing bar's tools; 1 is given by no button.
namespace mobmode {
inline constexpr int kCamera = 0;
inline constexpr int kObject = 2;
inline constexpr int kPatrolPoint = 3;
inline constexpr int kPatrolSettings = 4;
inline constexpr int kNone = 5;
}  // namespace mobmode

// Control ids of the mode buttons.
namespace landbutton {
inline constexpr int kCamera = 1193;
inline constexpr int kSectorSelect = 1191;
inline constexpr int kLand = 1103;
inline constexpr int kWater = 1072;
inline constexpr int kTileEdit = 1099;
inline constexpr int kCellEdit = 1106;
inline constexpr int kVertexEdit = 1100;
inline constexpr int kVertexMove = 1104;
inline constexpr int kTextureTile = 1101;
inline constexpr int kAddWater = 1105;
inline constexpr int kMaterial = 1107;
}  // namespace landbutton

namespace mobbutton {
inline constexpr int kCamera = 1075;
inline constexpr int kObject = 1076;
inline constexpr int kPatrolPoint = 1078;
inline constexpr int kPatrolSettings = 1093;
}  // namespace mobbutton

namespace modebutton {
inline constexpr int kMob = 1190;
inline constexpr int kMap = 1192;
}  // namespace modebutton
