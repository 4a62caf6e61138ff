#pragma once
// "Material edit" (dialog 175): the red, green, blue and alpha of one terrain material on four
// sliders, the colour shown in a swatch. A slider's byte follows it when the mouse lets go.
#include "platform/ui/Dialog.h"
#include "platform/win/Types.h"

class CDlgMaterialEdit : public CDialog {
 public:
  explicit CDlgMaterialEdit(CWnd* parent = nullptr);

  // Each byte = the value times 255, truncated toward zero and cut to its low 8 bits, the rule
  // of the land-editing bar's colours. Called before DoModal.
  void SetColour(float red, float green, float blue, float alpha);
  BYTE m_red = 0, m_green = 0, m_blue = 0, m_alpha = 0;

 protected:
  BOOL OnInitDialog() override;

 private:
  void UpdateSwatch();
};
