#pragma once
// The single document: it owns the open level's terrain, the menu-check object whose marks are
// the draw switches, and the readers of the game's three resource archives, and it handles the
// map commands. Nothing of a file is read through the document itself: every file is handled by
// an explicit command, and a command that would replace or drop unsaved edits asks first.
#include <memory>
#include <vector>

#include "mob/MobHost.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "terrain/TerrainHost.h"
#include "ui/EditBarsHost.h"
#include "ui/ObjectTreeHost.h"

class CTerrain;
class CMenuChecks;
class CIndexesResource;
class CMainFrame;
class CMapView;
class Mob;

// What follows the map's name in the caption.
inline constexpr const char* kMapCaptionSuffix = "  VH Rover Izover";

class CMapDoc : public TerrainHost, public EditBarsHost, public MobHost, public ObjectTreeHost {
 public:
  CMapDoc();
  ~CMapDoc() override;
  CMapDoc(const CMapDoc&) = delete;
  CMapDoc& operator=(const CMapDoc&) = delete;

  // The new-document step: makes what does not exist yet; a later File, New empties the object
  // set and keeps the terrain, the menu checks and the readers.
  BOOL OnNewDocument();
  // A map named on the command line or opened through the shell: opened as Open Mpr opens the
  // chosen file, with the same boxes; on a failure the document stays as it was or with the
  // empty terrain Open Mpr leaves, and the caption names no file.
  BOOL OnOpenDocument(const char* path);

  // Opens each of the game's three archives that is not open yet. An archive file that cannot be
  // opened shows its box and gives FALSE: the command that asked ends, and the next one tries
  // again. An archive rejected for its contents stays unopened and does not stop the others.
  BOOL OpenArchives();

  // Before a command replaces or drops edited data: for each file of `parts` that holds edits not
  // saved yet, asks "Save changes to <file name>?". Yes saves it as its Save command does, No
  // goes on, Cancel (or a save that fails) gives FALSE and the command ends. Nothing is asked
  // for files without edits.
  enum DocumentPart : UINT { kMapPart = 1, kObjectPart = 2, kAllParts = kMapPart | kObjectPart };
  BOOL SaveModified(UINT parts = kAllParts);
  BOOL IsBusy() const { return m_busy; }

  void OnFileNewTerrain();
  void OnFileOpenMpr();
  void OnFileLoadMpr();
  void OnFileSaveMpr();
  void OnFileSaveMprAs();
  void OnTerrainWater();
  void OnTerrainLand();

  // The terrain whatever its state, and the terrain only when it loaded or was made new: what
  // the view draws, picks and edits.
  CTerrain* GetTerrain() const { return m_terrain.get(); }
  CTerrain* GetLoadedTerrain() override;
  CMenuChecks* GetMenuChecks() const { return m_menuChecks.get(); }
  CIndexesResource* GetFiguresArchive() override { return m_figures.get(); }
  CIndexesResource* GetRedressArchive() override { return m_redress.get(); }

  const CString& GetTitle() const { return m_title; }
  void SetTitle(const CString& title);
  const CString& GetMapFileName() const { return m_mapFileName; }
  const CString& GetWindowTitle() const { return m_windowTitle; }

  // What the terrain asks of the view, the document, the application and the bars.
  IDirect3DDevice9* GetDevice() override;
  CMapCamera* GetCamera() override;
  CIndexesResource* GetTexturesArchive() override { return m_textures.get(); }
  BOOL IsDrawSwitchChecked(UINT commandId) override;
  CString GetGamePath() override;
  TerrainBars* GetBars() override;

  // What the editing bars ask of the document and the view.
  void RenderView() override;
  void StoreTileType(int index, int type) override;
  void StoreMaterial(int material, float red, float green, float blue, float alpha) override;

  // ---- The object set ----
  // The document's one object set, made by the new-document step and emptied by File, New.
  Mob* GetMob() const override { return m_mob.get(); }
  // What the object set asks of the document, the view and the bars (the device, camera,
  // textures archive and draw switches are the terrain's above). The bar calls forward to the
  // main frame's bars; those the bars do not offer yet do nothing.
  TerrainHeights* GetGroundHeights() override;
  int GetPatrolSlot() override;
  void ShowPatrol(MobUnit& unit) override;
  void SetLookTimeText(const CString& text) override;
  void FillObjectTree(Mob& mob) override;
  void ClearObjectTree() override;
  void AddTreeObject(ObjectEntry* entry) override;
  void SortTreeCategories() override;
  void SelectTreeObject(ObjectEntry* entry) override;
  void RemoveTreeObject(ObjectEntry* entry) override;
  void ShowObjectProperties(ObjectEntry* entry) override;
  // ---- end of the object set ----

  // The object-file commands (MapDocObjects.cpp). Every one but Open Mob does nothing until an
  // object file is loaded; Open Mob needs a loaded terrain.
  void OnFileOpenMob();
  void OnFileSaveMob();
  void OnFileSaveMobAs();
  void OnEditSaveMobj();
  void OnEditLoadMobj();
  void OnEditCopyObject();
  void OnEditPasteObject();
  void OnEditDeleteObject();
  void OnEditUndo();
  void OnScriptEdit();
  // One of the ten object draw switches: flips its mark and draws.
  void ToggleObjectSwitch(UINT id);
  // Whether the level script holds the name, both in lower case; never for a script section too
  // short for its header.
  BOOL IsNameInScript(const CString& name);
  const CString& GetObjectFileTitle() const { return m_objectFileTitle; }

  // ---- The Diplomacy and Mass change dialogs (app/MapDocDialogs.cpp) ----
  void OnDiplomacy();
  void OnMassChanges();
  // ---- end of the dialogs ----

 private:
  void CreateOwnedObjects();
  void BindMenuChecks();
  // Puts the terrain in place of the one held, and has the view show draw failures afresh.
  void ReplaceTerrain(std::unique_ptr<CTerrain> terrain);
  // Replaces the terrain with a new, empty one; the caption then names no map.
  void MakeTerrain();
  // Sets the caption from the files open: the object file's title when the object set loaded,
  // then the map's file name when the terrain loaded from a file, joined by two blanks and
  // followed by "  VH Rover Izover"; with neither, the frame's own title, which names no file.
  void UpdateCaption();
  // Reads the open file into a fresh terrain; reports a wrong format itself. The caption names
  // the map once it loaded.
  BOOL LoadTerrainFrom(const CString& path, BOOL keepOldOnOpenFailure);
  // Open Mpr's steps after its file dialog: the question about unsaved edits, the load, the
  // caption.
  BOOL OpenMapFile(const CString& path);
  void ToggleTerrainSwitch(UINT id);
  // Adds the object of a single-object block where the ray through the view point (its centre
  // without one) meets the ground, and selects it; without ground there, the warning.
  void AddObjectAt(const std::vector<BYTE>& block, const POINT* point, const char* missText);
  // The map's saves: to its own path without the page export (a map that has none is saved as),
  // and to a chosen path with it. FALSE when nothing was saved.
  BOOL SaveMap();
  BOOL SaveMapAs();
  // The name the save question gives the map.
  CString MapQuestionName() const;

  std::unique_ptr<CTerrain> m_terrain;
  std::unique_ptr<CMenuChecks> m_menuChecks;
  std::unique_ptr<CIndexesResource> m_figures;
  std::unique_ptr<CIndexesResource> m_textures;
  std::unique_ptr<CIndexesResource> m_redress;
  std::unique_ptr<Mob> m_mob;
  CString m_mapFileName;
  CString m_objectFileTitle;
  CString m_windowTitle;
  CString m_title;
  // Set while a command replaces or writes the terrain: a box shown meanwhile runs its own event
  // loop, and a second map command from there must not delete what is being loaded or saved.
  bool m_busy = false;
};

// The application's main window and its view; either may be null while the program starts or
// ends.
CMainFrame* GetMainFrame();
CMapView* GetMapView();
