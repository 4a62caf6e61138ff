/*
 * Lays out expected archive images in memory and moves bytes to and from disk for the tests.
 * BuildArchive has PlaceMembers settle the slots, then collects data and names in two separate
 * builders while noting each member's offsets. The header comes after that pass because it holds
 * the table's offset and the names' size. Bad slots and file errors are recorded as non-fatal test
 * failures, so the helpers still return and the calling test runs on.
 */
#include "tests/support/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace lwtest {

ByteBuilder& ByteBuilder::U8(std::uint8_t v) {
  m_bytes.push_back(v);
  return *this;
}
ByteBuilder& ByteBuilder::U16(std::uint16_t v) {
  m_bytes.push_back(std::uint8_t(v));
  m_bytes.push_back(std::uint8_t(v >> 8));
  return *this;
}
ByteBuilder& ByteBuilder::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) m_bytes.push_back(std::uint8_t(v >> (8 * i)));
  return *this;
}
ByteBuilder& ByteBuilder::I32(std::int32_t v) { return U32(std::uint32_t(v)); }
ByteBuilder& ByteBuilder::F32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return U32(bits);
}
ByteBuilder& ByteBuilder::Bytes(const std::vector<std::uint8_t>& v) {
  m_bytes.insert(m_bytes.end(), v.begin(), v.end());
  return *this;
}
ByteBuilder& ByteBuilder::Bytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + size);
  return *this;
}
ByteBuilder& ByteBuilder::Text(std::string_view s) { return Bytes(s.data(), s.size()); }
ByteBuilder& ByteBuilder::Zeros(std::size_t count) {
  m_bytes.insert(m_bytes.end(), count, 0);
  return *this;
}
ByteBuilder& ByteBuilder::PatchU32(std::size_t offset, std::uint32_t v) {
  PatchU32At(m_bytes, offset, v);
  return *this;
}

// When the four bytes run past the end, at() throws std::out_of_range after the bytes that did fit
// have been overwritten.
void PatchU32At(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = std::uint8_t(v >> (8 * i));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
  return v;
}

std::uint32_t ByteSumBucket(std::string_view name, std::uint32_t count) {
  std::uint32_t sum = 0;
  // The cast keeps bytes above 0x7F positive where char is signed: "\xFF\x02" sums to 257, which
  // is bucket 2 of 3.
  for (char c : name) sum += static_cast<unsigned char>(c);
  return count ? sum % count : 0;
}

namespace {

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct Slot {
  int member = -1;
  int next = -1;
};

std::vector<Slot> PlaceMembers(const std::vector<ArchiveMember>& members) {
  const int n = int(members.size());
  std::vector<Slot> slots(n);
  bool automatic = true;
  // One explicit slot turns automatic placement off for the whole list; a member left at kAutoSlot
  // (-2) then fails the range check below.
  for (const auto& m : members) automatic = automatic && m.slot == ArchiveMember::kAutoSlot;
  if (!automatic) {
    for (int i = 0; i < n; ++i) {
      const int s = members[i].slot;
      if (s < 0 || s >= n || slots[s].member != -1) {
        ADD_FAILURE() << "archive member " << members[i].name << " has a bad or shared slot";
        // The slot's first owner stays. The rejected member gets no table entry, though
        // BuildArchive still writes its data and name.
        continue;
      }
      slots[s] = {i, members[i].next};
    }
    return slots;
  }
  // With "c", "f", "b" and three slots the buckets are 0, 0 and 2: c takes 0, f takes the lowest
  // free slot 1 linked from 0, and b takes 2.
  for (int i = 0; i < n; ++i) {
    int s = int(ByteSumBucket(AsciiLower(members[i].name), std::uint32_t(n)));
    if (slots[s].member != -1) {
      while (slots[s].next != -1) s = slots[s].next;
      // The search ends inside the table, since only i of the n slots are taken at this point.
      int free = 0;
      while (slots[free].member != -1) ++free;
      slots[s].next = free;
      s = free;
    }
    slots[s].member = i;
  }
  return slots;
}

}  // namespace

std::vector<std::uint8_t> BuildArchive(const std::vector<ArchiveMember>& members) {
  const std::vector<Slot> slots = PlaceMembers(members);
  std::vector<std::uint32_t> dataOffsets, nameOffsets;
  ByteBuilder data, names;
  for (const auto& m : members) {
    // The offset is taken before appending, and 16 is the size of the four header fields: members
    // of 2 and 4 bytes start at 16 and 18, and the table at 22.
    dataOffsets.push_back(std::uint32_t(16 + data.size()));
    data.Bytes(m.data);
    nameOffsets.push_back(std::uint32_t(names.size()));
    names.Text(m.name);
  }
  ByteBuilder out;
  out.U32(0x019CE23C)
      .U32(std::uint32_t(members.size()))
      .U32(std::uint32_t(16 + data.size()))
      .U32(std::uint32_t(names.size()))
      .Bytes(data.bytes());
  for (const Slot& s : slots) {
    if (s.member < 0) {
      // An unused slot must still fill a whole entry: 4 bytes of link and 18 zeros make 22, so
      // later slots keep their offsets.
      out.I32(-1).Zeros(18);
      continue;
    }
    const ArchiveMember& m = members[s.member];
    out.I32(s.next)
        .U32(std::uint32_t(m.data.size()))
        .U32(dataOffsets[s.member])
        .U32(m.time)
        .U16(std::uint16_t(m.name.size()))
        .U32(nameOffsets[s.member]);
  }
  out.Bytes(names.bytes());
  return out.bytes();
}

std::size_t EntryOffset(const std::vector<std::uint8_t>& archive, int slot) {
  return U32At(archive, kArchiveTableOffset) + std::size_t(slot) * kArchiveEntrySize;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the stream, so a write error that appears only then is still seen by the check
  // below.
  f.close();
  if (!f) ADD_FAILURE() << "cannot write " << path;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) ADD_FAILURE() << "cannot read " << path;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace lwtest
