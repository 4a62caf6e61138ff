#pragma once
// One entry of the object map: the kind of the object and the object itself, which the entry
// owns for the Mob. An entry keeps its address from insertion to removal (the object tree keeps
// pointers to entries), also when the object's ID is changed.
#include <memory>

#include "mob/ObjectKind.h"
#include "services/ObjectParser.h"

class WorldObject;
class MobObject;
class MobUnit;
class MobLever;
class MobTrap;
class MobFlame;
class MobLight;
class MobSound;
class MobParticleSource;

// The base of the eight kind classes: the block primitives and a virtual destructor, so that an
// entry can destroy whatever kind it holds. What an object does is chosen by its kind.
class KindObject : public ObjectParser {
 public:
  KindObject() = default;
  virtual ~KindObject();
  KindObject(const KindObject&) = delete;
  KindObject& operator=(const KindObject&) = delete;
};

struct ObjectEntry {
  DWORD kind = 0;
  std::unique_ptr<KindObject> object;

  KindObject* Get() const { return object.get(); }
  // The object as its own class; null when the entry holds another kind.
  MobObject* AsObject() const;
  MobUnit* AsUnit() const;
  MobLever* AsLever() const;
  MobTrap* AsTrap() const;
  MobFlame* AsFlame() const;
  MobLight* AsLight() const;
  MobSound* AsSound() const;
  MobParticleSource* AsParticleSource() const;
  // The WorldObject of a unit, plain object, lever, trap or flame; null for the other kinds.
  WorldObject* GetWorldObject() const;
  // The object's ID: its WorldObject's, or the marker kind's own; 0 for an unknown kind.
  DWORD GetId() const;
};

// The WorldObject of a unit, plain object, lever, trap or flame; none for lights, sounds,
// particle sources and unrecognised kinds.
WorldObject* GetWorldObjectOfEntry(DWORD kind, KindObject* object);
