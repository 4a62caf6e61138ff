#include "mob/WorldObject.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "mob/BlockIo.h"

using namespace mobio;

WorldObject::WorldObject() : bounds(std::make_unique<CConvexVolume>()) {}
WorldObject::~WorldObject() = default;

void WorldObject::Read(const BYTE** cursor, const BYTE* end) {
  ReadStringList(cursor, end, 0xB00D, bones);
  ReadByte(cursor, end, 0xB011, player);
  ReadU32(cursor, end, 0xB002, id);
  ReadU32(cursor, end, 0xB003, type);
  ReadString(cursor, end, 0xB004, globalVariable);
  ReadString(cursor, end, 0xB006, model);
  ReadString(cursor, end, 0xB00E, name2);
  ReadString(cursor, end, 0xB007, texture1);
  ReadString(cursor, end, 0xB008, texture2);
  ReadString(cursor, end, 0xB00F, fieldB00F);
  ReadVector(cursor, end, 0xB009, position);
  ReadQuaternion(cursor, end, 0xB00A, rotation);
  ReadByte(cursor, end, 0xB013, fieldB013);
  ReadByte(cursor, end, 0xB014, fieldB014);
  ReadU32(cursor, end, 0xB012, fieldB012);
  ReadString(cursor, end, 0xB016, quest);
  // One header covers three floats in the order grace, strength, tall, which Write puts out as a
  // vector. The figure calls take strength first, so the two orders must not be mixed up.
  CheckBlock(cursor, end, 0xB00C);
  ReadRawFloat(cursor, end, grace);
  ReadRawFloat(cursor, end, strength);
  ReadRawFloat(cursor, end, tall);
  model.MakeLower();
  texture1.MakeLower();
  texture2.MakeLower();
}

void WorldObject::Write(BYTE** cursor) const {
  WriteStringList(cursor, 0xB00D, bones);
  WriteByte(cursor, 0xB011, player);
  WriteU32(cursor, 0xB002, id);
  WriteU32(cursor, 0xB003, type);
  WriteString(cursor, 0xB004, globalVariable);
  WriteString(cursor, 0xB006, model);
  WriteString(cursor, 0xB00E, name2);
  WriteString(cursor, 0xB007, texture1);
  WriteString(cursor, 0xB008, texture2);
  WriteString(cursor, 0xB00F, fieldB00F);
  WriteVector(cursor, 0xB009, position.x, position.y, position.z);
  WriteQuaternion(cursor, 0xB00A, rotation);
  WriteByte(cursor, 0xB013, fieldB013);
  WriteByte(cursor, 0xB014, fieldB014);
  WriteU32(cursor, 0xB012, fieldB012);
  WriteString(cursor, 0xB016, quest);
  WriteVector(cursor, 0xB00C, grace, strength, tall);
}

std::uint64_t WorldObject::GetSize() const {
  std::uint64_t size = 195;
  for (const CString& bone : bones) size += kHeader + TextLength(bone);
  for (const CString* s :
       {&globalVariable, &model, &name2, &texture1, &texture2, &fieldB00F, &quest})
    size += TextLength(*s);
  return size;
}

void WorldObject::FormatStatus(char* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  std::snprintf(buffer, size, "<%s  ID=%d> <X=%.2f Y=%.2f Z=%.2f Height=%.2f>",
                globalVariable.GetString(), int(id), double(position.x), double(position.y),
                double(position.z), double(groundHeight));
}

int WorldObject::BuildFigure(const Model* modelData, IDirect3DDevice9* device) {
  parts.clear();
  if (modelData == nullptr) return 1;
  auto build = [&](const std::string& name) {
    const std::span<const BYTE> fig = modelData->GetFigureData(name);
    // Guards the 4-byte copy below; a name with an empty span ends here too and gives no part.
    if (fig.size() < 4) return;
    std::uint32_t magic;
    std::memcpy(&magic, fig.data(), 4);
    if (magic != kFigureMagic) return;
    // A part whose figure does not parse is kept, empty and never ready, so that it still
    // passes its offset on to its children.
    auto part = std::make_unique<CFigure>();
    const BYTE* cursor = fig.data();
    part->Parse(cursor, fig.size(), strength, grace, tall);
    // A part without offsets of its own stands at its parent's place: its offset stays zero.
    const std::span<const BYTE> offsets = modelData->GetOffsetData(name);
    const BYTE* offsetCursor = offsets.data();
    if (offsetCursor != nullptr)
      part->BlendVector(offsetCursor, offsets.size(), strength, grace, tall);
    part->SetPartName(name);
    part->CreateBoundsBox();
    part->Prepare(device);
    parts.push_back(std::move(part));
  };
  // A list holding only "hr" still counts as a list and gives no parts, not the whole table.
  if (!bones.IsEmpty()) {
    for (const CString& bone : bones)
      if (bone.str() != "hr") build(bone.str());
  } else {
    for (const ModelPartLink& row : modelData->GetPartTable()) build(row.part);
  }
  // Needs the complete set of parts and runs once per build: it adds to the offsets, so a second
  // run would add the parents again.
  LinkParts(modelData->GetPartTable());
  return 1;
}

int WorldObject::LinkParts(const std::vector<ModelPartLink>& table) {
  // The parents each part name has in the table, in table order, and the first part of each
  // name: a bone list may name thousands of parts, and looking each parent up by walking the
  // parts again would take the square of their number.
  std::unordered_map<std::string, std::vector<const std::string*>> parents;
  for (const ModelPartLink& row : table) parents[row.part].push_back(&row.parent);
  std::unordered_map<std::string, const CFigure*> first;
  // emplace keeps the earlier entry, so of two parts with one name the first counts, as in
  // GetPartOffset.
  for (const std::unique_ptr<CFigure>& part : parts) first.emplace(part->GetPartName(), part.get());
  // Offsets change as the loop goes, so a parent placed before its child passes on its own total.
  // A chain with z offsets 1, 0.5 and 0.2, root first, ends at 1, 1.5 and 1.7; with the last two
  // swapped, the 0.2 part would reach only 0.7.
  for (const std::unique_ptr<CFigure>& part : parts) {
    const auto rows = parents.find(part->GetPartName());
    if (rows == parents.end()) continue;
    for (const std::string* parentName : rows->second) {
      // The parent's offset as it stands now, as GetPartOffset gives it.
      const auto found = first.find(*parentName);
      const D3DXVECTOR3 parent =
          found == first.end() ? D3DXVECTOR3(0, 0, 0) : found->second->GetOffset();
      const D3DXVECTOR3& own = part->GetOffset();
      part->SetOffset(D3DXVECTOR3(own.x + parent.x, own.y + parent.y, own.z + parent.z));
    }
  }
  return 1;
}

D3DXVECTOR3 WorldObject::GetPartOffset(const std::string& name) const {
  for (const std::unique_ptr<CFigure>& part : parts)
    if (part->GetPartName() == name) return part->GetOffset();
  return D3DXVECTOR3(0, 0, 0);
}

// The sum goes on top of the current legHeight, so it is right only when that starts at 0. Box
// tops of 0.5 for "ll1" and 0.75 for "bd" give 1.25, and a "bd02" part makes it 2.45.
void WorldObject::ComputeLegHeight() {
  for (const std::unique_ptr<CFigure>& part : parts) {
    const std::string name = part->GetPartName();
    if (name == "ll1" || name == "ll2" || name == "ll3" || name == "bd")
      legHeight += part->GetBoxMax().z;
    else if (name == "bd02")
      legHeight += 1.2f;
  }
}
