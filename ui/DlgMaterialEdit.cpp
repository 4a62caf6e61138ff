/*
 * The caller seeds four colour bytes through SetColour, the user moves them on sliders, and the
 * caller reads the same bytes back after DoModal. OnInitDialog copies the bytes to the sliders, so
 * SetColour has to come first. The bytes change while the dialog is open, whatever button closes
 * it, so a caller uses them only after IDOK.
 */
#include "ui/DlgMaterialEdit.h"

#include <QColor>
#include <cmath>

#include "platform/ui/SliderCtrl.h"
#include "platform/ui/Static.h"
#include "platform/win/Numbers.h"

namespace {
constexpr int kSwatch = 1156;
constexpr int kRed = 1162, kGreen = 1163, kBlue = 1164, kAlpha = 1165;

}  // namespace

CDlgMaterialEdit::CDlgMaterialEdit(CWnd* parent) : CDialog(175, parent) {}

void CDlgMaterialEdit::SetColour(float red, float green, float blue, float alpha) {
  m_red = win::UnitToByte(red);
  m_green = win::UnitToByte(green);
  m_blue = win::UnitToByte(blue);
  m_alpha = win::UnitToByte(alpha);
}

BOOL CDlgMaterialEdit::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::pair<int, BYTE*> sliders[] = {
      {kRed, &m_red}, {kGreen, &m_green}, {kBlue, &m_blue}, {kAlpha, &m_alpha}};
  for (const auto& [id, byte] : sliders) {
    auto* slider = GetDlgItemAs<CSliderCtrl>(id);
    if (slider == nullptr) continue;
    slider->SetRange(0, 255);
    slider->SetPos(*byte);
    // The byte pointer is copied into the handler because the sliders array ends with this
    // function; it points at a member, which lives as long as the dialog.
    OnNotifyCode(id, NM_RELEASEDCAPTURE, [this, slider, byte = byte](NMHDR*) -> LRESULT {
      *byte = static_cast<BYTE>(slider->GetPos());
      UpdateSwatch();
      return 0;
    });
  }
  UpdateSwatch();
  return TRUE;
}

// The alpha byte is edited and returned but not shown.
void CDlgMaterialEdit::UpdateSwatch() {
  if (auto* swatch = GetDlgItemAs<CStatic>(kSwatch))
    swatch->SetBackgroundColor(QColor(m_red, m_green, m_blue));
}
