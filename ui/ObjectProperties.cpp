#include "ui/ObjectProperties.h"

#include "mob/MobObjects.h"
#include "mob/ObjectEntry.h"
#include "mob/WorldObject.h"
#include "services/NumberText.h"

namespace {

using Row = PropertyRow;

// Appends behind whatever the caller has put in, so a kind's own rows come first. The reference is
// mutable because the rows keep the addresses of the fields for later writing.
void AddWorldRows(std::vector<Row>& rows, WorldObject& w) {
  const Row world[] = {
      {"Global Variable", Row::kString, &w.globalVariable},
      {"Name2", Row::kString, &w.name2},
      {"Model 3D", Row::kString, &w.model},
      {"Texture1", Row::kString, &w.texture1},
      {"Texture2", Row::kString, &w.texture2},
      {"Quest", Row::kString, &w.quest},
      {"ID", Row::kInt, &w.id},
      {"Player", Row::kByte, &w.player},
      {"Type", Row::kInt, &w.type},
      {"Strength", Row::kFloat, &w.strength},
      {"Grace", Row::kFloat, &w.grace},
      {"Tall", Row::kFloat, &w.tall},
      {"X", Row::kFloat, &w.position.x},
      {"Y", Row::kFloat, &w.position.y},
      {"Z", Row::kFloat, &w.position.z},
  };
  rows.insert(rows.end(), std::begin(world), std::end(world));
}

}  // namespace

CString PropertyRow::GetText() const {
  switch (type) {
    case kString:
      return *static_cast<CString*>(field);
    case kInt:
      return IntToString(static_cast<int>(*static_cast<DWORD*>(field)));
    case kByte:
      return IntToString(*static_cast<BYTE*>(field));
    case kFloat:
      return FloatToText(*static_cast<float*>(field));
    case kFirstOfList:
    case kFirstOrNone: {
      const auto* list = static_cast<CStringArray*>(field);
      return list->IsEmpty() ? CString() : list->GetAt(0);
    }
  }
  return CString();
}

void PropertyRow::SetText(const CString& text) const {
  switch (type) {
    case kString:
      *static_cast<CString*>(field) = text;
      break;
    case kInt:
      *static_cast<DWORD*>(field) = static_cast<DWORD>(TextToInt(text));
      break;
    case kByte:
      *static_cast<BYTE*>(field) = static_cast<BYTE>(TextToInt(text) & 0xFF);
      break;
    case kFloat:
      *static_cast<float*>(field) = TextToFloat(text);
      break;
    case kFirstOfList:
    case kFirstOrNone: {
      auto* list = static_cast<CStringArray*>(field);
      if (list->IsEmpty()) {
        if (!text.IsEmpty()) list->Add(text);
      } else if (text.IsEmpty() && type == kFirstOrNone) {
        list->RemoveAt(0);
      } else {
        list->SetAt(0, text);
      }
      break;
    }
  }
}

// The number and order of the rows depend on the kind alone, not on the object's values.
// CObjectTreeBar::ApplyRows needs this, as it builds the rows anew and pairs them with the list's
// lines by index.
std::vector<PropertyRow> PropertyRowsOf(const ObjectEntry& entry) {
  std::vector<Row> rows;
  switch (entry.kind) {
    case kKindObject:
      AddWorldRows(rows, entry.AsObject()->world);
      break;
    case kKindUnit: {
      MobUnit& u = *entry.AsUnit();
      rows.push_back({"Prototype name", Row::kString, &u.prototypeName});
      rows.push_back({"Quest item", Row::kFirstOrNone, &u.lists[4]});
      AddWorldRows(rows, u.world);
      break;
    }
    case kKindTrap: {
      MobTrap& t = *entry.AsTrap();
      rows.push_back({"Magic", Row::kString, &t.magic});
      AddWorldRows(rows, t.world);
      break;
    }
    case kKindFlame: {
      MobFlame& f = *entry.AsFlame();
      // The offset labels differ from the plain X and Y of the world rows, so an edit here is not
      // taken for a move of the flame and leaves the camera alone.
      const Row own[] = {{"Flame sound", Row::kString, &f.sound},
                         {"Flame size", Row::kFloat, &f.size},
                         {"Offset X", Row::kFloat, &f.offset.x},
                         {"Offset Y", Row::kFloat, &f.offset.y},
                         {"Offset Z", Row::kFloat, &f.offset.z}};
      rows.assign(std::begin(own), std::end(own));
      AddWorldRows(rows, f.world);
      break;
    }
    case kKindLever: {
      MobLever& l = *entry.AsLever();
      const Row own[] = {{"As Open", Row::kInt, &l.asOpen},  {"Key", Row::kInt, &l.key},
                         {"Sleight", Row::kInt, &l.sleight}, {"0200", Row::kByte, &l.field0002},
                         {"0300", Row::kByte, &l.field0003}, {"0400", Row::kByte, &l.field0004},
                         {"0700", Row::kByte, &l.field0007}, {"0800", Row::kByte, &l.field0008}};
      rows.assign(std::begin(own), std::end(own));
      AddWorldRows(rows, l.world);
      break;
    }
    // This kind and the two after it get no world rows, so they list their own ID and position.
    // The labels are spelled as in AddWorldRows because the edit handler recognises rows by label.
    case kKindLight: {
      MobLight& l = *entry.AsLight();
      rows = {{"Name", Row::kString, &l.name},      {"ID", Row::kInt, &l.id},
              {"0600", Row::kByte, &l.fieldAA06},   {"Light size", Row::kFloat, &l.size},
              {"Red color", Row::kFloat, &l.red},   {"Green color", Row::kFloat, &l.green},
              {"Blue color", Row::kFloat, &l.blue}, {"X", Row::kFloat, &l.position.x},
              {"Y", Row::kFloat, &l.position.y},    {"Z", Row::kFloat, &l.position.z}};
      break;
    }
    case kKindSound: {
      MobSound& s = *entry.AsSound();
      // The path row reads element 0 of the list, so a sound needs at least one path before its
      // rows are turned into text.
      rows = {{"Name", Row::kString, &s.name},    {"Sound path", Row::kFirstOfList, &s.paths},
              {"ID", Row::kInt, &s.id},           {"0400", Row::kInt, &s.fieldCC04},
              {"0600", Row::kInt, &s.fieldCC06},  {"0700", Row::kInt, &s.fieldCC07},
              {"0B00", Row::kInt, &s.fieldCC0B},  {"0D00", Row::kByte, &s.fieldCC0D},
              {"0E00", Row::kByte, &s.fieldCC0E}, {"X", Row::kFloat, &s.position.x},
              {"Y", Row::kFloat, &s.position.y},  {"Z", Row::kFloat, &s.position.z}};
      break;
    }
    case kKindParticleSource: {
      MobParticleSource& p = *entry.AsParticleSource();
      rows = {{"Name", Row::kString, &p.name},   {"ID", Row::kInt, &p.id},
              {"0600", Row::kInt, &p.fieldDD06}, {"0700", Row::kFloat, &p.fieldDD07},
              {"X", Row::kFloat, &p.position.x}, {"Y", Row::kFloat, &p.position.y},
              {"Z", Row::kFloat, &p.position.z}};
      break;
    }
    default:
      break;
  }
  return rows;
}

// Must name the row whose field TreeTextOf returns: when that row is edited, the tree bar copies
// its new text to the tree item.
const char* TreeTextLabel(DWORD kind) {
  switch (kind) {
    case kKindLight:
    case kKindSound:
    case kKindParticleSource:
      return "Name";
    case kKindUnit:
      return "Prototype name";
    default:
      return "Global Variable";
  }
}

CString TreeTextOf(const ObjectEntry& entry) {
  switch (entry.kind) {
    case kKindUnit:
      return entry.AsUnit()->GetPrototypeName();
    case kKindLight:
      return entry.AsLight()->GetName();
    case kKindSound:
      return entry.AsSound()->GetName();
    case kKindParticleSource:
      return entry.AsParticleSource()->GetName();
    default: {
      const WorldObject* world = entry.GetWorldObject();
      return world ? world->GetGlobalVar() : CString();
    }
  }
}

// The result indexes CObjectTreeBar::m_roots, so the numbers follow the order of kCategories.
// AddObject leaves out an object whose kind gives -1.
int CategoryOf(DWORD kind) {
  switch (kind) {
    case kKindUnit:
      return 0;
    case kKindObject:
      return 1;
    case kKindLever:
      return 2;
    case kKindTrap:
      return 3;
    case kKindFlame:
      return 4;
    case kKindLight:
    case kKindSound:
    case kKindParticleSource:
      return 5;
    default:
      return -1;
  }
}
