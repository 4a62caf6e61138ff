#pragma once
// The editor's files at fixed places; "c:\" names land in the per-user private folder.
#include "platform/win/CString.h"

// The copy buffer of Copy object and Paste object.
inline constexpr const char* kCopyBufferFile = "c:\\copyobjtmpfile001.mobj";

// The level script's text file of an object file: "c:\" + the title up to its last '.' (the
// whole title when it has none) + "_script.txt".
CString ScriptFileName(const CString& objectFileTitle);
