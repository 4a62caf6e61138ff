#pragma once
// The dialog bar of template 162, the mode bar: "Mob" and "Map" switch between the two editing bars.
#include "platform/ui/DialogBar.h"

class CModeBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 162;
};
