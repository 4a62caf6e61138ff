/*
 * Tries the installed locale first and a compiled copy second, judging each by how a number is
 * really printed, not just by setlocale succeeding.
 */
#include "tests/support/CommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

bool DecimalIsComma() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 2.5);
  return std::strcmp(buf, "2,5") == 0;
}

bool Try() { return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && DecimalIsComma(); }

// Compiled once per test program.
const std::string& CompiledLocales() {
  static const std::string dir = [] {
    const std::string d = TempDir();
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + d + "/de_DE.UTF-8' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? d : std::string();
  }();
  return dir;
}

}  // namespace

CommaLocale::CommaLocale() {
  if (Try()) {
    m_active = true;
    return;
  }
  const std::string& dir = CompiledLocales();
  if (dir.empty()) {
    m_why =
        "no comma-decimal locale: de_DE.UTF-8 is missing and localedef (package locales) failed";
    return;
  }
  // Must precede the second Try(), because setlocale searches this folder; the variable stays set
  // after the guard is gone.
  setenv("LOCPATH", dir.c_str(), 1);
  m_active = Try();
  if (!m_active) m_why = "de_DE.UTF-8 compiled but setlocale refused it";
}

// Needed for an inactive guard too, since Try() may have switched the locale before its comma
// check failed.
CommaLocale::~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace lwtest
