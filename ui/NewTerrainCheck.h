#pragma once
// What a new map may be: a name that stays one file-name component, and a size in sectors that
// the map file's 32-bit offsets and the machine's memory can hold.
#include <cstdint>
#include <string>

#include "platform/win/Types.h"

// Bytes one sector can take in the map file at most: its entry with water, its table record
// and its name.
std::uint64_t MaxSectorFileBytes(std::size_t nameLength);

// Memory one sector may take while the map is open: two layers of 1089 vertices of 40 bytes
// and of 256 tiles of 204 bytes, with room for its bounds and the drawing copies.
inline constexpr std::uint64_t kSectorMemoryBytes = 256 * 1024;

// The machine's physical memory in bytes.
std::uint64_t PhysicalMemoryBytes();

// Why a new map of this name and size cannot be made, or an empty text when it can; `nameAtFault`
// tells whether the name or the size was refused. A map may use at most half of `memoryBytes`.
std::string NewTerrainProblem(const std::string& name, UINT sectorsX, UINT sectorsY,
                              std::uint64_t memoryBytes, bool* nameAtFault = nullptr);
