#pragma once
// The game's resource archive layout, shared by the file reader, the in-memory reader and the
// writer. All numbers are little-endian and nothing is aligned:
//   header (16) | entry data, back to back | table of N entries (22 each) | names block (S)
#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/win/Types.h"

static_assert(std::endian::native == std::endian::little,
              "archive records are read in place and need a little-endian host");

inline constexpr DWORD kResourceMagic = 0x019CE23C;

#pragma pack(push, 1)
struct ResourceHeader {
  DWORD magic;
  DWORD count;        // N: entries, and slots of the hash table
  DWORD tableOffset;  // from the start of the file
  DWORD namesSize;    // S: the names block, which ends the file
};

struct ResourceEntry {
  LONG next;  // slot of the next entry on the same hash chain, -1 ends it
  DWORD dataSize;
  DWORD dataOffset;  // from the start of the file
  DWORD time;        // last write of the member file, seconds since 1970 (written, never read)
  WORD nameLength;
  DWORD nameOffset;  // from the start of the names block
};
#pragma pack(pop)

static_assert(sizeof(ResourceHeader) == 16);
static_assert(sizeof(ResourceEntry) == 22);

// The readers' sum: every byte as an unsigned value, in a 32-bit sum that wraps. The caller
// lower-cases the name first.
DWORD ResourceNameSum(std::string_view name);

// The writer's bucket: bytes lower-cased (A-Z only) and taken as signed 8-bit values, summed in
// 32 bits with wrap-around, modulo count. For 7-bit names it equals ResourceNameSum % count.
DWORD ResourceWriterBucket(std::string_view name, DWORD count);

// Whether an archive of fileSize bytes with this header is laid out as the format says: the
// table inside the file after the header, the names block directly after the table and ending the
// file. Both readers use this one rule, so they agree on where the names block lies.
bool IsResourceLayoutValid(const ResourceHeader& header, std::uint64_t fileSize);

// Whether one table entry is sound: its name inside the names block, its data inside the file, its
// chain link -1 or a slot of the table.
bool IsResourceEntryValid(const ResourceEntry& entry, const ResourceHeader& header,
                          std::uint64_t fileSize);
