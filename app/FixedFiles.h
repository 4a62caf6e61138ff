#pragma once
// The editor's files at fixed places; "c:\" names land in the per-user private folder. The
// level script's text file is named by ScriptFileName (mob/MobScript.h), which the object set's
// script import uses too.
#include "mob/MobScript.h"
#include "platform/win/CString.h"

// The copy buffer of Copy object and Paste object.
inline constexpr const char* kCopyBufferFile = "c:\\copyobjtmpfile001.mobj";
