#pragma once
// Table entries for a map's sector files, side x side of them, named as the map saving names
// them. Their names differ only in their digits, so they share few hash buckets: the case where
// nearly every entry collides. Each entry's data offset is distinct and never 0.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "services/ResourceFormat.h"

namespace lwtest {

inline std::vector<ResourceEntry> CollidingSectorEntries(int side, std::string& names) {
  names.clear();
  std::vector<ResourceEntry> entries;
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) {
      char name[32];
      std::snprintf(name, sizeof name, "land%03d%03d.sec", x, y);
      ResourceEntry e{};
      e.dataOffset = DWORD(16 + entries.size());
      e.nameOffset = DWORD(names.size());
      e.nameLength = WORD(std::strlen(name));
      names += name;
      entries.push_back(e);
    }
  }
  return entries;
}

}  // namespace lwtest
