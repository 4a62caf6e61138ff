/*
 * Opens a model's two byte images as resource archives and parses the part table out of the first.
 * Load fetches both images and hands them to Attach, which stores them, opens a reader on each and
 * ends in ReadPartTable. The per-part lookups return views into the stored images without copying,
 * so a view must not be used after the next Attach or after the model is gone.
 */
#include "render/Model.h"

#include <cstring>

#include "render/ByteReader.h"

std::string MakeCountedString(const BYTE* bytes, std::size_t length) {
  // With the five bytes 'a', 'b', 0, 'c', 0 the result is "ab"; without a zero all length bytes
  // are kept.
  const void* zero = std::memchr(bytes, 0, length);
  if (zero != nullptr) length = std::size_t(static_cast<const BYTE*>(zero) - bytes);
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

namespace {

// An entry's bytes, provided they lie inside the image the reader was opened on.
std::span<const BYTE> EntryBytes(const CMemResource& reader, const std::vector<BYTE>& image,
                                 const std::string& name) {
  const ResourceEntry* entry = reader.FindEntry(name.c_str());
  if (entry == nullptr) return {};
  // The sum is taken in 64 bits; in 32 bits 0xFFFFFFF0 plus 0x20 would wrap to 0x10 and pass the
  // test.
  if (std::uint64_t(entry->dataOffset) + entry->dataSize > image.size()) return {};
  return std::span<const BYTE>(image.data() + entry->dataOffset, entry->dataSize);
}

}  // namespace

Model::Model()
    : m_modReader(std::make_unique<CMemResource>()),
      m_bonReader(std::make_unique<CMemResource>()) {}

Model::~Model() = default;

int Model::Load(CIndexesResource& archive, const std::string& name) {
  m_name = name;
  auto read = [&](const std::string& entry, std::vector<BYTE>& out) {
    std::unique_ptr<BYTE[]> data;
    DWORD size = 0;
    if (!archive.Read(CString(entry.c_str()), data, size)) return false;
    out.assign(data.get(), data.get() + size);
    return true;
  };
  std::vector<BYTE> mod, bon;
  // A missing entry returns here, before the stored images and the part table are touched.
  if (!read(name + ".mod", mod) || !read(name + ".bon", bon)) return 0;
  return Attach(name, std::move(mod), std::move(bon));
}

int Model::Attach(const std::string& name, std::vector<BYTE> mod, std::vector<BYTE> bon) {
  m_name = name;
  m_modImage = std::move(mod);
  m_bonImage = std::move(bon);
  m_parts.clear();
  // Both images must be archives of their own; a wrong magic or layout fails the load.
  if (!m_modReader->Open(m_modImage.data(), DWORD(m_modImage.size()), (name + ".mod").c_str()))
    return 0;
  if (!m_bonReader->Open(m_bonImage.data(), DWORD(m_bonImage.size()), (name + ".bon").c_str()))
    return 0;
  return ReadPartTable();
}

int Model::ReadPartTable() {
  m_parts.clear();
  const std::span<const BYTE> table = EntryBytes(*m_modReader, m_modImage, m_name);
  if (table.data() == nullptr) return 0;
  ByteReader in(table.data(), table.size());
  std::uint32_t count = 0;
  // Each record takes at least its two 4-byte lengths: a larger count cannot be in the entry.
  if (!in.U32(count) || count > in.Remaining() / 8) return 0;
  // Records go into a local vector that replaces m_parts only after the last one has parsed, so a
  // bad record leaves the table empty, not half filled.
  std::vector<ModelPartLink> parts(count);
  for (ModelPartLink& link : parts) {
    std::uint32_t length = 0;
    const BYTE* bytes = nullptr;
    if (!in.U32(length) || (bytes = in.Take(length)) == nullptr) return 0;
    link.part = MakeCountedString(bytes, length);
    if (!in.U32(length)) return 0;
    if (length != 0) {
      if ((bytes = in.Take(length)) == nullptr) return 0;
      link.parent = MakeCountedString(bytes, length);
    }
  }
  m_parts = std::move(parts);
  return 1;
}

std::span<const BYTE> Model::GetFigureData(const std::string& part) const {
  return EntryBytes(*m_modReader, m_modImage, part);
}

std::span<const BYTE> Model::GetOffsetData(const std::string& part) const {
  return EntryBytes(*m_bonReader, m_bonImage, part);
}
