#pragma once
// The eight object kinds, each stored as one block: [kind][length][fields]. Read takes the whole
// block (header included) within end and throws the block error at the first field that does not
// match; GetSize is the block's size, counted in 64 bits, which is also its length word; WriteTo
// writes exactly that many bytes at the cursor, for a size whose length word holds it; Write
// sizes an array to the block and writes it; WriteToFile writes the block with one write (throws
// the file exception on a failed write). Both throw CInvalidArgException, and write nothing,
// for a block too large for its length word.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mob/ObjectEntry.h"
#include "mob/UnitLogic.h"
#include "mob/WorldObject.h"
#include "platform/d3d/D3DTypes.h"
#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "render/Figure.h"

class CFile;

// What every kind offers besides its fields.
#define LW_OBJECT_BLOCK_OPERATIONS                 \
  void Read(const BYTE** cursor, const BYTE* end); \
  std::uint64_t GetSize() const;                   \
  void WriteTo(BYTE** cursor) const;               \
  void Write(CByteArray& out) const;               \
  void WriteToFile(CFile& file) const

class MobObject : public KindObject {
 public:
  static constexpr DWORD kKind = kKindObject;
  MobObject();
  ~MobObject() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  WorldObject world;
};

class MobLever : public KindObject {
 public:
  static constexpr DWORD kKind = kKindLever;
  MobLever();
  ~MobLever() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  DWORD asOpen = 0;    // "As Open", first bare value of [0xBBAC0006]
  DWORD key = 0;       // "Key"
  DWORD sleight = 0;   // "Sleight"
  BYTE field0002 = 0;  // [0xBBAC0002] "0200"
  BYTE field0003 = 0;  // [0xBBAC0003] "0300"
  BYTE field0004 = 0;  // [0xBBAC0004] "0400"
  BYTE field0007 = 0;  // [0xBBAC0007] "0700"
  BYTE field0008 = 0;  // [0xBBAC0008] "0800"
  WorldObject world;
};

class MobTrap : public KindObject {
 public:
  static constexpr DWORD kKind = kKindTrap;
  MobTrap();
  ~MobTrap() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  DWORD field0001 = 0;                          // [0xBBAB0001]
  CString magic;                                // "Magic" [0xBBAB0002]
  DWORD field0005 = 0;                          // [0xBBAB0005]
  BYTE leverField0005 = 0;                      // [0xBBAC0005]
  std::vector<std::array<DWORD, 3>> records12;  // [0xBBAB0003], carried unchanged
  std::vector<std::array<DWORD, 2>> records8;   // [0xBBAB0004], carried unchanged
  WorldObject world;                            // never drawn, no model
};

class MobFlame : public KindObject {
 public:
  static constexpr DWORD kKind = kKindFlame;
  MobFlame();
  ~MobFlame() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  D3DXVECTOR3 offset{0, 0, 0};  // "Offset X/Y/Z" [0xBBBF0002]
  float size = 0;               // "Flame size" [0xBBBF0001]
  CString sound;                // "Flame sound" [0xBBBF0003]
  WorldObject world;
};

class MobUnit : public KindObject {
 public:
  static constexpr DWORD kKind = kKindUnit;
  static constexpr int kLogicCount = 5;
  MobUnit();
  ~MobUnit() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  // The record of a slot, the slot clamped into 0 to 4.
  UnitLogic& GetCurrentLogic(int slot);
  const UnitLogic& GetCurrentLogic(int slot) const;

  CString GetPrototypeName() const { return prototypeName; }
  void SetPrototypeName(const CString& name) { prototypeName = name; }

  BYTE field000A = 0;     // [0xBBBB000A]
  CString prototypeName;  // "Prototype name" [0xBBBB0002]
  WorldObject world;
  std::array<std::unique_ptr<UnitLogic>, kLogicCount> logics;  // [0xBBBC0000 blocks]
  // The string lists of ids 0xBBBB0009, 0xBBBB0008, 0xBBBB0007, 0xBBBB0006 and 0xBBBB0005, in
  // that order; the first element of the last one is the "Quest item".
  std::array<CStringArray, 5> lists;
  CByteArray bytes0004;  // [0xBBBB0004]

  static constexpr DWORD kListIds[5] = {0xBBBB0009, 0xBBBB0008, 0xBBBB0007, 0xBBBB0006, 0xBBBB0005};
};

// The three marker kinds stand at their own position and are drawn as a fixed marker figure.
class MobLight : public KindObject {
 public:
  static constexpr DWORD kKind = kKindLight;
  MobLight();
  ~MobLight() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  // "<%s  ID=%d> <X=%.2f Y=%.2f Z=%.2f>" with the name, the ID and the position.
  void FormatStatus(char* buffer, std::size_t size) const;
  // A point light at the position, diffuse and ambient (red, green, blue, 1), range the size.
  void UpdateLight();
  BOOL HitTest(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
  CString GetName() const { return name; }

  DWORD id = 0;                        // "ID" [0xAA05]
  BYTE fieldAA06 = 0;                  // [0xAA06] "0600"
  D3DXVECTOR3 position{0, 0, 0};       // [0xAA04]
  float red = 0, green = 0, blue = 0;  // "Red/Green/Blue color" [0xAA07]
  float size = 0;                      // "Light size" [0xAA02]
  CString name;                        // "Name" [0xAA03]
  CString fieldAA08;                   // [0xAA08]
  DWORD selected = 0;
  DWORD locked = 0;
  std::unique_ptr<CFigure> marker;
  D3DLIGHT9 light{};
};

class MobSound : public KindObject {
 public:
  static constexpr DWORD kKind = kKindSound;
  MobSound();
  ~MobSound() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  void FormatStatus(char* buffer, std::size_t size) const;
  BOOL HitTest(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
  CString GetName() const { return name; }

  CStringArray paths;             // [0xCC0A], the first is the "Sound path"
  DWORD id = 0;                   // "ID" [0xCC02]
  D3DXVECTOR3 position{0, 0, 0};  // [0xCC03]
  DWORD fieldCC04 = 0;            // [0xCC04]
  DWORD fieldCC0B = 0;            // [0xCC0B]
  CString name;                   // "Name" [0xCC05]
  CString fieldCC08;              // [0xCC08]
  DWORD fieldCC06 = 0;            // [0xCC06]
  DWORD fieldCC07 = 0;            // [0xCC07]
  BYTE fieldCC0D = 0;             // [0xCC0D]
  BYTE fieldCC0E = 0;             // [0xCC0E]
  DWORD selected = 0;
  DWORD locked = 0;
  std::unique_ptr<CFigure> marker;
};

class MobParticleSource : public KindObject {
 public:
  static constexpr DWORD kKind = kKindParticleSource;
  MobParticleSource();
  ~MobParticleSource() override;
  LW_OBJECT_BLOCK_OPERATIONS;

  void FormatStatus(char* buffer, std::size_t size) const;
  BOOL HitTest(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
  CString GetName() const { return name; }

  DWORD id = 0;                   // "ID" [0xDD02]
  D3DXVECTOR3 position{0, 0, 0};  // [0xDD03]
  CString name;                   // "Name" [0xDD05]
  CString fieldDD04;              // [0xDD04]
  DWORD fieldDD06 = 0;            // [0xDD06]
  float fieldDD07 = 0;            // [0xDD07]
  DWORD selected = 0;
  DWORD locked = 0;
  std::unique_ptr<CFigure> marker;
};

#undef LW_OBJECT_BLOCK_OPERATIONS

// The decimal text of a number ("%d").
CString IntToString(int value);
