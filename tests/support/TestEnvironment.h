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
