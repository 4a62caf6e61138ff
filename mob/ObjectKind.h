#pragma once
// The u32 that opens every object block, and the ids of the blocks nested in a unit's block.
#include "platform/win/Types.h"

enum ObjectKind : DWORD {
  kKindObject = 0x0000B001,
  kKindUnit = 0xBBBB0000,
  kKindLever = 0xBBAC0000,
  kKindTrap = 0xBBAB0000,
  kKindFlame = 0xBBBF0000,
  kKindLight = 0x0000AA01,
  kKindSound = 0x0000CC01,
  kKindParticleSource = 0x0000DD01,
};

inline constexpr DWORD kUnitLogicBlock = 0xBBBC0000;
inline constexpr DWORD kPatrolPointBlock = 0xBBBD0000;
inline constexpr DWORD kLookPointBlock = 0xBBBE0000;

// IDs from here up belong to the game's own characters: they never raise the highest ID and are
// never copied.
inline constexpr DWORD kFirstGameId = 1000000000;

// True for the eight kinds the editor knows.
constexpr bool IsKnownKind(DWORD kind) {
  switch (kind) {
    case kKindObject:
    case kKindUnit:
    case kKindLever:
    case kKindTrap:
    case kKindFlame:
    case kKindLight:
    case kKindSound:
    case kKindParticleSource:
      return true;
    default:
      return false;
  }
}

// True for the five kinds that hold a WorldObject.
constexpr bool HasWorldObject(DWORD kind) {
  return kind == kKindObject || kind == kKindUnit || kind == kKindLever || kind == kKindTrap ||
         kind == kKindFlame;
}
