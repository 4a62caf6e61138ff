#include "ui/ObjectTreeBar.h"

#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "mob/MobObjects.h"
#include "platform/d3d/D3D9.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "render/Camera.h"
#include "render/ConvexVolume.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/NumberText.h"
#include "ui/ObjectProperties.h"
#include "ui/ObjectTreeHost.h"

namespace {

// Inclusive. The typed number is compared as a DWORD, so -1 becomes 4294967295 and is refused
// along with 32 and above.
constexpr DWORD kHighestPlayer = 31;

// An exact, case-sensitive match: the labels tested below must stay spelled as in PropertyRowsOf,
// or the handling meant for a row no longer reaches it.
bool Is(const CString& text, const char* label) { return text.Compare(label) == 0; }

// A name that the archive holds with the extension; no archive holds nothing.
bool InArchive(CIndexesResource* archive, const CString& name, const char* extension) {
  return archive != nullptr && archive->Find(name + extension) != -1;
}

}  // namespace

BOOL CObjectTreeBar::OnInitDialog() {
  CDialogBar::OnInitDialog();
  m_tree = GetDlgItemAs<CTreeCtrl>(kTreeId);
  m_properties = GetDlgItemAs<CListCtrl>(kPropertyListId);
  m_bones = GetDlgItemAs<CListCtrl>(kBoneListId);
  // Label editing in a list view works on the first column only, so the value stands there and the
  // row's name goes in column 1, where the edit handlers read it back.
  if (m_properties) {
    m_properties->InsertColumn(0, "Data", LVCFMT_LEFT, 110);
    m_properties->InsertColumn(1, "Type", LVCFMT_LEFT, 85);
  }
  if (m_bones) {
    m_bones->InsertColumn(0, "Data", LVCFMT_LEFT, 50);
    m_bones->InsertColumn(1, "Bone", LVCFMT_LEFT, 145);
  }
  OnNotifyCode(kTreeId, TVN_SELCHANGED, [this](NMHDR* h) { return OnTreeSelChanged(h); });
  OnNotifyCode(kPropertyListId, NM_CLICK, [this](NMHDR* h) { return OnPropertyClick(h); });
  OnNotifyCode(kBoneListId, NM_CLICK, [this](NMHDR* h) { return OnBoneClick(h); });
  OnNotifyCode(kPropertyListId, LVN_ENDLABELEDIT,
               [this](NMHDR* h) { return OnPropertyEndEdit(h); });
  OnNotifyCode(kBoneListId, LVN_ENDLABELEDIT, [this](NMHDR* h) { return OnBoneEndEdit(h); });
  // Editing may begin in both lists.
  for (int id : {kPropertyListId, kBoneListId})
    OnNotifyCode(id, LVN_BEGINLABELEDIT, [](NMHDR*) -> LRESULT { return 0; });
  OnNotifyCode(kPropertyListId, LVN_KEYDOWN, [](NMHDR*) -> LRESULT { return 0; });
  return TRUE;
}

// ---- The tree --------------------------------------------------------------------------------

BOOL CObjectTreeBar::Fill(Mob* mob) {
  if (!m_tree) return TRUE;
  m_tree->DeleteAllItems();
  // The refilled tree has nothing chosen, so the lists show nothing either.
  EmptyLists();
  m_mob = mob;
  HTREEITEM after = TVI_LAST;
  for (int i = 0; i < kCategoryCount; ++i)
    after = m_roots[i] = m_tree->InsertItem(kCategories[i], TVI_ROOT, after);
  if (mob)
    for (auto& [id, entry] : mob->GetObjectMap()) AddObject(&entry);
  SortCategories();
  return TRUE;
}

void CObjectTreeBar::Clear() {
  if (m_tree) m_tree->DeleteAllItems();
  // The handles died with the items. AddObject tests the first one to learn whether the roots must
  // be made again.
  for (HTREEITEM& root : m_roots) root = nullptr;
  EmptyLists();
  m_mob = nullptr;
  m_editedRow.Empty();
}

// A null entry or a kind without a category is passed over and still counts as success.
BOOL CObjectTreeBar::AddObject(ObjectEntry* entry) {
  const int category = entry ? CategoryOf(entry->kind) : -1;
  if (!m_tree || category < 0) return TRUE;
  // A paste before any fill finds no roots yet: they are made then.
  if (!m_roots[0]) {
    HTREEITEM after = TVI_LAST;
    for (int i = 0; i < kCategoryCount; ++i)
      after = m_roots[i] = m_tree->InsertItem(kCategories[i], TVI_ROOT, after);
  }
  HTREEITEM item = m_tree->InsertItem(TreeTextOf(*entry), m_roots[category], TVI_LAST);
  m_tree->SetItemData(item, reinterpret_cast<CTreeCtrl::DWORD_PTR>(entry));
  return TRUE;
}

void CObjectTreeBar::SortCategories() {
  if (!m_tree) return;
  // Sorting under each root, not from the top, leaves the categories themselves in their fixed
  // order.
  for (HTREEITEM root : m_roots)
    if (root) m_tree->SortChildren(root);
}

HTREEITEM CObjectTreeBar::FindObject(ObjectEntry* entry) const {
  if (!m_tree || !entry) return nullptr;
  const auto data = reinterpret_cast<CTreeCtrl::DWORD_PTR>(entry);
  for (HTREEITEM top = m_tree->GetRootItem(); top; top = m_tree->GetNextSiblingItem(top))
    for (HTREEITEM item = m_tree->GetChildItem(top); item; item = m_tree->GetNextSiblingItem(item))
      if (m_tree->GetItemData(item) == data) return item;
  return nullptr;
}

void CObjectTreeBar::RemoveObject(ObjectEntry* entry) {
  if (HTREEITEM item = FindObject(entry)) {
    const bool wasSelected = m_tree->GetSelectedItem() == item;
    // The tree hands the selection of a deleted item to a neighbour; the object set's selection
    // went with the object, so the tree shows none and the lists are emptied, and a later edit
    // cannot land on the neighbour.
    m_removing = true;
    m_tree->DeleteItem(item);
    if (wasSelected) m_tree->SelectItem(nullptr);
    // The flag comes down only after SelectItem, as that call too can reach OnTreeSelChanged.
    m_removing = false;
    if (wasSelected) EmptyLists();
  }
  SortCategories();
}

BOOL CObjectTreeBar::SelectObject(ObjectEntry* entry) {
  // No entry: the view dropped its selection, so the tree shows none and the lists are emptied.
  if (entry == nullptr) {
    if (m_tree) {
      m_tree->SetInsertMark(nullptr, TRUE);
      m_tree->SelectItem(nullptr);
    }
    EmptyLists();
    return TRUE;
  }
  if (HTREEITEM item = FindObject(entry)) {
    m_tree->SelectItem(item);
    m_tree->SetInsertMark(item, TRUE);
  }
  return TRUE;
}

ObjectEntry* CObjectTreeBar::SelectedEntry() const {
  if (!m_tree) return nullptr;
  return reinterpret_cast<ObjectEntry*>(m_tree->GetItemData(m_tree->GetSelectedItem()));
}

LRESULT CObjectTreeBar::OnTreeSelChanged(NMHDR* header) {
  if (!m_mob || m_removing) return 0;
  // The old selection is cleared first, even when a category root was chosen: a root has no entry,
  // so the method then ends with nothing selected and both lists empty.
  m_mob->ClearSelection();
  EmptyLists();
  auto* entry =
      reinterpret_cast<ObjectEntry*>(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.lParam);
  if (!entry) return 0;
  ShowProperties(entry);
  // A selection the program makes while the focus is elsewhere (a pick in the view) leaves the
  // camera where it is.
  if (m_tree->HasFocus()) LookAtSelection();
  return 0;
}

// Goes by the object set's selection, not the tree's, so ShowProperties must have set it first.
// The camera stands 5 lower in Y and 25 above, plus the ground height of a world object: a target
// at (100, 200, 10) with ground height 3 is seen from (100, 195, 38).
void CObjectTreeBar::LookAtSelection() {
  if (!m_mob || !m_host) return;
  D3DXVECTOR3 target;
  float above = 25.0f;
  if (const WorldObject* world = m_mob->GetSelectedObject()) {
    target = world->position;
    above += world->groundHeight;
  } else if (const MobLight* light = m_mob->GetSelectedLight()) {
    target = light->position;
  } else if (const MobSound* sound = m_mob->GetSelectedSound()) {
    target = sound->position;
  } else if (const MobParticleSource* source = m_mob->GetSelectedParticleSource()) {
    target = source->position;
  } else {
    return;  // nothing to look at
  }
  CMapCamera* camera = m_host->GetCamera();
  if (!camera) return;
  camera->SetView(target.x, target.y - 5.0f, target.z + above, target.x, target.y, target.z, 0, 0,
                  1);
  if (IDirect3DDevice9* device = m_host->GetDevice())
    device->SetTransform(D3DTS_VIEW, &camera->GetViewMatrix());
  Render();
}

// ---- The lists -------------------------------------------------------------------------------

void CObjectTreeBar::EmptyLists() {
  if (m_properties) m_properties->DeleteAllItems();
  if (m_bones) m_bones->DeleteAllItems();
}

void CObjectTreeBar::Render() {
  if (m_host) m_host->RenderView();
}

// Besides filling the list, this makes the entry the object set's selection. It does not clear an
// earlier one; OnTreeSelChanged does that before the call. Only an entry with a WorldObject gets
// bones and a state record.
void CObjectTreeBar::ShowProperties(ObjectEntry* entry) {
  if (!m_properties || !m_mob || !entry) return;
  m_properties->DeleteAllItems();
  switch (entry->kind) {
    case kKindLight:
      m_mob->SetSelectedLight(entry->AsLight());
      entry->AsLight()->selected = 1;
      break;
    case kKindSound:
      m_mob->SetSelectedSound(entry->AsSound());
      entry->AsSound()->selected = 1;
      break;
    case kKindParticleSource:
      m_mob->SetSelectedParticleSource(entry->AsParticleSource());
      entry->AsParticleSource()->selected = 1;
      break;
    default:
      break;
  }
  const std::vector<PropertyRow> rows = PropertyRowsOf(*entry);
  // Line i of the list is row i of PropertyRowsOf, a pairing ApplyRows depends on, so the list
  // must stay unsorted.
  for (int i = 0; i < int(rows.size()); ++i) {
    m_properties->InsertItem(i, rows[i].GetText());
    m_properties->SetItemText(i, 1, rows[i].label);
  }
  if (WorldObject* world = entry->GetWorldObject()) {
    FillBoneList(*world);
    m_mob->SetSelectedObject(world);
    world->selected = 1;
    m_mob->PushStateRecord(entry->kind, entry->Get());
  }
}

void CObjectTreeBar::RefreshProperties() {
  ObjectEntry* entry = SelectedEntry();
  if (!m_properties || !entry) return;
  const std::vector<PropertyRow> rows = PropertyRowsOf(*entry);
  if (int(rows.size()) != m_properties->GetItemCount()) return;
  for (int i = 0; i < int(rows.size()); ++i) m_properties->SetItemText(i, 0, rows[i].GetText());
}

// The object's own bones come first, marked 1, then the model's other parts, marked 0, from the
// end of its part table. Bones {hd} with parts {body, hd, lh} give 1 hd, 0 lh, 0 body.
void CObjectTreeBar::FillBoneList(WorldObject& world) {
  if (!m_bones) return;
  m_bones->DeleteAllItems();
  int row = 0;
  for (INT_PTR i = 0; i < world.bones.GetSize(); ++i) {
    m_bones->InsertItem(row, "1");
    m_bones->SetItemText(row++, 1, world.bones[i]);
  }
  const Model* model = m_mob->FindModel(world.model);
  if (!model) return;
  const auto& table = model->GetPartTable();
  for (auto link = table.rbegin(); link != table.rend(); ++link) {
    bool shown = false;
    for (INT_PTR i = 0; i < world.bones.GetSize() && !shown; ++i)
      shown = world.bones[i].str() == link->part;
    if (shown) continue;
    m_bones->InsertItem(row, "0");
    m_bones->SetItemText(row++, 1, link->part.c_str());
  }
}

LRESULT CObjectTreeBar::OnPropertyClick(NMHDR* header) {
  const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  if (item >= 0 && m_properties) m_properties->EditLabel(item);
  return 0;
}

LRESULT CObjectTreeBar::OnBoneClick(NMHDR* header) {
  const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  if (item >= 0 && m_bones) m_bones->EditLabel(item);
  return 0;
}

// Returning 0 declines the control's own label change, so an accepted text is put in the list here
// and a refused one leaves the old value showing. Checks come before that, since ApplyRows stores
// whatever the list holds.
LRESULT CObjectTreeBar::OnPropertyEndEdit(NMHDR* header) {
  const auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
  const int item = info->item.iItem;
  if (!m_properties || !m_mob || item < 0 || item >= m_properties->GetItemCount()) return 0;
  m_editedRow = CString(m_properties->GetItemText(item, 1));
  // Esc: the row keeps its value, whatever it is.
  if (info->item.pszText == nullptr) return 0;
  ObjectEntry* entry = SelectedEntry();
  if (!entry) return 0;
  CString text(info->item.pszText);
  const CString& label = m_editedRow;

  // Only the two quest rows may be emptied. For any other row an empty text is dropped and the old
  // value stays.
  if (text.IsEmpty()) {
    if (Is(label, "Quest") || Is(label, "Quest item")) {
      m_properties->SetItemText(item, 0, "");
      ApplyRows(*entry);
    }
    Render();
    return 0;
  }

  if (Is(label, "Model 3D")) {
    if (!InArchive(m_mob->GetHost() ? m_mob->GetHost()->GetFiguresArchive() : nullptr, text,
                   ".mod"))
      return 0;
  } else if (Is(label, "Texture1") || Is(label, "Texture2")) {
    if (!InArchive(m_mob->GetHost() ? m_mob->GetHost()->GetTexturesArchive() : nullptr, text,
                   ".mmp"))
      return 0;
  } else if (Is(label, "ID")) {
    // An ID at or below the highest is replaced by the next free one above it: with a highest of
    // 40, typing 12 gives 41, while 50 stays 50. The test against the old ID comes before this, or
    // confirming an unchanged ID would assign a new one. The entry is used again after
    // ChangeObjectId and must keep its address through it.
    const DWORD old = entry->GetId();
    DWORD id = static_cast<DWORD>(TextToInt(text));
    if (id == old) return 0;  // nothing changed
    if (id <= m_mob->GetHighestId()) id = m_mob->GetHighestId() + 1;
    // The map follows the object's ID, so lookups by ID keep finding it; an ID that another
    // object holds is refused.
    if (!m_mob->ChangeObjectId(old, id)) return 0;
    text = IntToString(static_cast<int>(id));
  } else if (Is(label, "Player")) {
    if (static_cast<DWORD>(TextToInt(text)) > kHighestPlayer) {
      Warning("Not correct player number");
      return 0;
    }
  }

  m_properties->SetItemText(item, 0, text);
  if (Is(label, TreeTextLabel(entry->kind)) && m_tree)
    m_tree->SetItemText(m_tree->GetSelectedItem(), text);
  if (!entry->GetWorldObject()) Render();
  ApplyRows(*entry);
  // Only after ApplyRows does the object hold the position the camera is to aim at.
  if (Is(label, "X") || Is(label, "Y")) LookAtSelection();
  Render();
  return 0;
}

// OnPropertyEndEdit must have set m_editedRow, which decides what is rebuilt. All fields are
// stored before that, because the rebuild reads the model or texture name from the object.
void CObjectTreeBar::ApplyRows(ObjectEntry& entry) {
  const std::vector<PropertyRow> rows = PropertyRowsOf(entry);
  const int count = std::min(int(rows.size()), m_properties->GetItemCount());
  for (int i = 0; i < count; ++i) rows[i].SetText(CString(m_properties->GetItemText(i, 0)));
  m_mob->SetModified(true);
  if (MobLight* light = entry.AsLight()) light->UpdateLight();
  WorldObject* world = entry.GetWorldObject();
  if (!world) return;
  const CString& edited = m_editedRow;
  if (Is(edited, "Model 3D") || Is(edited, "Strength") || Is(edited, "Grace") || Is(edited, "Tall"))
    RebuildFigure(*world, true);
  else if (Is(edited, "Texture1"))
    m_mob->LoadTexture(world->texture1);
  else if (Is(edited, "Texture2"))
    m_mob->LoadTexture(world->texture2);
  Render();
}

// The model is looked up before the parts are cleared, so a name that gives no model leaves the
// figure whole. A bone edit passes false, as the model name is unchanged then.
void CObjectTreeBar::RebuildFigure(WorldObject& world, bool loadModel) {
  const Model* model = loadModel ? m_mob->GetModel(world.model) : m_mob->FindModel(world.model);
  // Without a model the object keeps the figure it has.
  if (!model) return;
  world.parts.clear();
  world.BuildFigure(model, m_mob->GetDevice());
  // The drawing culls the object by its bounds: they follow the new parts.
  if (world.bounds) world.bounds->SetFromParts(world.parts);
}

LRESULT CObjectTreeBar::OnBoneEndEdit(NMHDR* header) {
  const auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
  const int item = info->item.iItem;
  if (!m_bones || !m_mob || !info->item.pszText || !*info->item.pszText) return 0;
  if (item < 0 || item >= m_bones->GetItemCount()) return 0;
  const CString part(m_bones->GetItemText(item, 1));
  ObjectEntry* entry = SelectedEntry();
  WorldObject* world = entry ? entry->GetWorldObject() : nullptr;
  if (!world) return 0;
  const CString text(info->item.pszText);
  if (Is(text, "1")) {
    world->bones.Add(part);
  } else if (Is(text, "0")) {
    // Runs backwards so that RemoveAt does not shift the elements still to be visited; every
    // repeat of the part goes.
    for (INT_PTR i = world->bones.GetSize() - 1; i >= 0; --i)
      if (world->bones[i].Compare(part) == 0) world->bones.RemoveAt(i);
  }
  m_bones->SetItemText(item, 0, text);
  m_mob->SetModified(true);
  RebuildFigure(*world, false);
  Render();
  return 0;
}
