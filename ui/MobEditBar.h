#pragma once
// The dialog bar of template 143, the mob-editing bar: the object tools, the patrol editor of the
// selected unit's current behaviour record, the "Patrols switching" slot that chooses that record
// for every unit, and the ambient light sliders. Its four mode buttons form one radio group and
// have no handlers of their own. Only the patrol controls of the current tool are shown; every
// patrol edit writes straight into the record and renders the view (the look time excepted).
#include <functional>

#include "platform/ui/DialogBar.h"
#include "platform/win/CString.h"

class CButton;
class CComboBox;
class CEdit;
class CSliderCtrl;
class EditBarsHost;
class MobUnit;
class UnitLogic;

class CMobEditBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 143;

  // Borrowed; set once after the bars exist.
  void SetHost(EditBarsHost* host) { m_host = host; }

  BOOL OnInitDialog() override;
  // Every command that reaches the bar first shows the patrol controls of the current tool.
  BOOL OnCommand(int id, int code) override;

  // The MobEditMode of the first checked button: Camera, Object, Patrol point, Patrol settings;
  // None when none is checked. Changes nothing.
  int GetTool() const;
  // Unchecks Camera and Object; Patrol point and Patrol settings stay as they are.
  void ResetButtons();
  // A check set by the program: no click, no dialog-group rule.
  void CheckButton(int id);

  // The ambient sliders (red, green, blue, alpha) at one position, without notification.
  void SetAmbientSliders(int position);
  // The patrol slot slider's position, 0 to 4: the current behaviour record of every unit.
  int GetPatrolSlot() const;

  // Fills the type, behaviour, radius and alert controls from the unit's current record; the
  // record stays as it is.
  void ShowPatrol(MobUnit& unit);
  // The look-time edit's text; raises its change handler.
  void SetLookTimeText(const CString& text);
  // The current record of the selected object when it is a unit; else null.
  UnitLogic* GetCurrentLogic() const;

  // Handlers, by control.
  void OnLookTimeChange();
  void OnPatrolRadiusChange();
  void OnPatrolAlertChange();
  void OnPatrolTypeChange();
  void OnPatrolBehaviourChange();
  void OnPatrolPointAdd();
  void OnPatrolPointDelete();
  void OnPatrolLookAdd();
  void OnPatrolLookDelete();
  void OnSunAmbient();
  void OnSunDiffuse();
  void OnPatrolSlot();

 private:
  BOOL IsChecked(int id) const;
  void ShowPatrolControls();
  void EditRoute(const std::function<void(UnitLogic&)>& edit);
  void Render();

  EditBarsHost* m_host = nullptr;
  bool m_filling = false;  // while ShowPatrol writes the radius and alert edits
  CEdit* m_lookTime = nullptr;
  CButton* m_camera = nullptr;
  CButton* m_object = nullptr;
  CButton* m_pointAdd = nullptr;
  CButton* m_pointDelete = nullptr;
  CButton* m_lookAdd = nullptr;
  CButton* m_lookDelete = nullptr;
  CComboBox* m_type = nullptr;
  CComboBox* m_behaviour = nullptr;
  CEdit* m_radius = nullptr;
  CEdit* m_alert = nullptr;
  CSliderCtrl* m_ambient[4] = {};  // red, green, blue, alpha
  CSliderCtrl* m_grey = nullptr;
  CSliderCtrl* m_slot = nullptr;
};
