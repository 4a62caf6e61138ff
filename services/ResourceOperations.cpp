#include "services/ResourceOperations.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/File.h"
#include "platform/win/FileFind.h"
#include "platform/win/LastError.h"
#include "platform/win/Paths.h"
#include "platform/win/ReplaceFile.h"
#include "services/Error.h"

namespace {

constexpr const char* kPlace = "ResourceOperations";

// The system error box for the current last error; the caller returns FALSE.
BOOL Fail(int line) {
  Error(kPlace, line);
  return FALSE;
}

BOOL FailWith(DWORD code, int line) {
  SetLastError(code);
  return Fail(line);
}

// The member's own last write, found by the same mapping that opened it: a name holding '*' or
// '?' is a name here, never a pattern that could match another file.
DWORD MemberTime(const CString& name) {
  const std::string host = win::HostPath(name.str());
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return 0;
  return win::ArchiveFileTime(win::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
}

}  // namespace

void PlaceResourceEntries(const ResourceEntry* entries, ResourceEntry* table, DWORD count,
                          const char* names) {
  for (DWORD s = 0; s < count; ++s) {
    table[s] = ResourceEntry{};
    table[s].next = -1;
  }
  // A data offset of 0 marks a free slot: no member's data starts inside the header.
  auto isFree = [&](DWORD s) { return table[s].dataOffset == 0; };
  // Names that differ only in their digits (the sectors of a map) share few buckets, so most
  // entries collide. Each chain is a path of slots named by its first slot, with its end kept, and
  // slots are never freed, so every slot from highestFree up stays taken: both the end of a
  // chain and the highest free slot are found without walking, and placing stays linear.
  std::vector<DWORD> chainOf(count), chainEnd(count);
  DWORD highestFree = count;
  for (DWORD i = 0; i < count; ++i) {
    const ResourceEntry& entry = entries[i];
    DWORD slot =
        ResourceWriterBucket(std::string_view(names + entry.nameOffset, entry.nameLength), count);
    if (isFree(slot)) {
      chainOf[slot] = chainEnd[slot] = slot;
    } else {
      const DWORD chain = chainOf[slot];
      do --highestFree;
      while (!isFree(highestFree));
      table[chainEnd[chain]].next = LONG(highestFree);
      slot = highestFree;
      chainOf[slot] = chain;
      chainEnd[chain] = slot;
    }
    table[slot] = entry;
    table[slot].next = -1;
  }
}

BOOL BuildResourceArchive(const CString& path, const CStringArray& names) {
  // The members' sizes are not known before they are opened: the buffer grows to the largest.
  ResourceArchiveWriter archive(path, 0);
  if (archive.HasFailed()) return archive.Commit();
  try {
    std::uint64_t offset = sizeof(ResourceHeader);
    std::uint64_t namesSize = 0;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
      const CString& name = names[i];
      CFile member;
      if (!member.Open(name, CFile::modeRead | CFile::typeBinary)) return Fail(__LINE__);
      const ULONGLONG length = member.GetLength();
      if (name.GetLength() > 0xFFFF) return FailWith(ERROR_FILENAME_EXCED_RANGE, __LINE__);
      namesSize += std::uint64_t(name.GetLength());
      if (length > 0xFFFFFFFFu - offset || namesSize > 0xFFFFFFFFu)
        return FailWith(ERROR_NOT_SUPPORTED, __LINE__);
      BYTE* room = archive.AddMember(name.str(), std::size_t(length), MemberTime(name));
      if (length && member.Read(room, UINT(length)) != length)
        return FailWith(ERROR_READ_FAULT, __LINE__);
      offset += length;
    }
  } catch (const CFileException&) {
    return Fail(__LINE__);
  }
  return archive.Commit();
}

namespace {
// The most a writer holds before it writes: large writes, little memory that is new each save.
constexpr std::size_t kWriterBuffer = std::size_t{1} << 20;
}  // namespace

ResourceArchiveWriter::ResourceArchiveWriter(const CString& path, std::size_t dataBytes)
    : m_bufferSize(std::min(sizeof(ResourceHeader) + dataBytes, kWriterBuffer)),
      m_offset(sizeof(ResourceHeader)) {
  m_buffer = std::make_unique_for_overwrite<BYTE[]>(m_bufferSize);
  std::memset(m_buffer.get(), 0, sizeof(ResourceHeader));  // the header's place, written last
  m_filled = sizeof(ResourceHeader);
  const std::string target = win::HostPath(path.str());
  if (target.empty()) {
    Failed(GetLastError(), __LINE__);
    return;
  }
  if (!m_file.Open(target)) Failed(win::ErrnoToWin32(errno), __LINE__);
}

ResourceArchiveWriter::~ResourceArchiveWriter() = default;

void ResourceArchiveWriter::Failed(DWORD code, int line) {
  if (m_failure != 0) return;
  m_failure = code ? code : ERROR_GEN_FAILURE;
  m_failureLine = line;
}

void ResourceArchiveWriter::Flush() {
  const BYTE* p = m_buffer.get();
  std::size_t left = m_filled;
  m_filled = 0;
  while (m_failure == 0 && left > 0) {
    const ssize_t n = ::write(m_file.Descriptor(), p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Failed(win::ErrnoToWin32(n < 0 ? errno : ENOSPC), __LINE__);
      return;
    }
    p += n;
    left -= std::size_t(n);
  }
}

BYTE* ResourceArchiveWriter::AddMember(std::string_view name, std::size_t size, DWORD time) {
  if (name.size() > 0xFFFF) Failed(ERROR_FILENAME_EXCED_RANGE, __LINE__);
  if (m_offset + size > 0xFFFFFFFFu) Failed(ERROR_NOT_SUPPORTED, __LINE__);
  ResourceEntry entry{};
  entry.next = -1;
  entry.dataSize = DWORD(size);
  entry.dataOffset = DWORD(m_offset);
  entry.time = time;
  entry.nameLength = WORD(name.size());
  entry.nameOffset = DWORD(m_names.size());
  m_entries.push_back(entry);
  m_names += name;
  m_offset += size;
  if (size > m_bufferSize - m_filled) {
    Flush();
    if (size > m_bufferSize) {
      m_buffer = std::make_unique_for_overwrite<BYTE[]>(size);
      m_bufferSize = size;
    }
  }
  BYTE* room = m_buffer.get() + m_filled;
  m_filled += size;
  return room;
}

BOOL ResourceArchiveWriter::Finish() {
  if (m_finished) return m_failure == 0;
  m_finished = true;
  const DWORD count = DWORD(m_entries.size());
  if (m_offset + std::uint64_t(count) * sizeof(ResourceEntry) + m_names.size() > 0xFFFFFFFFu)
    Failed(ERROR_NOT_SUPPORTED, __LINE__);
  std::vector<ResourceEntry> table(count);
  PlaceResourceEntries(m_entries.data(), table.data(), count, m_names.data());
  const auto append = [this](const void* data, std::size_t size) {
    const BYTE* p = static_cast<const BYTE*>(data);
    while (size > 0) {
      if (m_filled == m_bufferSize) Flush();
      const std::size_t part = std::min(size, m_bufferSize - m_filled);
      std::memcpy(m_buffer.get() + m_filled, p, part);
      m_filled += part;
      p += part;
      size -= part;
    }
  };
  append(table.data(), table.size() * sizeof(ResourceEntry));
  append(m_names.data(), m_names.size());
  Flush();
  const ResourceHeader header = {kResourceMagic, count, DWORD(m_offset), DWORD(m_names.size())};
  if (m_failure == 0 &&
      ::pwrite(m_file.Descriptor(), &header, sizeof header, 0) != ssize_t(sizeof header))
    Failed(win::ErrnoToWin32(errno ? errno : ENOSPC), __LINE__);
  if (m_failure == 0 && !m_file.Finish()) Failed(win::ErrnoToWin32(errno), __LINE__);
  if (m_failure == 0) return TRUE;
  m_file.Discard();
  return FailWith(m_failure, m_failureLine);
}

BOOL ResourceArchiveWriter::Commit() {
  // A failed Finish has shown its box already.
  if (!m_finished && !Finish()) return FALSE;
  if (m_failure != 0) return FALSE;
  if (!m_file.Replace()) {
    Failed(win::ErrnoToWin32(errno), __LINE__);
    return FailWith(m_failure, m_failureLine);
  }
  return TRUE;
}
