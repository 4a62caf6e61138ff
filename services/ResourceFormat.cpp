/*
 * Sums names for the hash table and checks archive records against their bounds. The layout check
 * belongs before the entry check, which takes the header's count and namesSize as given. Both add
 * in 64 bits, so large 32-bit fields cannot wrap into a sum that looks valid.
 */
#include "services/ResourceFormat.h"

DWORD ResourceNameSum(std::string_view name) {
  DWORD sum = 0;
  for (char ch : name) sum += static_cast<unsigned char>(ch);
  return sum;
}

DWORD ResourceWriterBucket(std::string_view name, DWORD count) {
  DWORD sum = 0;
  for (char ch : name) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    // The signed byte value, added in unsigned arithmetic so the sum wraps without overflow.
    sum += static_cast<DWORD>(static_cast<std::int32_t>(static_cast<std::int8_t>(ch)));
  }
  return count == 0 ? 0 : sum % count;
}

bool IsResourceLayoutValid(const ResourceHeader& header, std::uint64_t fileSize) {
  if (header.magic != kResourceMagic) return false;
  if (header.tableOffset < sizeof(ResourceHeader)) return false;
  const std::uint64_t tableEnd =
      std::uint64_t(header.tableOffset) + std::uint64_t(header.count) * sizeof(ResourceEntry);
  // With tableOffset 16, count 2 and namesSize 10 the file must be exactly 16 + 44 + 10 = 70
  // bytes.
  return tableEnd + header.namesSize == fileSize;
}

bool IsResourceEntryValid(const ResourceEntry& entry, const ResourceHeader& header,
                          std::uint64_t fileSize) {
  if (entry.next < -1 || (entry.next >= 0 && DWORD(entry.next) >= header.count)) return false;
  if (std::uint64_t(entry.nameOffset) + entry.nameLength > header.namesSize) return false;
  return std::uint64_t(entry.dataOffset) + entry.dataSize <= fileSize;
}
