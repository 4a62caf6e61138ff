#pragma once
// What the editing bars ask of the layers above them: the map that loaded or was made new, the
// level's object set, the view's device and its frame after an edit, the game folder under which
// the page bitmaps lie, and the stores of the map's tile types and materials. The application
// implements it; tests fake it.
#include "platform/win/CString.h"
#include "platform/win/Types.h"

class CTerrain;
class Mob;
class IDirect3DDevice9;

class EditBarsHost {
 public:
  virtual ~EditBarsHost() = default;
  // The document's terrain when it loaded or was made new, else null.
  virtual CTerrain* GetLoadedTerrain() = 0;
  // The document's object set, or null before the document made one.
  virtual Mob* GetMob() const = 0;
  // The view's device, or null before the view made it.
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual CString GetGamePath() = 0;
  virtual void RenderView() = 0;
  // Stores a tile type at a global tile index that the map's table holds.
  virtual void StoreTileType(int index, int type) = 0;
  // Stores the colour of a material the map holds, each part 0 to 1.
  virtual void StoreMaterial(int material, float red, float green, float blue, float alpha) = 0;
};
