#pragma once
// The plainest durable replacement of a file, the baseline of the saves: the bytes written
// beside the target, made durable and renamed over it.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace bench {

inline bool PlainReplace(const std::string& target, const void* data, std::size_t size) {
  const std::string temporary = target + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && ::write(fd, data, size) == ssize_t(size);
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  return ok && ::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace bench
