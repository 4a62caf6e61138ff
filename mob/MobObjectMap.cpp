// The object map: objects made from blocks, their IDs, removal and single-object files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "mob/BlockIo.h"
#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "platform/win/ReplaceFile.h"
#include "render/TerrainHeights.h"
#include "services/Error.h"
#include "services/IndexesResource.h"

namespace {

// A block starts with two 4-byte values, so at least 8 bytes must be there before the kind is
// read. The object section's header has the same size.
constexpr DWORD kBlockHeader = 8;

// Calls f with the object as its own class; false for an unknown kind.
template <class F>
bool VisitKind(DWORD kind, KindObject& object, F&& f) {
  // The casts are unchecked, so kind must be the one the object was created with. ObjectEntry
  // keeps the two together for that reason.
  switch (kind) {
    case kKindObject:
      f(static_cast<MobObject&>(object));
      return true;
    case kKindUnit:
      f(static_cast<MobUnit&>(object));
      return true;
    case kKindLever:
      f(static_cast<MobLever&>(object));
      return true;
    case kKindTrap:
      f(static_cast<MobTrap&>(object));
      return true;
    case kKindFlame:
      f(static_cast<MobFlame&>(object));
      return true;
    case kKindLight:
      f(static_cast<MobLight&>(object));
      return true;
    case kKindSound:
      f(static_cast<MobSound&>(object));
      return true;
    case kKindParticleSource:
      f(static_cast<MobParticleSource&>(object));
      return true;
    default:
      return false;
  }
}

// An entry without an object gives false, the same as an unknown kind.
template <class F>
bool VisitKind(const ObjectEntry& entry, F&& f) {
  return entry.object && VisitKind(entry.kind, *entry.object, std::forward<F>(f));
}

// The kinds here must match those in VisitKind and IdField. MakeObject dereferences the result of
// IdField, so a kind created here but not known there would crash.
std::unique_ptr<KindObject> CreateKind(DWORD kind) {
  switch (kind) {
    case kKindObject:
      return std::make_unique<MobObject>();
    case kKindUnit:
      return std::make_unique<MobUnit>();
    case kKindLever:
      return std::make_unique<MobLever>();
    case kKindTrap:
      return std::make_unique<MobTrap>();
    case kKindFlame:
      return std::make_unique<MobFlame>();
    case kKindLight:
      return std::make_unique<MobLight>();
    case kKindSound:
      return std::make_unique<MobSound>();
    case kKindParticleSource:
      return std::make_unique<MobParticleSource>();
    default:
      return nullptr;
  }
}

// Returns the address of the ID inside the object, so callers can change it in place as well as
// read it.
DWORD* IdField(DWORD kind, KindObject& object) {
  if (WorldObject* world = GetWorldObjectOfEntry(kind, &object)) return &world->id;
  switch (kind) {
    case kKindLight:
      return &static_cast<MobLight&>(object).id;
    case kKindSound:
      return &static_cast<MobSound&>(object).id;
    case kKindParticleSource:
      return &static_cast<MobParticleSource&>(object).id;
    default:
      return nullptr;
  }
}

// A block too large for its 32-bit length word cannot be written: the box names the object.
bool BlockFits(DWORD id, std::uint64_t size) {
  if (mobio::FitsLengthWord(size)) return true;
  Error("Object too large to save, ID", std::to_string(id).c_str());
  return false;
}

}  // namespace

ObjectEntry* Mob::AddObjectFromBlock(const BYTE* data, std::size_t available,
                                     const D3DXVECTOR3* pastePoint) {
  // Device and archives are fetched on first need and then kept; one that was null is asked for
  // again on the next call.
  if (m_host != nullptr && m_device == nullptr) m_device = m_host->GetDevice();
  if (m_host != nullptr && m_figures == nullptr) m_figures = m_host->GetFiguresArchive();
  if (m_host != nullptr && m_texturesArchive == nullptr)
    m_texturesArchive = m_host->GetTexturesArchive();
  if (data == nullptr || available < kBlockHeader) {
    Error("Not correct object");
    return nullptr;
  }
  // Emptying the list lets a missing model be reported again for each newly added block.
  m_warnedModels.clear();
  try {
    ObjectEntry* entry = MakeObject(data, available, pastePoint);
    if (entry != nullptr) m_modified = true;
    return entry;
  } catch (const Error&) {
    return nullptr;  // the block error's box is shown; nothing is added
  }
}

// Builds the object completely before it enters the map. If Read throws, the unique_ptr frees the
// half-read object and the map is unchanged.
ObjectEntry* Mob::MakeObject(const BYTE* data, std::size_t available,
                             const D3DXVECTOR3* pastePoint) {
  DWORD kind;
  std::memcpy(&kind, data, 4);
  std::unique_ptr<KindObject> object = CreateKind(kind);
  if (!object) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%X", kind);
    Warning("Не зарегестрированный объект: ", text);
    return nullptr;
  }
  // The cursor starts at the block's beginning again, so Read sees the kind and the rest of the
  // header too.
  const BYTE* cursor = data;
  const BYTE* end = data + available;
  VisitKind(kind, *object, [&](auto& typed) { typed.Read(&cursor, end); });
  if (WorldObject* world = GetWorldObjectOfEntry(kind, object.get()))
    PrepareWorldObject(kind, *object, *world, pastePoint);
  else
    PrepareMarker(kind, *object, pastePoint);

  // Read only now, because the preparation above may have replaced the ID from the block, and
  // before the object is moved into the map.
  const DWORD id = *IdField(kind, *object);
  auto [it, inserted] = m_objects.emplace(id, ObjectEntry{kind, std::move(object)});
  (void)inserted;  // SettleId gave a free key
  ObjectEntry* entry = &it->second;
  // Only a pasted object is announced to the tree here; without a paste point the tree is left
  // alone.
  if (pastePoint != nullptr && m_host != nullptr) {
    m_host->AddTreeObject(entry);
    m_host->SortTreeCategories();
    m_host->SelectTreeObject(entry);
  }
  return entry;
}

// Keeps a free ID and replaces a taken one. With IDs 5 and 9 present and 9 the highest, a second 5
// becomes 10, and the next duplicate starts its search at 11. The caller must add the object under
// the returned ID, since the search mark already counts it as taken.
DWORD Mob::SettleId(DWORD id) {
  if (m_objects.count(id) != 0) {
    id = std::max(m_highestId + 1, m_takenAboveHighest);
    while (m_objects.count(id) != 0) ++id;
    // The keys passed over and this ID, which the object is added under, are all taken.
    m_takenAboveHighest = id + 1;
  }
  // IDs from kFirstGameId up do not raise the highest, so one such object does not push new IDs
  // into that range.
  if (m_highestId < id && id < kFirstGameId) m_highestId = id;
  return id;
}

// Gives a light, sound or particle source its final ID, its place and its marker figure. The
// default case can only be a particle source, as CreateKind makes no other kind that arrives here.
void Mob::PrepareMarker(DWORD kind, KindObject& object, const D3DXVECTOR3* pastePoint) {
  DWORD& id = *IdField(kind, object);
  id = SettleId(id);
  D3DXVECTOR3* position = nullptr;
  CFigure* marker = nullptr;
  const char* figureName = nullptr;
  MobLight* light = nullptr;
  switch (kind) {
    case kKindLight:
      light = &static_cast<MobLight&>(object);
      position = &light->position;
      marker = light->marker.get();
      figureName = "initqu52item.fig";
      break;
    case kKindSound: {
      auto& sound = static_cast<MobSound&>(object);
      position = &sound.position;
      marker = sound.marker.get();
      figureName = "initqu71item.fig";
      break;
    }
    default: {
      auto& source = static_cast<MobParticleSource&>(object);
      position = &source.position;
      marker = source.marker.get();
      figureName = "ingm6arrow.fig";
      break;
    }
  }
  if (pastePoint != nullptr) {
    position->x = pastePoint->x;
    position->y = pastePoint->y;
    if (light) light->UpdateLight();
  }
  auto cached = m_markerFigures.find(figureName);
  // The figure's bytes are read once and parsed anew for each marker. A failed read is stored as
  // an empty vector so it is not repeated, but while the archive is closed nothing is stored and a
  // later object tries again.
  if (cached == m_markerFigures.end() && m_figures != nullptr && m_figures->IsOpened()) {
    std::unique_ptr<BYTE[]> figure;
    DWORD size = 0;
    std::vector<BYTE> bytes;
    if (m_figures->Read(figureName, figure, size)) bytes.assign(figure.get(), figure.get() + size);
    cached = m_markerFigures.emplace(figureName, std::move(bytes)).first;
  }
  if (cached != m_markerFigures.end() && !cached->second.empty()) {
    const BYTE* cursor = cached->second.data();
    // If the figure does not parse, the object is still added, only without a prepared marker.
    if (marker->Parse(cursor, cached->second.size(), 0, 0, 0)) {
      marker->CreateBoundsBox();
      marker->Prepare(m_device);
    }
  }
  if (light) light->UpdateLight();
}

// Places the object, settles its ID and then builds its figure. The bounds are taken from the
// parts, so they must follow BuildFigure.
void Mob::PrepareWorldObject(DWORD kind, KindObject& object, WorldObject& world,
                             const D3DXVECTOR3* pastePoint) {
  if (pastePoint != nullptr) {
    world.position.x = pastePoint->x;
    world.position.y = pastePoint->y;
    // The point's z is the ground height, kept apart from position.z, which stays as the block had
    // it.
    world.groundHeight = pastePoint->z;
    if (kind == kKindUnit) {
      UnitLogic& logic = GetCurrentLogic(static_cast<MobUnit&>(object));
      // A pasted guard must watch its new place; otherwise its circle would stay around the spot
      // it was copied from.
      if (logic.type == kPatrolGuard) logic.guardPosition = world.position;
    }
  } else {
    TerrainHeights* ground = m_host ? m_host->GetGroundHeights() : nullptr;
    world.groundHeight = ground ? ground->GetHeightAt(world.position.x, world.position.y) : 0.0f;
  }
  world.id = SettleId(world.id);
  // Traps end here with a position and an ID but no texture or model, which fits DrawnObject
  // leaving them out.
  if (kind == kKindTrap) return;
  LoadTexture(world.texture1);
  // An object whose model cannot be had keeps its place in the set, without parts.
  Model* model = GetModel(world.model);
  if (model == nullptr) WarnMissingModel(world.model);
  world.BuildFigure(model, m_device);
  world.bounds->SetFromParts(world.parts);
  if (kind == kKindUnit) world.ComputeLegHeight();
}

// Warns once per name until the list is emptied. Names are compared in lower case, so "Tree" and
// "tree" count as one.
void Mob::WarnMissingModel(const CString& name) {
  const std::string key = CString(name).MakeLower().str();
  for (const std::string& warned : m_warnedModels)
    if (warned == key) return;
  m_warnedModels.push_back(key);
  Warning("Can't load model", key.c_str());
}

ObjectEntry* Mob::GetEntry(DWORD id) {
  const auto it = m_objects.find(id);
  return it == m_objects.end() ? nullptr : &it->second;
}

// Erasing destroys the entry, so pointers from GetEntry to it are dead afterwards. The host is not
// told here.
BOOL Mob::DeleteObject(DWORD id) {
  if (m_objects.erase(id) == 0) return FALSE;
  // A key has become free, so the search mark no longer holds. The highest ID is not lowered:
  // after deleting 10 as the highest, the next search still starts at 11.
  m_takenAboveHighest = 0;
  m_modified = true;
  return TRUE;
}

BOOL Mob::ChangeObjectId(DWORD oldId, DWORD newId) {
  const auto it = m_objects.find(oldId);
  if (it == m_objects.end()) return FALSE;
  if (newId == oldId) return TRUE;
  // Checked before the node is taken out, so a refused change leaves the map as it was.
  if (m_objects.count(newId) != 0) return FALSE;
  // The node keeps its address when its key changes, so the tree's pointers stay good.
  auto node = m_objects.extract(it);
  m_takenAboveHighest = 0;
  node.key() = newId;
  ObjectEntry& entry = m_objects.insert(std::move(node)).position->second;
  // The object carries its own copy of the ID, which must stay equal to its map key.
  if (DWORD* id = IdField(entry.kind, *entry.object)) *id = newId;
  if (m_highestId < newId && newId < kFirstGameId) m_highestId = newId;
  m_modified = true;
  return TRUE;
}

BOOL Mob::BuildObjectBlock(DWORD id, std::vector<BYTE>& block) {
  const ObjectEntry* entry = GetEntry(id);
  if (entry == nullptr) return FALSE;
  std::uint64_t size = 0;
  if (!VisitKind(*entry, [&](const auto& object) { size = object.GetSize(); })) return FALSE;
  if (!BlockFits(id, size)) return FALSE;
  block.resize(std::size_t(size));
  BYTE* cursor = block.data();
  return VisitKind(*entry, [&](const auto& object) { object.WriteTo(&cursor); });
}

BOOL Mob::WriteObject(const CString& path, DWORD id) {
  std::vector<BYTE> block;
  // The block is built before the file is touched, so an unknown ID leaves an existing file alone.
  if (!BuildObjectBlock(id, block)) return FALSE;
  CFileException exception;
  if (!win::ReplaceFileContents(path, block.data(), block.size(), &exception)) {
    Error(exception, "Mob", __LINE__);
    return FALSE;
  }
  return TRUE;
}

BOOL Mob::ObjectSectionSize(std::uint64_t& size) const {
  size = kBlockHeader;
  for (const auto& [id, entry] : m_objects) {
    std::uint64_t block = 0;
    VisitKind(entry, [&](const auto& object) { block = object.GetSize(); });
    if (!BlockFits(id, block)) return FALSE;
    size += block;
  }
  return TRUE;
}

// The buffer must hold the number of bytes ObjectSectionSize reports. Both walk the map through
// VisitKind, so they count and write the same entries.
void Mob::WriteObjectSection(BYTE* cursor, std::size_t size) const {
  const DWORD header[2] = {kObjectsSectionId, DWORD(size)};
  std::memcpy(cursor, header, sizeof header);
  cursor += sizeof header;
  // An entry of an unknown kind writes nothing.
  for (const auto& [id, entry] : m_objects)
    VisitKind(entry, [&](const auto& object) { object.WriteTo(&cursor); });
}

// The behaviour slot is the one chosen in the editing bar and applies to all units alike; without
// a host it is slot 0.
UnitLogic& Mob::GetCurrentLogic(MobUnit& unit) const {
  return unit.GetCurrentLogic(m_host ? m_host->GetPatrolSlot() : 0);
}
