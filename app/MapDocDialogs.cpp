// The document's Diplomacy and Mass changes commands.
#include <algorithm>

#include "app/MapDoc.h"
#include "app/MapDocObjects.h"
#include "app/MapView.h"
#include "mob/Mob.h"
#include "platform/win/Array.h"
#include "ui/DlgDiplomacy.h"
#include "ui/DlgMassChange.h"

namespace {

// The Mass change dialog's view of the document: the script search, the tree and the view.
class DocumentMassChangeHost : public MassChangeHost {
 public:
  explicit DocumentMassChangeHost(CMapDoc& document) : m_document(document) {}
  ScriptNameSearch ReadScript() override {
    Mob* mob = m_document.GetMob();
    return ScriptNameSearch(mob != nullptr ? ScriptTextOf(mob->GetScriptSection()) : std::nullopt);
  }
  // The tree is filled afresh with nothing chosen in it and its lists emptied, so the view lets
  // the old choice go as well: all three show the same selection.
  void FillObjectTree(Mob& mob) override {
    const bool selected = mob.GetSelectedObject() != nullptr || mob.GetSelectedLight() != nullptr ||
                          mob.GetSelectedSound() != nullptr ||
                          mob.GetSelectedParticleSource() != nullptr;
    m_document.FillObjectTree(mob);
    if (!selected) return;
    mob.ClearSelection();
    if (CMapView* view = GetMapView()) view->GetObjectInfo()[0] = '\0';  // it described the choice
    m_document.RenderView();
  }
  void RenderView() override { m_document.RenderView(); }

 private:
  CMapDoc& m_document;
};

}  // namespace

// The dialog edits a copy of the whole section; only OK puts it back. The player labels take
// their colours from the table, so a changed table is shown at once.
void CMapDoc::OnDiplomacy() {
  Mob* mob = GetMob();
  if (mob == nullptr || !mob->IsLoaded()) return;
  CByteArray& section = mob->GetDiplomacySection();
  CByteArray copy;
  copy.Copy(section);
  CDlgDiplomacy dialog;
  dialog.SetData(copy.GetData(), static_cast<DWORD>(copy.GetSize()));
  if (dialog.DoModal() != IDOK) return;
  if (!std::equal(copy.begin(), copy.end(), section.begin(), section.end())) {
    section.Copy(copy);
    mob->SetModified(true);
    RenderView();
  }
}

void CMapDoc::OnMassChanges() {
  Mob* mob = GetMob();
  if (mob == nullptr || !mob->IsLoaded()) return;
  DocumentMassChangeHost host(*this);
  CDlgMassChange dialog;
  dialog.SetMob(mob);
  dialog.SetHost(&host);
  dialog.DoModal();
}
