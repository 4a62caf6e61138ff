#pragma once
#include <string>

#include "platform/win/MessageBox.h"

namespace lwtest {

// Points the registry store, the per-user folder, HOME and the XDG folders at a fresh temporary
// folder, removed when the program ends, and installs a message-box recorder that lives for the
// whole program, so no test can ever open a real box or write into the user's home.
void PrepareEnvironment(const char* argv0);

// The program-wide recorder; tests Clear() it before they start.
win::MessageBoxRecorder& Boxes();

// A fresh folder inside that one.
std::string TempDir();

}  // namespace lwtest

// AddressSanitizer keeps its shadow memory in the address space, so a test that runs under an
// address-space limit cannot run in such a build: it is skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define LW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LW_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef LW_ADDRESS_SANITIZER
#define LW_SKIP_UNDER_AN_ADDRESS_LIMIT() \
  GTEST_SKIP() << "the sanitizer's shadow memory does not live under an address-space limit"
#else
#define LW_SKIP_UNDER_AN_ADDRESS_LIMIT() static_cast<void>(0)
#endif
