#include "app/MapDoc.h"

#include <functional>
#include <utility>

#include "app/FixedFiles.h"
#include "app/LandwrightApp.h"
#include "app/MainFrame.h"
#include "app/MapView.h"
#include "mob/Mob.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Resources.h"
#include "platform/win/File.h"
#include "platform/win/FileException.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paths.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "terrain/MenuChecks.h"
#include "terrain/Terrain.h"
#include "ui/DlgNewTerrain.h"

namespace {

constexpr UINT kWaterSwitch = 32810;
constexpr UINT kLandSwitch = 32811;

// Marks a command as running for as long as it does.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
  // Clears the flag on every way out, exceptions included. It sets false, not the former value, so
  // scopes must not nest; each command tests the flag before making one.
  ~BusyScope() { m_flag = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

CMainFrame* GetMainFrame() {
  CLandwrightApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

CMapView* GetMapView() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->GetMapView() : nullptr;
}

CMapDoc::CMapDoc() = default;

CMapDoc::~CMapDoc() {
  m_mob.reset();
  m_terrain.reset();
  m_menuChecks.reset();
  m_figures.reset();
  m_textures.reset();
  m_redress.reset();
  DeleteFileA(kCopyBufferFile);
  // The test keeps an empty title from naming "c:\_script.txt" for deletion.
  if (!m_objectFileTitle.IsEmpty()) DeleteFileA(ScriptFileName(m_objectFileTitle));
}

IDirect3DDevice9* CMapDoc::GetDevice() {
  CMapView* view = GetMapView();
  return view ? view->GetDevice() : nullptr;
}

CMapCamera* CMapDoc::GetCamera() {
  CMapView* view = GetMapView();
  return view ? view->GetCamera() : nullptr;
}

BOOL CMapDoc::IsDrawSwitchChecked(UINT commandId) {
  return m_menuChecks ? m_menuChecks->IsChecked(commandId) : TRUE;
}

CString CMapDoc::GetGamePath() {
  CLandwrightApp* app = GetApp();
  return app ? app->GetGamePath() : CString();
}

TerrainBars* CMapDoc::GetBars() {
  CMainFrame* frame = GetMainFrame();
  return frame ? &frame->m_wndLandEditBar : nullptr;
}

// The bar's edits of the map's tile-type and material tables; the terrain keeps them inside its
// tables and saves them with the map.
void CMapDoc::StoreTileType(int index, int type) {
  if (m_terrain) m_terrain->SetTileType(index, static_cast<DWORD>(type));
}
void CMapDoc::StoreMaterial(int material, float red, float green, float blue, float alpha) {
  if (m_terrain) m_terrain->SetMaterialColour(material, red, green, blue, alpha);
}

void CMapDoc::CreateOwnedObjects() {
  // Makes only what is absent, so repeated calls keep the open archives and the object set.
  if (!m_menuChecks) m_menuChecks = std::make_unique<CMenuChecks>();
  if (!m_figures) m_figures = std::make_unique<CIndexesResource>();
  if (!m_textures) m_textures = std::make_unique<CIndexesResource>();
  if (!m_redress) m_redress = std::make_unique<CIndexesResource>();
  if (!m_mob) m_mob = std::make_unique<Mob>(this);
}

BOOL CMapDoc::OnNewDocument() {
  // The frame's title is not rebuilt here; the callers do that afterwards.
  m_title.Empty();
  m_windowTitle.Empty();
  // File, New keeps the object set and empties it, with the tree that lists it.
  if (m_mob) {
    // The tree is emptied before the object set, so that it does not list entries already gone.
    ClearObjectTree();
    m_mob->Clear();
  }
  CreateOwnedObjects();
  return TRUE;
}

BOOL CMapDoc::OnOpenDocument(const char* path) {
  CreateOwnedObjects();
  if (m_busy) return FALSE;
  BusyScope busy(m_busy);
  BindMenuChecks();
  if (!OpenArchives()) return FALSE;
  return OpenMapFile(CString(path));
}

void CMapDoc::SetTitle(const CString& title) {
  m_title = title;
  if (CMainFrame* frame = GetMainFrame()) frame->OnUpdateFrameTitle();
}

CTerrain* CMapDoc::GetLoadedTerrain() {
  return m_terrain && m_terrain->IsLoaded() ? m_terrain.get() : nullptr;
}

void CMapDoc::BindMenuChecks() {
  // Binding is tried at each opening command because the frame does not exist yet when the
  // document is made.
  if (m_menuChecks->IsBound()) return;
  if (CMainFrame* frame = GetMainFrame()) frame->BindMenuChecks(*m_menuChecks);
}

BOOL CMapDoc::OpenArchives() {
  const std::pair<CIndexesResource*, const char*> archives[] = {
      {m_figures.get(), "\\figures.res"},
      {m_textures.get(), "\\textures.res"},
      {m_redress.get(), "\\redress.res"}};
  bool allOpen = true;
  for (const auto& [reader, name] : archives) allOpen = allOpen && reader->IsOpened();
  if (allOpen) return TRUE;
  CLandwrightApp* app = GetApp();
  // Read again only while an archive is still closed, so a folder stored after start-up is found
  // without restarting.
  if (app) app->RereadGamePath();
  // With "D:\Varnholt" as the game path the first archive is "D:\Varnholt\res\figures.res".
  const CString folder = GetGamePath() + "\\res";
  for (const auto& [reader, name] : archives) {
    // Archives opened by an earlier, partly failed attempt are kept, and the loop goes on with the
    // rest.
    if (reader->IsOpened()) continue;
    try {
      reader->Open(folder + name);
    } catch (const Error&) {
      // The reader has shown why the file cannot be opened.
      return FALSE;
    }
  }
  return TRUE;
}

void CMapDoc::RenderView() {
  if (CMapView* view = GetMapView(); view && view->HasDevice()) view->Render();
}

// The new terrain may take the old one's place in memory, so the view cannot tell them apart by
// address: it is told here.
void CMapDoc::ReplaceTerrain(std::unique_ptr<CTerrain> terrain) {
  m_terrain = std::move(terrain);
  if (CMapView* view = GetMapView()) view->ForgetDrawFailures();
}

void CMapDoc::MakeTerrain() {
  m_terrain.reset();
  ReplaceTerrain(std::make_unique<CTerrain>(this));
  // The open map is gone: while the new one loads and after a failure, the caption names no map.
  UpdateCaption();
}

void CMapDoc::UpdateCaption() {
  CString files;
  const CTerrain* map = GetLoadedTerrain();
  if (map && !map->GetMapPath().IsEmpty()) files = m_mapFileName;
  if (m_mob && m_mob->IsLoaded())
    files = files.IsEmpty() ? m_objectFileTitle : m_objectFileTitle + "  " + files;
  CMainFrame* frame = GetMainFrame();
  if (files.IsEmpty()) {
    m_windowTitle.Empty();
    if (frame) frame->OnUpdateFrameTitle();
    return;
  }
  m_windowTitle = files + kMapCaptionSuffix;
  if (frame) frame->SetWindowText(m_windowTitle);
}

BOOL CMapDoc::LoadTerrainFrom(const CString& path, BOOL keepOldOnOpenFailure) {
  CFile file;
  CFileException exception;
  if (!keepOldOnOpenFailure) MakeTerrain();
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &exception)) {
    Error(exception, "MapDoc", __LINE__);
    return FALSE;
  }
  if (keepOldOnOpenFailure) MakeTerrain();
  m_mapFileName = file.GetFileName();
  if (file.GetLength() == 0 || !m_terrain->Load(&file)) {
    Error("Wrong format file", m_mapFileName);
    return FALSE;
  }
  file.Close();
  UpdateCaption();
  return TRUE;
}

void CMapDoc::OnFileOpenMpr() {
  if (m_busy) return;
  BusyScope busy(m_busy);
  BindMenuChecks();
  if (!OpenArchives()) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, "Mpr Files (*.mpr)|*.mpr||");
  if (dialog.DoModal() != IDOK) return;
  OpenMapFile(CString(dialog.GetPathName()));
}

BOOL CMapDoc::OpenMapFile(const CString& path) {
  if (!SaveModified(kMapPart)) return FALSE;
  return LoadTerrainFrom(path, FALSE);
}

void CMapDoc::OnFileLoadMpr() {
  if (m_busy || !m_terrain) return;
  BusyScope busy(m_busy);
  // Reloads the map in place: the terrain is replaced once the file is open, and no save question
  // is asked.
  const CString path = m_terrain->GetMapPath();
  LoadTerrainFrom(path, TRUE);
}

BOOL CMapDoc::SaveMap() {
  // A map that has no path yet goes to the dialog. Callers make sure a terrain is loaded, since
  // m_terrain is not tested here.
  if (m_terrain->GetMapPath().IsEmpty()) return SaveMapAs();
  return m_terrain->Save(m_terrain->GetMapPath(), FALSE);
}

BOOL CMapDoc::SaveMapAs() {
  const CString initialName = m_terrain->GetMapName() + ".mpr";
  CFileDialog dialog(FALSE, "mpr", initialName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     " Map Files (*.mpr) |*.mpr||");
  if (dialog.DoModal() != IDOK) return FALSE;
  return m_terrain->Save(CString(dialog.GetPathName()), TRUE);
}

void CMapDoc::OnFileSaveMpr() {
  if (m_busy || !GetLoadedTerrain()) return;
  BusyScope busy(m_busy);
  SaveMap();
}

void CMapDoc::OnFileSaveMprAs() {
  if (m_busy || !GetLoadedTerrain()) return;
  BusyScope busy(m_busy);
  SaveMapAs();
}

namespace {

// One file's question; FALSE ends the command.
BOOL SaveModifiedFile(const CString& fileName, bool modified, const std::function<BOOL()>& save) {
  if (!modified) return TRUE;
  const CString text = "Save changes to " + fileName + "?";
  switch (
      MessageBoxA(nullptr, text, winui::AppName().c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
      // A failed or cancelled save returns FALSE and so holds the command up just like Cancel.
      return save();
    case IDNO:
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

CString CMapDoc::MapQuestionName() const {
  const CString& path = m_terrain->GetMapPath();
  // An unsaved map named "isle" is asked about as "isle.mpr".
  return path.IsEmpty() ? m_terrain->GetMapName() + ".mpr" : CString(win::FileTitleOf(path.str()));
}

BOOL CMapDoc::SaveModified(UINT parts) {
  CTerrain* map = GetLoadedTerrain();
  // Each part is asked about only when its bit is set and its data is loaded. FALSE for the map
  // leaves the objects unasked, while a map already saved stays saved if the objects are then
  // cancelled.
  if ((parts & kMapPart) && map &&
      !SaveModifiedFile(MapQuestionName(), map->IsModified(), [this] { return SaveMap(); }))
    return FALSE;
  // The object file, saved to its own path as Save Mob saves it.
  if ((parts & kObjectPart) && m_mob && m_mob->IsLoaded() &&
      !SaveModifiedFile(m_mob->GetTitle(), m_mob->IsModified(),
                        [this] { return m_mob->Save(m_mob->GetPath()); }))
    return FALSE;
  return TRUE;
}

void CMapDoc::OnFileNewTerrain() {
  if (m_busy) return;
  BusyScope busy(m_busy);
  BindMenuChecks();
  CDlgNewTerrain dialog;
  if (dialog.DoModal() != IDOK) return;
  if (!SaveModified(kMapPart)) return;
  // The new map is made whole before it replaces the open one: when memory runs out on the way,
  // the open map stays and the part made is freed.
  auto made = std::make_unique<CTerrain>(this);
  made->CreateFlat(CString(dialog.m_name), int(dialog.m_sectorsX), int(dialog.m_sectorsY));
  ReplaceTerrain(std::move(made));
  UpdateCaption();
  RenderView();
}

void CMapDoc::ToggleTerrainSwitch(UINT id) {
  if (!m_terrain) return;
  m_menuChecks->ToggleCheck(id);
  RenderView();
}

void CMapDoc::OnTerrainWater() { ToggleTerrainSwitch(kWaterSwitch); }
void CMapDoc::OnTerrainLand() { ToggleTerrainSwitch(kLandSwitch); }

// ---- The object set's host ----

TerrainHeights* CMapDoc::GetGroundHeights() { return GetLoadedTerrain(); }

int CMapDoc::GetPatrolSlot() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->m_wndMobEditBar.GetPatrolSlot() : 0;
}

void CMapDoc::ShowPatrol(MobUnit& unit) {
  if (CMainFrame* frame = GetMainFrame()) frame->m_wndMobEditBar.ShowPatrol(unit);
}

void CMapDoc::SetLookTimeText(const CString& text) {
  if (CMainFrame* frame = GetMainFrame()) frame->m_wndMobEditBar.SetLookTimeText(text);
}

namespace {
CObjectTreeBar* TreeBar() {
  // Every tree call below passes through here, so without a frame, as at start-up and after the
  // windows are gone, it does nothing.
  CMainFrame* frame = GetMainFrame();
  return frame ? &frame->m_wndObjectTreeBar : nullptr;
}
}  // namespace

void CMapDoc::FillObjectTree(Mob& mob) {
  if (CObjectTreeBar* bar = TreeBar()) bar->Fill(&mob);
}
void CMapDoc::ClearObjectTree() {
  if (CObjectTreeBar* bar = TreeBar()) bar->Clear();
}
void CMapDoc::AddTreeObject(ObjectEntry* entry) {
  if (CObjectTreeBar* bar = TreeBar()) bar->AddObject(entry);
}
void CMapDoc::SortTreeCategories() {
  if (CObjectTreeBar* bar = TreeBar()) bar->SortCategories();
}
void CMapDoc::SelectTreeObject(ObjectEntry* entry) {
  if (CObjectTreeBar* bar = TreeBar()) bar->SelectObject(entry);
}
void CMapDoc::RemoveTreeObject(ObjectEntry* entry) {
  if (CObjectTreeBar* bar = TreeBar()) bar->RemoveObject(entry);
}
void CMapDoc::ShowObjectProperties(ObjectEntry* entry) {
  if (CObjectTreeBar* bar = TreeBar()) bar->ShowProperties(entry);
}
