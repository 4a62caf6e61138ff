#pragma once
// The bytes of the map's two kinds of entry, built from the model, and a checked whole-file write.
#include <cstddef>
#include <vector>

#include "platform/win/Types.h"
#include "terrain/TerrainTypes.h"

struct TerrainSector;

// The header as held and each table that is present.
std::vector<BYTE> BuildMapEntry(const MapHeader& header, const BYTE* materials,
                                const BYTE* tileTypes, const BYTE* ranges);
std::vector<BYTE> BuildSectorEntry(const TerrainSector& sector, float maxHeight, int x0, int y0);
// The same sector entry laid down at out, which holds SectorEntrySize bytes.
std::size_t SectorEntrySize(const TerrainSector& sector);
void PackSectorEntry(BYTE* out, const TerrainSector& sector, float maxHeight, int x0, int y0);

// Creates (or truncates) the file and writes the bytes. A file that cannot be created or written,
// or whose close fails, shows the file exception's box from place and gives FALSE.
BOOL WriteWholeFile(const char* path, const std::vector<BYTE>& bytes, const char* place, int line);
