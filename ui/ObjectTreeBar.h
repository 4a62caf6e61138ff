#pragma once
// The dialog bar of template 156, the object tree bar: the level's objects in a tree of six
// categories, and below it the property list and the bone list of the chosen object. Choosing an
// object in the tree makes it the object set's selection and fills both lists; a choice made in
// the tree itself also points the camera at it.
#include <string>

#include "platform/ui/DialogBar.h"
#include "platform/ui/Messages.h"
#include "platform/win/CString.h"

class CListCtrl;
class CTreeCtrl;
class Mob;
class ObjectTreeHost;
class WorldObject;
struct ObjectEntry;

class CObjectTreeBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 156;
  static constexpr int kTreeId = 1184;
  static constexpr int kPropertyListId = 1087;
  static constexpr int kBoneListId = 1200;
  // The category roots, in their order in the tree.
  static constexpr int kCategoryCount = 6;
  static constexpr const char* kCategories[kCategoryCount] = {"Units", "Objects", "Levers",
                                                              "Traps", "Flames",  "Particles"};

  // Borrowed; set once after the bar exists.
  void SetHost(ObjectTreeHost* host) { m_host = host; }

  BOOL OnInitDialog() override;

  // The tree.
  // Lists the objects afresh with nothing chosen; the lists are emptied.
  BOOL Fill(Mob* mob);
  void Clear();
  BOOL AddObject(ObjectEntry* entry);
  void SortCategories();
  // Selects the entry's item; a null entry selects none and empties the lists.
  BOOL SelectObject(ObjectEntry* entry);
  void RemoveObject(ObjectEntry* entry);
  HTREEITEM FindObject(ObjectEntry* entry) const;
  void LookAtSelection();

  // The lists.
  void ShowProperties(ObjectEntry* entry);
  // Writes the shown object's values into its rows again after a change made elsewhere (an
  // undo), so that a later edit does not write the old values back; selects and records nothing.
  void RefreshProperties();

  Mob* GetMob() const { return m_mob; }
  CTreeCtrl* GetTree() const { return m_tree; }
  CListCtrl* GetPropertyList() const { return m_properties; }
  CListCtrl* GetBoneList() const { return m_bones; }
  const CString& GetEditedRowName() const { return m_editedRow; }
  HTREEITEM GetCategoryRoot(int index) const { return m_roots[index]; }

  // Handlers.
  LRESULT OnTreeSelChanged(NMHDR* header);
  LRESULT OnPropertyClick(NMHDR* header);
  LRESULT OnBoneClick(NMHDR* header);
  LRESULT OnPropertyEndEdit(NMHDR* header);
  LRESULT OnBoneEndEdit(NMHDR* header);

 private:
  // The selected tree item's entry, null for none or a root.
  ObjectEntry* SelectedEntry() const;
  void FillBoneList(WorldObject& world);
  // Writes every row of the property list back into the object, then rebuilds what the edited
  // row asks for.
  void ApplyRows(ObjectEntry& entry);
  // Rebuilds the object's figure from its model; nothing when it has no model.
  void RebuildFigure(WorldObject& world, bool loadModel);
  void Render();
  void EmptyLists();

  CTreeCtrl* m_tree = nullptr;
  CListCtrl* m_properties = nullptr;
  CListCtrl* m_bones = nullptr;
  CString m_editedRow;
  HTREEITEM m_roots[kCategoryCount] = {};
  Mob* m_mob = nullptr;
  ObjectTreeHost* m_host = nullptr;
  // Set while the bar itself deletes items: the tree's own move of the selection is not a choice.
  bool m_removing = false;
};
