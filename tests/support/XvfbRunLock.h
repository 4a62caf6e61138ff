#pragma once
// xvfb-run -a picks a free display by looking for the servers' lock files, so two runs started at
// once can pick the same display and one server fails to start. The tests run in parallel, so
// every test that starts xvfb-run holds this lock while its run lasts: an exclusive lock on the
// xvfb-run script itself, which creates no file of its own.
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace lwtest {

class XvfbRunLock {
 public:
  explicit XvfbRunLock(const std::string& xvfbRun)
      : m_fd(::open(xvfbRun.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd >= 0) m_locked = ::flock(m_fd, LOCK_EX) == 0;
  }
  ~XvfbRunLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  XvfbRunLock(const XvfbRunLock&) = delete;
  XvfbRunLock& operator=(const XvfbRunLock&) = delete;

  bool IsLocked() const { return m_locked; }

 private:
  int m_fd;
  bool m_locked = false;
};

}  // namespace lwtest
