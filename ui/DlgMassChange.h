#pragma once
// "Mass change" (dialog 173): changes many objects of the open object file in one go. "Change by
// object" acts on the objects whose name equals the chosen source name (new name, model,
// texture, player, morph values fixed or drawn between two bounds); "Global change" renumbers
// every object with a world object from a base and moves the objects of one player to another.
// Each press of "Apply" is one run over the whole object map; OK and Cancel only close.
#include <string>
#include <vector>

#include "mob/MobScript.h"
#include "platform/ui/Dialog.h"
#include "platform/win/Types.h"

class CButton;
class CComboBox;
class CEdit;
class Mob;
struct ObjectEntry;
class WorldObject;

// What the dialog needs of the document, the object tree bar and the view.
class MassChangeHost {
 public:
  virtual ~MassChangeHost() = default;
  // The name search over the level script, read afresh at the start of each run.
  virtual ScriptNameSearch ReadScript() = 0;
  // Lists the object set's objects afresh in the object tree.
  virtual void FillObjectTree(Mob& mob) = 0;
  virtual void RenderView() = 0;
};

// What one press of "Apply" reads from the controls.
struct MassChangeParams {
  std::string sourceName;  // the selected source item's text; empty without a selection
  std::string newName;     // each of the three: empty when its box is clear
  std::string newModel;
  std::string newTexture;
  BYTE player = 0xFF;  // 0xFF: none
  float fromStrength = -1.0f, fromGrace = -1.0f, fromTall = -1.0f;
  float toStrength = -1.0f, toGrace = -1.0f, toTall = -1.0f;
  int idBase = -1;  // -1: no renumbering
  BYTE playerFrom = 0xFF, playerTo = 0xFF;
};

class CDlgMassChange : public CDialog {
 public:
  static constexpr UINT kTemplate = 173;
  static constexpr int kSource = 1120;
  static constexpr int kApply = 3;

  explicit CDlgMassChange(CWnd* parent = nullptr);

  void SetMob(Mob* mob) { m_mob = mob; }
  void SetHost(MassChangeHost* host) { m_host = host; }

  // A value between the two bounds, drawn from a generator seeded once per program run.
  static float RandomBetween(float low, float high);

  // The run-wide renumbering counter outlives every dialog; tests start each run afresh.
  static void ResetIdCounterForTests();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(int id, int code) override;

 private:
  void FillSourceCombo();
  void OnSourceSelChange();
  void OnApply();
  MassChangeParams ReadParams() const;
  // What one run carries from object to object.
  struct Run {
    const MassChangeParams& params;
    ScriptNameSearch script;
    std::vector<ObjectEntry*> toRenumber;  // in ID order
    bool changed = false;
  };
  // False when a question was answered with Cancel and the run stopped.
  bool ApplyChanges(const MassChangeParams& params);
  // Yes, No or Cancel to the question about an object named in the script; Yes without asking
  // when the object's global variable is empty or not in the script.
  int AskWhenInScript(const Run& run, const char* format, const std::string& name,
                      const std::string& globalVar, DWORD id);
  // One object's part of a run; false when a question was answered with Cancel.
  bool ChangeObject(ObjectEntry& entry, Run& run);
  // The changes of "Change by object" to a matching object; true when something changed.
  bool ChangeByObject(WorldObject& world, const MassChangeParams& p);
  // Gives the objects the run collected the next numbers of the run-wide counter, in order;
  // false when no ID changed.
  bool Renumber(const std::vector<ObjectEntry*>& entries, DWORD base);
  void BindCheck(int checkId, std::initializer_list<int> fields);

  Mob* m_mob = nullptr;
  MassChangeHost* m_host = nullptr;

  CButton* m_apply = nullptr;
  CComboBox* m_source = nullptr;
  CButton *m_nameCheck = nullptr, *m_modelCheck = nullptr, *m_textureCheck = nullptr,
          *m_playerCheck = nullptr, *m_complectionCheck = nullptr, *m_complectionToCheck = nullptr,
          *m_changeIdsCheck = nullptr, *m_playerToPlayerCheck = nullptr;
  CEdit *m_name = nullptr, *m_model = nullptr, *m_texture = nullptr, *m_player = nullptr;
  CEdit *m_fromStrength = nullptr, *m_fromGrace = nullptr, *m_fromTall = nullptr;
  CEdit *m_toStrength = nullptr, *m_toGrace = nullptr, *m_toTall = nullptr;
  CEdit *m_idBase = nullptr, *m_playerFrom = nullptr, *m_playerTo = nullptr;
};
