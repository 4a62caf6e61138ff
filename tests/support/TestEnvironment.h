#pragma once
#include <string>

#include "platform/win/MessageBox.h"

namespace lwtest {

// Points the registry store and the per-user folder at a fresh temporary folder and installs a
// message-box recorder that lives for the whole program, so no test can ever open a real box.
void PrepareEnvironment(const char* argv0);

// The program-wide recorder; tests Clear() it before they start.
win::MessageBoxRecorder& Boxes();

// A fresh temporary folder, removed when the program ends.
std::string TempDir();

}  // namespace lwtest
