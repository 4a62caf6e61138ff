#pragma once
// The dialog bar of template 143, the mob-editing bar: the object tools and their settings.
#include "platform/ui/DialogBar.h"

class CMobEditBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 143;
};
