// The document's commands on the object file and on single objects.
#include "app/MapDocObjects.h"

#include <algorithm>
#include <vector>

#include "app/FixedFiles.h"
#include "app/MainFrame.h"
#include "app/MapDoc.h"
#include "app/MapView.h"
#include "mob/Mob.h"
#include "mob/MobScript.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/FileDialog.h"
#include "platform/win/Exception.h"
#include "platform/win/File.h"
#include "platform/win/FileException.h"
#include "platform/win/Paths.h"
#include "platform/win/ReplaceFile.h"
#include "platform/win/Shell.h"
#include "services/Error.h"
#include "terrain/MenuChecks.h"
#include "terrain/Terrain.h"

namespace {

// The fewest bytes a single-object file may hold; ReadObjectFile checks it before the read and
// again after it.
constexpr DWORD kBlockHeaderSize = 8;
// Handed to GetPickRay when an object is placed; the direction that comes back is not normalised
// and grows with this length.
constexpr float kPasteRayLength = 300.0f;

// RouteObjectCommands gives each id listed here a handler that calls ToggleObjectSwitch, so a new
// object switch has to be added to this list to work from its command.
constexpr UINT kObjectSwitches[] = {CMenuChecks::kDrawObjects,     CMenuChecks::kDrawUnits,
                                    CMenuChecks::kDrawBBox,        CMenuChecks::kDrawPlayer,
                                    CMenuChecks::kParticleSources, CMenuChecks::kParticleLight,
                                    CMenuChecks::kParticleSound,   CMenuChecks::kDrawRadius,
                                    CMenuChecks::kDrawPoints,      CMenuChecks::kDrawAlert};

// Reads four bytes as a little-endian word, the byte at the highest index first: CB EC CE AC gives
// 0xACCEECCB. The caller must have checked that at + 3 lies inside the array.
DWORD WordAt(const CByteArray& bytes, INT_PTR at) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

// The name of the selected object, in the order object with a model, light, particle source,
// sound.
CString SelectedName(const Mob& mob) {
  if (const WorldObject* world = mob.GetSelectedObject()) return world->GetGlobalVar();
  if (const MobLight* light = mob.GetSelectedLight()) return light->GetName();
  if (const MobParticleSource* source = mob.GetSelectedParticleSource()) return source->GetName();
  if (const MobSound* sound = mob.GetSelectedSound()) return sound->GetName();
  return CString();
}

// The map's entry of the selected object, found by the object itself, so that it is the
// selected object's also when its ID and its key have come apart.
ObjectMap::iterator SelectedEntry(Mob& mob) {
  const WorldObject* world = mob.GetSelectedObject();
  const MobLight* light = mob.GetSelectedLight();
  const MobParticleSource* source = mob.GetSelectedParticleSource();
  const MobSound* sound = mob.GetSelectedSound();
  ObjectMap& map = mob.GetObjectMap();
  // Without a selection the search must not run: its last comparison would then look for an entry
  // whose AsSound() equals null.
  if (!world && !light && !source && !sound) return map.end();
  return std::find_if(map.begin(), map.end(), [&](const auto& item) {
    const ObjectEntry& entry = item.second;
    if (world) return entry.GetWorldObject() == world;
    if (light) return entry.AsLight() == light;
    if (source) return entry.AsParticleSource() == source;
    return entry.AsSound() == sound;
  });
}

// The object set's selection, to be put back, selected flags included.
struct SelectionCopy {
  WorldObject* object = nullptr;
  MobLight* light = nullptr;
  MobSound* sound = nullptr;
  MobParticleSource* source = nullptr;

  static SelectionCopy Of(const Mob& mob) {
    return {mob.GetSelectedObject(), mob.GetSelectedLight(), mob.GetSelectedSound(),
            mob.GetSelectedParticleSource()};
  }
  void PutBack(Mob& mob) const {
    mob.ClearSelection();
    mob.SetSelectedObject(object);
    mob.SetSelectedLight(light);
    mob.SetSelectedSound(sound);
    mob.SetSelectedParticleSource(source);
    if (object) object->selected = 1;
    if (light) light->selected = 1;
    if (sound) sound->selected = 1;
    if (source) source->selected = 1;
  }
};

// Reads a whole single-object file; a file too short for a block header is refused with the
// format error.
bool ReadObjectFile(const CString& path, std::vector<BYTE>& bytes) {
  CFile file;
  CFileException exception;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &exception)) {
    Error(exception, "MapDoc", __LINE__);
    return false;
  }
  const ULONGLONG length = file.GetLength();
  // The upper limit keeps the length within the 32-bit count that Read takes; a longer file would
  // have its size cut by the cast below.
  if (length < kBlockHeaderSize || length > 0xFFFFFFFFull) {
    Error("Wrong format file", file.GetFileName());
    return false;
  }
  bytes.resize(static_cast<std::size_t>(length));
  // Shrinks the buffer to the bytes that really arrived, so the size passed on with the block
  // never covers unread bytes. A short read can fall under the header size, hence the second
  // check.
  bytes.resize(file.Read(bytes.data(), static_cast<UINT>(length)));
  file.Close();
  if (bytes.size() < kBlockHeaderSize) {
    Error("Wrong format file", file.GetFileName());
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ScriptTextOf(const CByteArray& section) {
  const INT_PTR size = section.GetSize();
  // The magic and length words take the first 8 bytes, so both can be read once this test has
  // passed.
  if (size < 8) return std::nullopt;
  const bool scrambled = WordAt(section, 0) == kScrambledScriptMagic;
  const INT_PTR header = scrambled ? 12 : 8;
  if (size < header) return std::nullopt;
  // The length word counts from the start of the section, header included. With a length of 20 in
  // an unscrambled section of 30 bytes, bytes 8 to 19 are taken, 12 characters. A length no
  // greater than the header gives an empty text, which callers can tell from the missing value of
  // a section that is too short.
  const INT_PTR end = std::min<INT_PTR>(WordAt(section, 4), size);
  std::string text;
  for (INT_PTR i = header; i < end; ++i) text += static_cast<char>(section[i]);
  // The text is unscrambled in place with the seed from offset 8, the third header word that only
  // the scrambled form has.
  if (scrambled && !text.empty())
    ScrambleScript(reinterpret_cast<BYTE*>(text.data()), static_cast<DWORD>(text.size()),
                   WordAt(section, 8));
  return text;
}

void CMapDoc::OnFileOpenMob() {
  if (m_busy) return;
  if (!GetLoadedTerrain()) {
    Warning("Needed to open mpr");
    return;
  }
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, "Mob Files (*.mob)|*.mob||");
  if (dialog.DoModal() != IDOK) return;
  // The object file it replaces, when edited since it was saved: Yes saves it, Cancel ends here.
  if (!SaveModified(kObjectPart)) return;
  if (!m_objectFileTitle.IsEmpty()) DeleteFileA(ScriptFileName(m_objectFileTitle));
  if (CMainFrame* frame = GetMainFrame()) frame->m_wndObjectTreeBar.Clear();
  m_mob->Clear();
  CFile file;
  CFileException exception;
  if (!file.Open(dialog.GetPathName().c_str(), CFile::modeRead | CFile::typeBinary, &exception)) {
    UpdateCaption();
    Error(exception, "MapDoc", __LINE__);
    return;
  }
  m_mob->Load(file);
  m_objectFileTitle = file.GetFileTitle();
  file.Close();
  // The caption names the object file before the map only when it loaded.
  UpdateCaption();
}

void CMapDoc::OnFileSaveMob() {
  if (!m_mob->IsLoaded()) return;
  m_mob->Save(m_mob->GetPath());
}

void CMapDoc::OnFileSaveMobAs() {
  if (!m_mob->IsLoaded()) return;
  CFileDialog dialog(FALSE, "mob", m_mob->GetPath(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Mob File (*.mob) |*.mob||");
  if (dialog.DoModal() != IDOK) return;
  m_mob->Save(CString(dialog.GetPathName()));
}

void CMapDoc::OnEditSaveMobj() {
  if (!m_mob->IsLoaded()) return;
  const auto entry = SelectedEntry(*m_mob);
  if (entry == m_mob->GetObjectMap().end()) {
    Warning("No select object");
    return;
  }
  // The map key is copied out before the dialog runs its own event loop, so no iterator has to
  // stay valid across it. WriteObject is given this key, not the object's own ID, which may
  // differ.
  const DWORD id = entry->first;
  CFileDialog dialog(FALSE, "mobj", SelectedName(*m_mob), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Mob Object File (*.mobj) |*.mobj||");
  if (dialog.DoModal() != IDOK) return;
  m_mob->WriteObject(CString(dialog.GetPathName()), id);
}

void CMapDoc::AddObjectAt(const std::vector<BYTE>& block, const POINT* point,
                          const char* missText) {
  CMapView* view = GetMapView();
  CTerrain* terrain = GetLoadedTerrain();
  D3DXVECTOR3 origin, direction, ground;
  bool hit = false;
  if (view && terrain) {
    view->GetPickRay(&origin, &direction, point, kPasteRayLength);
    hit = terrain->PickPoint(&ground, &origin, &direction) != FALSE;
  }
  if (!hit) {
    Warning warning(missText);
    return;
  }
  // The added object becomes the selection in the set, the tree and the rows; a refused block
  // (its box is shown) leaves all three and the modified flag as they were.
  const SelectionCopy before = SelectionCopy::Of(*m_mob);
  m_mob->ClearSelection();
  if (!m_mob->AddObjectFromBlock(block.data(), block.size(), &ground)) before.PutBack(*m_mob);
  RenderView();
}

void CMapDoc::OnEditLoadMobj() {
  if (!m_mob->IsLoaded()) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, "Mob Object Files (*.mobj)|*.mobj||");
  if (dialog.DoModal() != IDOK) return;
  std::vector<BYTE> block;
  if (!ReadObjectFile(CString(dialog.GetPathName()), block)) return;
  // The null point sends the ray through the centre of the view, which is why the warning asks for
  // the camera to be placed above the ground.
  AddObjectAt(block, nullptr, "Нужно установить камеру над поверхностью земли!");
}

void CMapDoc::OnEditCopyObject() {
  if (!m_mob->IsLoaded()) return;
  const auto entry = SelectedEntry(*m_mob);
  if (entry == m_mob->GetObjectMap().end()) {
    Warning("No select object");
    return;
  }
  // The test looks at the object's own ID, while the write below uses the map key. An ID equal to
  // kFirstGameId can still be copied; only larger ones are refused.
  if (entry->second.GetId() > kFirstGameId) {
    Warning("Don't copy NPC");
    return;
  }
  // The copy buffer is a file in the same single-object form as a saved .mobj, so
  // OnEditPasteObject reads it with the reader that OnEditLoadMobj uses.
  m_mob->WriteObject(kCopyBufferFile, entry->first);
}

void CMapDoc::OnEditPasteObject() {
  if (!m_mob->IsLoaded()) return;
  std::vector<BYTE> block;
  if (!ReadObjectFile(kCopyBufferFile, block)) return;
  CMapView* view = GetMapView();
  // The point was recorded in the view's client coordinates, as GetPickRay expects. The zero point
  // used without a view has no effect, since AddObjectAt then finds no view either and warns.
  const POINT cursor = view ? view->GetCursorPoint() : POINT{};
  AddObjectAt(block, &cursor, "Нужно указать точку над поверхностью земли!");
}

void CMapDoc::OnScriptEdit() {
  if (!m_mob->IsLoaded()) return;
  const CString textFile = ScriptFileName(m_objectFileTitle);
  CByteArray& section = m_mob->GetScriptSection();
  // An empty section means there is nothing to write out, for instance when an earlier call has
  // already moved the script to the text file. That file is then just opened again, so the user's
  // edits in it are not overwritten.
  if (!section.IsEmpty()) {
    const std::optional<std::string> text = ScriptTextOf(section);
    // Only a damaged file has a section too short for its own header: the command ends as the
    // class library ends an index out of range, with the section untouched.
    if (!text) throw CInvalidArgException();
    CFileException exception;
    // The section is emptied only after the text file has been written; a failed write returns
    // here with the script still in the object set.
    if (!win::ReplaceFileContents(textFile, text->data(), text->size(), &exception)) {
      Error(exception, "MapDoc", __LINE__);
      return;
    }
    // The next save imports the script again from the text file.
    section.RemoveAll();
    m_mob->SetModified(true);
  }
  ShellExecuteA(nullptr, "open", textFile, nullptr, nullptr, SW_SHOWNORMAL);
}

BOOL CMapDoc::IsNameInScript(const CString& name) {
  return ScriptNameSearch(ScriptTextOf(m_mob->GetScriptSection())).Contains(name) ? TRUE : FALSE;
}

void CMapDoc::OnEditUndo() {
  if (!m_mob->IsLoaded()) return;
  if (!m_mob->UndoLastRecord()) return;
  if (CMainFrame* frame = GetMainFrame()) frame->m_wndObjectTreeBar.RefreshProperties();
  RenderView();
}

void CMapDoc::OnEditDeleteObject() {
  if (!m_mob->IsLoaded()) return;
  const auto found = SelectedEntry(*m_mob);
  ObjectMap& map = m_mob->GetObjectMap();
  // An object of ID 0 is never deleted: it stays selected, as the tree and the rows show it.
  if (found != map.end() && found->second.GetId() != 0) {
    m_mob->ClearSelection();
    const DWORD key = found->first;
    ObjectEntry* entry = &found->second;
    if (CMainFrame* frame = GetMainFrame()) frame->m_wndObjectTreeBar.RemoveObject(entry);
    std::vector<ObjectStateRecord>& undo = m_mob->GetUndoList();
    std::erase_if(undo, [entry](const ObjectStateRecord& r) { return r.object == entry->Get(); });
    m_mob->DeleteObject(key);
    m_mob->SetModified(true);
  }
  RenderView();
}

void CMapDoc::ToggleObjectSwitch(UINT id) {
  if (!m_mob->IsLoaded()) return;
  m_menuChecks->ToggleCheck(id);
  RenderView();
}

void RouteObjectCommands(winui::CommandRouter& router, CMapDoc* doc) {
  using winui::RouteLevel;
  const std::pair<UINT, void (CMapDoc::*)()> commands[] = {
      {objcmd::kOpenMob, &CMapDoc::OnFileOpenMob},
      {objcmd::kSaveMob, &CMapDoc::OnFileSaveMob},
      {objcmd::kSaveMobAs, &CMapDoc::OnFileSaveMobAs},
      {objcmd::kSaveMobj, &CMapDoc::OnEditSaveMobj},
      {objcmd::kLoadMobj, &CMapDoc::OnEditLoadMobj},
      {objcmd::kCopyObject, &CMapDoc::OnEditCopyObject},
      {objcmd::kPasteObject, &CMapDoc::OnEditPasteObject},
      {objcmd::kDeleteObject, &CMapDoc::OnEditDeleteObject},
      {objcmd::kUndo, &CMapDoc::OnEditUndo},
      {objcmd::kScriptEdit, &CMapDoc::OnScriptEdit}};
  // The handler is copied into the lambda under its own name because the pair belongs to the local
  // table, which is gone when a command arrives. The document is held as a bare pointer and must
  // outlive the handlers.
  for (const auto& [id, handler] : commands)
    router.SetHandler(RouteLevel::Document, id, [doc, handler = handler] { (doc->*handler)(); });
  for (UINT id : kObjectSwitches)
    router.SetHandler(RouteLevel::Document, id, [doc, id] { doc->ToggleObjectSwitch(id); });
}
