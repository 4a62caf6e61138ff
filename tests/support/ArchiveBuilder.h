#pragma once
// The tests' own byte builders, written from the file layouts and independent of the code under
// test: a little-endian byte appender for any format, and a resource archive builder that lays out
// (name, bytes) members with a placement of the hash table's slots chosen by the test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lwtest {

// Appends little-endian values; every append returns *this so a layout reads as one expression.
class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t v);
  ByteBuilder& U16(std::uint16_t v);
  ByteBuilder& U32(std::uint32_t v);
  ByteBuilder& I32(std::int32_t v);
  ByteBuilder& F32(float v);
  ByteBuilder& Bytes(const std::vector<std::uint8_t>& v);
  ByteBuilder& Bytes(const void* data, std::size_t size);
  ByteBuilder& Text(std::string_view s);  // the characters, no terminator
  ByteBuilder& Zeros(std::size_t count);

  // Overwrites 4 bytes at offset (which must lie inside what was built).
  ByteBuilder& PatchU32(std::size_t offset, std::uint32_t v);

  std::size_t size() const { return m_bytes.size(); }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  operator const std::vector<std::uint8_t>&() const { return m_bytes; }  // NOLINT

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Overwrites 4 little-endian bytes of a built image (at() checks the range).
void PatchU32At(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t v);
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset);

struct ArchiveMember {
  std::string name;  // stored exactly as given
  std::vector<std::uint8_t> data;
  // Slot in the table and its chain link. With kAutoSlot for every member the builder places
  // them itself (see BuildArchive); otherwise every member needs its own slot, and next is
  // written as given.
  int slot = kAutoSlot;
  int next = -1;
  std::uint32_t time = 0;

  static constexpr int kAutoSlot = -2;
};

// Byte offsets in an archive, for tests that corrupt a field.
inline constexpr std::size_t kArchiveCount = 4;
inline constexpr std::size_t kArchiveTableOffset = 8;
inline constexpr std::size_t kArchiveNamesSize = 12;
inline constexpr std::size_t kArchiveEntrySize = 22;
inline constexpr std::size_t kEntryNext = 0;
inline constexpr std::size_t kEntryDataSize = 4;
inline constexpr std::size_t kEntryDataOffset = 8;
inline constexpr std::size_t kEntryNameLength = 16;
inline constexpr std::size_t kEntryNameOffset = 18;

// The reader's bucket: unsigned byte sum of the name (as given) modulo count.
std::uint32_t ByteSumBucket(std::string_view name, std::uint32_t count);

// Header, the members' data in list order from offset 16, the table, then the names in list
// order. Automatic placement puts each member into its bucket (ByteSumBucket of the lower-cased
// name) when free, else into the LOWEST free slot linked from the end of that bucket's chain.
std::vector<std::uint8_t> BuildArchive(const std::vector<ArchiveMember>& members);

// Offset of the table entry of a slot in an archive built above.
std::size_t EntryOffset(const std::vector<std::uint8_t>& archive, int slot);

// Writes bytes to a file (fails the calling test on error).
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace lwtest
