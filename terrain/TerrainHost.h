#pragma once
// What the terrain asks of the layers above it: the view's device and camera, the document's
// textures archive and draw switches, the game folder, and the editing bars. The application
// implements it; tests fake it.
#include "platform/win/CString.h"
#include "platform/win/Types.h"

class IDirect3DDevice9;
class CMapCamera;
class CIndexesResource;
class TerrainBars;

class TerrainHost {
 public:
  virtual ~TerrainHost() = default;
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual CMapCamera* GetCamera() = 0;
  // The document's "\textures.res" reader, or null when it has none.
  virtual CIndexesResource* GetTexturesArchive() = 0;
  // The check mark of a draw switch of the main menu (the document's CMenuChecks).
  virtual BOOL IsDrawSwitchChecked(UINT commandId) = 0;
  // The game folder, under which the page bitmaps go.
  virtual CString GetGamePath() = 0;
  virtual TerrainBars* GetBars() = 0;
};
