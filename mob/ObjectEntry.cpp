/*
 * Gives typed access to an entry's object. The stored kind alone decides which static cast is
 * made, so kind and object must be set to match. The ID comes from the embedded WorldObject where
 * there is one, otherwise from the marker itself.
 */
#include "mob/ObjectEntry.h"

#include "mob/MobObjects.h"

KindObject::~KindObject() = default;

namespace {
template <class T>
T* As(const ObjectEntry& entry) {
  return entry.kind == T::kKind ? static_cast<T*>(entry.object.get()) : nullptr;
}
}  // namespace

MobObject* ObjectEntry::AsObject() const { return As<MobObject>(*this); }
MobUnit* ObjectEntry::AsUnit() const { return As<MobUnit>(*this); }
MobLever* ObjectEntry::AsLever() const { return As<MobLever>(*this); }
MobTrap* ObjectEntry::AsTrap() const { return As<MobTrap>(*this); }
MobFlame* ObjectEntry::AsFlame() const { return As<MobFlame>(*this); }
MobLight* ObjectEntry::AsLight() const { return As<MobLight>(*this); }
MobSound* ObjectEntry::AsSound() const { return As<MobSound>(*this); }
MobParticleSource* ObjectEntry::AsParticleSource() const { return As<MobParticleSource>(*this); }

WorldObject* ObjectEntry::GetWorldObject() const { return GetWorldObjectOfEntry(kind, Get()); }

DWORD ObjectEntry::GetId() const {
  // An entry without an object gets null from this and from each cast below, and so ends at 0.
  if (const WorldObject* world = GetWorldObject()) return world->id;
  if (const MobLight* light = AsLight()) return light->id;
  if (const MobSound* sound = AsSound()) return sound->id;
  if (const MobParticleSource* source = AsParticleSource()) return source->id;
  return 0;
}

WorldObject* GetWorldObjectOfEntry(DWORD kind, KindObject* object) {
  // Without this test a null object would give the address of a member inside nothing, which
  // callers could take for a real WorldObject.
  if (object == nullptr) return nullptr;
  switch (kind) {
    case kKindTrap:
      return &static_cast<MobTrap*>(object)->world;
    case kKindLever:
      return &static_cast<MobLever*>(object)->world;
    case kKindFlame:
      return &static_cast<MobFlame*>(object)->world;
    case kKindUnit:
      return &static_cast<MobUnit*>(object)->world;
    case kKindObject:
      return &static_cast<MobObject*>(object)->world;
    default:
      return nullptr;
  }
}
