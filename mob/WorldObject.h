#pragma once
// The part that plain objects, units, levers, traps and flames share: where the object stands,
// its model, textures and morph weights, its names and owner, and the figure parts built from its
// model. Its fields lie last in the kind's block, without a header of their own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "render/ConvexVolume.h"
#include "render/Figure.h"
#include "render/Model.h"
#include "services/ObjectParser.h"

class WorldObject : public ObjectParser {
 public:
  WorldObject();
  virtual ~WorldObject();
  WorldObject(const WorldObject&) = delete;
  WorldObject& operator=(const WorldObject&) = delete;

  // Reads the WorldObject fields at the cursor, within end; the model and texture names are
  // lower-cased. A field that does not match throws the block error.
  void Read(const BYTE** cursor, const BYTE* end);
  void Write(BYTE** cursor) const;
  // The bytes Write writes: 195 + the bones' 8 + n each + the lengths of the seven strings.
  std::uint64_t GetSize() const;

  // "<%s  ID=%d> <X=%.2f Y=%.2f Z=%.2f Height=%.2f>" with the Global Variable, the ID, the
  // position and the ground height; cleared first and cut to the buffer, always terminated.
  void FormatStatus(char* buffer, std::size_t size) const;

  // Rebuilds the parts from the model: the bone list's names in order ("hr" skipped), or every
  // row of the part table when the list is empty. A part is built when its .fig data begins with
  // "FIG8" (data that does not parse gives an empty part that draws nothing); its offset is
  // blended from its .bon entry (zero when it has none). A null model leaves no parts. Always 1.
  int BuildFigure(const Model* model, IDirect3DDevice9* device);
  // Adds to each part the offset of each parent the part table names for it.
  int LinkParts(const std::vector<ModelPartLink>& table);
  // The offset of the first part of that name; (0, 0, 0) when none.
  D3DXVECTOR3 GetPartOffset(const std::string& name) const;
  // Adds the box tops of "ll1", "ll2", "ll3" and "bd" and 1.2 for "bd02" to the leg height.
  void ComputeLegHeight();

  // Drawing and picking.
  int Render(IDirect3DDevice9* device, IDirect3DTexture9* texture);
  BOOL HitTestBoxes(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
  BOOL HitTestTriangles(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;

  CString GetGlobalVar() const { return globalVariable; }
  CString GetModelName() const { return model; }
  void SetModelName(const CString& name) { model = name; }
  CString GetTextureName() const { return texture1; }
  void SetTextureName(const CString& name) { texture1 = name; }
  CString GetName2() const { return name2; }
  void SetName2(const CString& name) { name2 = name; }

  // In the order of the object's members; file fields in brackets.
  std::vector<std::unique_ptr<CFigure>> parts;  // built from the model, not stored
  D3DXVECTOR3 position{0, 0, 0};                // [0xB009]
  D3DXQUATERNION rotation{0, 0, 0, 1};          // [0xB00A], x, y, z, w
  float strength = 0;                           // "Strength", second value of [0xB00C]
  float grace = 0;                              // "Grace", first value of [0xB00C]
  float tall = 0;                               // "Tall", third value of [0xB00C]
  CStringArray bones;                           // the parts it shows [0xB00D]
  BYTE player = 0;                              // "Player" [0xB011]
  DWORD id = 0;                                 // "ID" [0xB002]
  DWORD type = 0;                               // "Type" [0xB003]
  CString model;                                // "Model 3D" [0xB006], lower case
  CString texture1;                             // "Texture1" [0xB007], lower case
  CString texture2;                             // "Texture2" [0xB008], lower case
  CString fieldB00F;                            // [0xB00F]
  CString globalVariable;                       // "Global Variable" [0xB004]
  CString name2;                                // "Name2" [0xB00E]
  CString quest;                                // "Quest" [0xB016]
  BYTE fieldB013 = 0;                           // [0xB013]
  BYTE fieldB014 = 0;                           // [0xB014]
  DWORD fieldB012 = 0;                          // [0xB012]
  DWORD locked = 0;                             // not stored
  DWORD selected = 0;                           // not stored
  std::unique_ptr<CConvexVolume> bounds;        // from the parts
  float groundHeight = 0;                       // the terrain under the object, not stored
  float legHeight = 0;                          // units only, not stored
};
