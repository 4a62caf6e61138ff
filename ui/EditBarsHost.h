#pragma once
// What the editing bars ask of the layers above them: the map that loaded or was made new, the
// game folder under which the page bitmaps lie, the view's frame after an edit, and the stores
// of the map's tile types and materials. The application implements it; tests fake it.
#include "platform/d3d/Gdi.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"

class CTerrain;

class EditBarsHost {
 public:
  virtual ~EditBarsHost() = default;
  // The document's terrain when it loaded or was made new, else null.
  virtual CTerrain* GetLoadedTerrain() = 0;
  virtual CString GetGamePath() = 0;
  virtual void RenderView() = 0;
  // Stores a tile type at a global tile index that the map's table holds.
  virtual void StoreTileType(int index, int type) = 0;
  // Opens the Material edit dialog on material `material` of the map; on OK writes the material
  // and answers TRUE with the chosen colour.
  virtual BOOL EditMaterial(int material, COLORREF* colour) = 0;
};
