#pragma once
#include <string>

namespace lwtest {

// Switches LC_NUMERIC to a locale whose decimal separator is ',' (de_DE.UTF-8, compiled into a
// temporary folder with localedef when the system has not got it) for the guard's lifetime, and
// back to "C" afterwards. Active() is false, with the reason in Why(), when none can be had.
class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool Active() const { return m_active; }
  const std::string& Why() const { return m_why; }

 private:
  bool m_active = false;
  std::string m_why;
};

}  // namespace lwtest
