#pragma once
// What the object set asks of the layers above it: the view's device and camera, the document's
// three archive readers, ground heights and draw switches, the mob-editing bar (the current
// behaviour slot, the patrol settings, the look-time edit) and the object tree bar. The document
// implements it; tests fake it (tests/support/FakeMobHost.h).
#include "platform/win/CString.h"
#include "platform/win/Types.h"

class IDirect3DDevice9;
class CMapCamera;
class CIndexesResource;
class TerrainHeights;
class Mob;
class MobUnit;
struct ObjectEntry;

class MobHost {
 public:
  virtual ~MobHost() = default;

  // The view's device, or null: objects then load without render data.
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual CMapCamera* GetCamera() = 0;
  // The document's "\figures.res", "\textures.res" and "\redress.res" readers, or null.
  virtual CIndexesResource* GetFiguresArchive() = 0;
  virtual CIndexesResource* GetTexturesArchive() = 0;
  virtual CIndexesResource* GetRedressArchive() = 0;
  // The document's terrain when it loaded, else null (ground heights are then 0).
  virtual TerrainHeights* GetGroundHeights() = 0;
  // The check mark of a draw switch of the main menu.
  virtual BOOL IsDrawSwitchChecked(UINT commandId) = 0;

  // The mob-editing bar: the "Patrols switching" slot (0 to 4), the patrol settings of a unit's
  // current record, and the text of the look-time edit.
  virtual int GetPatrolSlot() = 0;
  virtual void ShowPatrol(MobUnit& unit) = 0;
  virtual void SetLookTimeText(const CString& text) = 0;

  // The object tree bar: rebuilt from the object map after a load, told of single objects.
  virtual void FillObjectTree(Mob& mob) = 0;
  virtual void ClearObjectTree() = 0;
  virtual void AddTreeObject(ObjectEntry* entry) = 0;
  virtual void SortTreeCategories() = 0;
  virtual void SelectTreeObject(ObjectEntry* entry) = 0;
  virtual void RemoveTreeObject(ObjectEntry* entry) = 0;
  virtual void ShowObjectProperties(ObjectEntry* entry) = 0;
};
