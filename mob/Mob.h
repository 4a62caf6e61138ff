#pragma once
// The level's object file: a .mob held as its sections, with the objects of the objects section
// kept in the object map by ID. Sections the editor does not interpret are carried through byte
// for byte. The Mob also keeps the models and textures its objects use, the 32 player labels, the
// selection and the undo records of placements.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mob/MobObjects.h"
#include "mob/ObjectEntry.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "render/Model.h"
#include "render/Text3D.h"

class CFile;
class CIndexesResource;
class MobHost;

inline constexpr DWORD kMobMagic = 0x0000A000;
inline constexpr DWORD kMobExtendedFormat = 0x0000C000;
inline constexpr DWORD kDiplomacySectionId = 0xDDDDDDD1;
inline constexpr DWORD kObjectsSectionId = 0x0000B000;
inline constexpr DWORD kLastSectionId = 0x31415926;
inline constexpr int kPlayerCount = 32;

// One undo record: a WorldObject kind's placement when it became the selection.
struct ObjectStateRecord {
  DWORD kind = 0;                // the entry's ObjectKind
  KindObject* object = nullptr;  // the entry's object (not owned)
  D3DXQUATERNION rotation{0, 0, 0, 1};
  D3DXVECTOR3 position{0, 0, 0};
  float groundHeight = 0;
  DWORD id = 0;
};

using ObjectMap = std::map<DWORD, ObjectEntry>;

class Mob {
 public:
  explicit Mob(MobHost* host);
  virtual ~Mob();
  Mob(const Mob&) = delete;
  Mob& operator=(const Mob&) = delete;

  // ---- The file --------------------------------------------------------------------------
  // Empties the sections, the object map, the selection and the undo list and clears the loaded
  // and modified flags; models, textures and labels stay.
  void Clear();
  // Reads the whole open file and loads it as below, with the file's title and path.
  BOOL Load(CFile& file);
  // Loads an object file image. A malformed file shows its box ("Wrong format file " + title,
  // the block error, "Wrong mob " + title) and gives FALSE with the object set as it was;
  // on TRUE the sections and objects replace the old ones, the tree is refilled and the set is
  // loaded and unmodified.
  BOOL LoadImage(const BYTE* data, std::size_t size, const CString& title, const CString& path);
  // Writes the whole file to path: beside it, every write checked, then renamed over it, so the
  // old file survives any failure. An emptied script section is imported first; a failed import
  // or write shows its box and gives FALSE with nothing written. Clears the modified flag.
  BOOL Save(const CString& path);
  // The file image Save writes (importing an emptied script first); FALSE when the import fails.
  BOOL BuildFileImage(std::vector<BYTE>& image);
  // Rebuilds the script section from the script text file, scrambled with a seed from the
  // millisecond counter; FALSE after the file exception box when the file cannot be read.
  BOOL ImportScript();

  CString GetPath() const { return m_path; }
  CString GetTitle() const { return m_title; }
  BOOL IsLoaded() const { return m_loaded; }
  // Set by every edit of the object set, cleared by Load, Save and Clear.
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // The script and diplomacy sections, header included, for the document's commands.
  CByteArray& GetScriptSection() { return m_script; }
  CByteArray& GetDiplomacySection() { return m_diplomacy; }
  const CByteArray& GetDiplomacySection() const { return m_diplomacy; }
  DWORD GetFormatKind() const { return m_formatKind; }

  // ---- The object map ----------------------------------------------------------------------
  // Makes an object from the block at data (at most available bytes, fewer when its length word
  // says so), settles its ID, ground height, texture, model and figure and adds it. With a paste
  // point the object stands there and is added to the tree and selected there. An unknown kind
  // shows its warning; a malformed block shows the block error; both add nothing (null).
  ObjectEntry* AddObjectFromBlock(const BYTE* data, std::size_t available,
                                  const D3DXVECTOR3* pastePoint);
  // The entry of an ID, or null.
  ObjectEntry* GetEntry(DWORD id);
  // Destroys the object of an ID; FALSE when there is none. Selection, undo list and tree are
  // the caller's.
  BOOL DeleteObject(DWORD id);
  // Gives the object of oldId the ID newId, writing it into the object and moving its entry
  // (which keeps its address) to the new key. Refused (FALSE) when oldId is absent or newId is
  // another object's; newId == oldId is accepted and changes nothing. Raises the highest ID as
  // adding does.
  BOOL ChangeObjectId(DWORD oldId, DWORD newId);
  // Writes one object as a single-object file at path, beside and renamed as Save does; FALSE
  // (after the box for a failed write) when the ID is absent or the write fails.
  BOOL WriteObject(const CString& path, DWORD id);
  // The object's block; FALSE when the ID is absent, and after a box when the block is too large
  // for its length word.
  BOOL BuildObjectBlock(DWORD id, std::vector<BYTE>& block);

  ObjectMap& GetObjectMap() { return m_objects; }
  const ObjectMap& GetObjectMap() const { return m_objects; }
  DWORD GetHighestId() const { return m_highestId; }
  void SetHighestId(DWORD id) {
    m_highestId = id;
    m_takenAboveHighest = 0;
  }

  // ---- Models and textures -------------------------------------------------------------------
  // The cached or newly loaded model of a name (lower-cased), or null.
  Model* GetModel(const CString& name);
  // The cached model only.
  Model* FindModel(const CString& name) const;
  // TRUE when the lower-cased name is in the texture map afterwards.
  BOOL LoadTexture(const CString& name);
  // The texture of a name (lower-cased), null when it is not loaded or failed.
  IDirect3DTexture9* FindTexture(const CString& name) const;
  const std::vector<std::unique_ptr<Model>>& GetModels() const { return m_models; }
  // A player label, 0 to 31, or null before the first load.
  CText3D* GetLabel(int player) const;

  // ---- Selection, the current behaviour slot, undo -------------------------------------------
  WorldObject* GetSelectedObject() const { return m_selectedObject; }
  MobLight* GetSelectedLight() const { return m_selectedLight; }
  MobSound* GetSelectedSound() const { return m_selectedSound; }
  MobParticleSource* GetSelectedParticleSource() const { return m_selectedParticleSource; }
  // Set one reference; the selected flags are the caller's.
  void SetSelectedObject(WorldObject* object) { m_selectedObject = object; }
  void SetSelectedLight(MobLight* light) { m_selectedLight = light; }
  void SetSelectedSound(MobSound* sound) { m_selectedSound = sound; }
  void SetSelectedParticleSource(MobParticleSource* source) { m_selectedParticleSource = source; }
  // The unit's record of the mob-editing bar's slot.
  UnitLogic& GetCurrentLogic(MobUnit& unit) const;
  std::vector<ObjectStateRecord>& GetUndoList() { return m_undo; }
  MobHost* GetHost() const { return m_host; }
  IDirect3DDevice9* GetDevice() const { return m_device; }

  // ---- Drawing ---------------------------------------------------------------------------------
  int Render();
  void RenderUnitLogic(MobUnit& unit);
  void RenderPlayerNumbers(MobUnit& unit);
  int RenderMarkers();
  int RenderBoundingBoxes();

  // ---- Picking, moving, turning, undo records --------------------------------------------------
  BOOL PickObject(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, char* status,
                  std::size_t statusSize);
  void ClearSelection();
  void MoveSelected(const D3DXVECTOR3& point, char* status, std::size_t statusSize);
  void RotateSelectedByWheel(short delta);
  void PushStateRecord(DWORD kind, KindObject* object);
  // Sets or clears the locked flag of each current selection; a locked object is not moved.
  void LockSelection(BOOL locked);
  // Takes the last undo record back: its object gets back the recorded rotation, position and
  // ground height, and a unit's current record the position as its guard position. FALSE when
  // the list is empty. A record whose object has left the map is dropped untouched.
  BOOL UndoLastRecord();

  // ---- Patrol routes ---------------------------------------------------------------------------
  SelectionTag PickPatrolPoint(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction);
  void MovePatrolPoint(const D3DXVECTOR3& point);

 private:
  struct State;
  // Moves the file's sections, objects, selection and undo records out of the Mob, or back.
  void TakeState(State& out);
  void PutState(State& in);
  // Splits an image into the section arrays; FALSE on a wrong header or section. The objects
  // section is not copied: objects is where it lies in the image (header included).
  BOOL ParseSections(const BYTE* data, std::size_t size, const BYTE*& objects,
                     std::size_t& objectsSize);
  // Makes the objects of an objects section; FALSE at the first malformed block.
  BOOL ParseObjectSection(const BYTE* section, std::size_t length);
  // The objects section rebuilt from the object map in ascending ID order: its size, and its
  // bytes written at the cursor. Sizing gives FALSE, after the box naming the object, when an
  // object's block is too large for its length word.
  BOOL ObjectSectionSize(std::uint64_t& size) const;
  void WriteObjectSection(BYTE* cursor, std::size_t size) const;
  // The object of a block, added to the map; throws the block error; null for an unknown kind.
  ObjectEntry* MakeObject(const BYTE* data, std::size_t available, const D3DXVECTOR3* pastePoint);
  // The ID an added object gets, and the highest ID raised by it.
  DWORD SettleId(DWORD id);
  void PrepareWorldObject(DWORD kind, KindObject& object, WorldObject& world,
                          const D3DXVECTOR3* pastePoint);
  void PrepareMarker(DWORD kind, KindObject& object, const D3DXVECTOR3* pastePoint);
  void CreateLabels();
  void WarnMissingModel(const CString& name);

  // Sections, each held whole (header included) or empty.
  CByteArray m_script;
  CByteArray m_diplomacy;
  CByteArray m_second;
  CByteArray m_sectionABD0;
  CByteArray m_section1E00;
  CByteArray m_sectionE000;
  CByteArray m_sectionF000;
  CByteArray m_objectsSection;
  CByteArray m_section31415926;
  DWORD m_headerLength = 0;
  DWORD m_formatKind = 0;
  CString m_title;
  CString m_path;
  IDirect3DDevice9* m_device = nullptr;  // the view's, taken at each load
  std::array<std::unique_ptr<CText3D>, kPlayerCount> m_labels;
  DWORD m_highestId = 0;
  // Every ID from the highest ID + 1 up to below this one is a key (0: none known). A duplicate
  // ID then starts its search for a free one here instead of walking again over the keys that
  // follow the highest ID, which a file of many duplicates above a full run of IDs would make
  // once per object. Adding keys keeps it true; whatever removes a key or lowers the highest ID
  // forgets it.
  DWORD m_takenAboveHighest = 0;
  WorldObject* m_selectedObject = nullptr;
  MobLight* m_selectedLight = nullptr;
  MobSound* m_selectedSound = nullptr;
  MobParticleSource* m_selectedParticleSource = nullptr;
  std::vector<ObjectStateRecord> m_undo;
  std::vector<std::unique_ptr<Model>> m_models;
  std::map<std::string, IDirect3DTexture9*> m_textures;  // released by the Mob
  ObjectMap m_objects;
  BOOL m_loaded = FALSE;
  CIndexesResource* m_figures = nullptr;  // the document's, taken at each load
  CIndexesResource* m_texturesArchive = nullptr;
  MobHost* m_host;
  bool m_modified = false;
  // The three marker figures as read from the figures archive (empty when it has none), read
  // once rather than once per marker.
  std::map<std::string, std::vector<BYTE>> m_markerFigures;
  // Models already reported missing during the current load, each named once.
  std::vector<std::string> m_warnedModels;
};
