#pragma once
// A file that lives in memory only (memfd_create), named by its /proc/self/fd path, for fuzz
// targets whose reader takes a file: each input is written into it in place, so no run touches
// the disk or leaves anything behind.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzing {

class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : m_fd(memfd_create(name, MFD_CLOEXEC)) {
    if (m_fd < 0) std::abort();
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
  }
  ~MemoryFile() { close(m_fd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The file now holds exactly these bytes.
  void Set(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(m_fd, static_cast<off_t>(size)) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& Path() const { return m_path; }

 private:
  int m_fd;
  std::string m_path;
};

}  // namespace fuzzing
