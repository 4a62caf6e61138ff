// The document's Diplomacy and Mass changes commands.
#include <algorithm>

#include "app/MapDoc.h"
#include "mob/Mob.h"
#include "mob/MobScript.h"
#include "platform/win/Array.h"
#include "ui/DlgDiplomacy.h"
#include "ui/DlgMassChange.h"

namespace {

DWORD WordAt(const CByteArray& bytes, INT_PTR at) {
  return DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 |
         DWORD(bytes[at + 3]) << 24;
}

// Whether the level script holds the name, both in lower case. The text is what the section
// holds after its header, unscrambled when it is scrambled; a section too short for its header
// holds none.
BOOL ScriptHoldsName(const CByteArray& section, const CString& name) {
  const INT_PTR size = section.GetSize();
  if (size < 8) return FALSE;
  const bool scrambled = WordAt(section, 0) == kScrambledScriptMagic;
  const INT_PTR header = scrambled ? 12 : 8;
  if (size < header) return FALSE;
  const INT_PTR end = std::min<INT_PTR>(INT_PTR(WordAt(section, 4)), size);
  std::string text;
  for (INT_PTR i = header; i < end; ++i) text += static_cast<char>(section[i]);
  if (scrambled && !text.empty())
    ScrambleScript(reinterpret_cast<BYTE*>(text.data()), DWORD(text.size()), WordAt(section, 8));
  CString lowerText(text), lowerName(name);
  return lowerText.MakeLower().Find(lowerName.MakeLower()) >= 0 ? TRUE : FALSE;
}

// The Mass change dialog's view of the document: the script search, the tree and the view.
class DocumentMassChangeHost : public MassChangeHost {
 public:
  explicit DocumentMassChangeHost(CMapDoc& document) : m_document(document) {}
  BOOL IsNameInScript(const std::string& name) override {
    Mob* mob = m_document.GetMob();
    return mob != nullptr && ScriptHoldsName(mob->GetScriptSection(), CString(name));
  }
  void FillObjectTree(Mob& mob) override { m_document.FillObjectTree(mob); }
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
