#pragma once
// The dialog bar of template 143, the mob-editing bar: the object tools and their settings. Its
// four mode buttons form one radio group and have no handlers of their own. The patrol editor
// and the ambient light handlers come with the objects.
#include "platform/ui/DialogBar.h"

class CButton;
class CSliderCtrl;

class CMobEditBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 143;

  BOOL OnInitDialog() override;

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

 private:
  BOOL IsChecked(int id) const;

  CButton* m_camera = nullptr;
  CButton* m_object = nullptr;
  CSliderCtrl* m_ambient[4] = {};  // red, green, blue, alpha
  CSliderCtrl* m_grey = nullptr;
  CSliderCtrl* m_slot = nullptr;
};
