#include "ui/MobEditBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/SliderCtrl.h"
#include "ui/EditModes.h"

namespace {
constexpr int kAmbientIds[4] = {1117, 1118, 1151, 1153};
constexpr int kGreyId = 1116;
constexpr int kSlotId = 1354;
}  // namespace

BOOL CMobEditBar::OnInitDialog() {
  CDialogBar::OnInitDialog();
  m_camera = GetDlgItemAs<CButton>(mobbutton::kCamera);
  m_object = GetDlgItemAs<CButton>(mobbutton::kObject);
  if (m_camera) m_camera->SetCheck(BST_CHECKED);
  LoadTemplateBitmaps();
  for (int i = 0; i < 4; ++i) {
    m_ambient[i] = GetDlgItemAs<CSliderCtrl>(kAmbientIds[i]);
    if (m_ambient[i]) m_ambient[i]->SetRange(0, 255);
  }
  m_grey = GetDlgItemAs<CSliderCtrl>(kGreyId);
  if (m_grey) m_grey->SetRange(0, 255);
  m_slot = GetDlgItemAs<CSliderCtrl>(kSlotId);
  if (m_slot) m_slot->SetRange(0, 4);
  return TRUE;
}

BOOL CMobEditBar::IsChecked(int id) const {
  const auto* button = GetDlgItemAs<CButton>(id);
  return button != nullptr && button->GetCheck() == BST_CHECKED;
}

int CMobEditBar::GetTool() const {
  static constexpr std::pair<int, int> kOrder[] = {
      {mobbutton::kCamera, mobmode::kCamera},
      {mobbutton::kObject, mobmode::kObject},
      {mobbutton::kPatrolPoint, mobmode::kPatrolPoint},
      {mobbutton::kPatrolSettings, mobmode::kPatrolSettings}};
  for (const auto& [id, mode] : kOrder)
    if (IsChecked(id)) return mode;
  return mobmode::kNone;
}

void CMobEditBar::ResetButtons() {
  if (m_camera) m_camera->SetCheck(BST_UNCHECKED);
  if (m_object) m_object->SetCheck(BST_UNCHECKED);
}

void CMobEditBar::CheckButton(int id) {
  if (auto* button = GetDlgItemAs<CButton>(id)) button->SetCheck(BST_CHECKED);
}

void CMobEditBar::SetAmbientSliders(int position) {
  for (CSliderCtrl* slider : m_ambient)
    if (slider) slider->SetPos(position);
}

int CMobEditBar::GetPatrolSlot() const { return m_slot ? m_slot->GetPos() : 0; }
