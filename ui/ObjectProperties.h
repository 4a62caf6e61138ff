#pragma once
// The rows of the property list for each object kind: a label and the field it shows, in the
// list's order. One table serves both filling the list and writing it back, so the two always
// agree on which row is which field.
#include <vector>

#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"

struct ObjectEntry;
class WorldObject;

struct PropertyRow {
  enum Type { kString, kInt, kByte, kFloat, kFirstOfList, kFirstOrNone };

  const char* label;
  Type type;
  void* field;  // CString, DWORD, BYTE, float, or (the list kinds) CStringArray

  // The value's text: "%d" for numbers and bytes, "%.3f" for floats, strings as they are, and
  // the first element of a list, an empty text for an empty list.
  CString GetText() const;
  // Parses and stores the text: numbers through TextToInt (a byte keeps its low 8 bits), floats
  // through TextToFloat. A list row's text replaces element 0, or becomes it in an empty list.
  // An empty text leaves an empty list empty; otherwise a kFirstOfList row stores it as element
  // 0 and a kFirstOrNone row removes element 0. The other elements stay.
  void SetText(const CString& text) const;
};

// The rows of an entry: the kind's own rows, then for the WorldObject kinds the fifteen rows of
// the WorldObject. Empty for an unrecognised kind.
std::vector<PropertyRow> PropertyRowsOf(const ObjectEntry& entry);

// The label of the row that the object's tree item shows: "Name" for lights, sounds and
// particle sources, "Prototype name" for units, "Global Variable" for the other kinds.
const char* TreeTextLabel(DWORD kind);
// The text of the object's tree item.
CString TreeTextOf(const ObjectEntry& entry);
// The index of the category root of a kind (CObjectTreeBar::kCategories), -1 for none.
int CategoryOf(DWORD kind);
