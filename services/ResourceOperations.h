#pragma once
// The resource archive writer. Each listed file becomes one entry named exactly as listed (names
// are opened as given, so relative names resolve against the working directory).
#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "services/ResourceFormat.h"

// Writes the archive at path: header, the members' data in list order, the table in slot order,
// the names. The archive is written to a new file beside path and renamed over it only when every
// write and the close succeeded, so a failure never leaves a partial archive under that name.
// Any failure shows the system error box and returns FALSE.
BOOL BuildResourceArchive(const CString& path, const CStringArray& names);

// Lays entries (in list order, each naming its bytes in names) into a table of count slots: an
// entry takes the slot of its bucket when free, otherwise the highest free slot, linked from the
// last slot of the chain that starts at its bucket.
void PlaceResourceEntries(const ResourceEntry* entries, ResourceEntry* table, DWORD count,
                          const char* names);
