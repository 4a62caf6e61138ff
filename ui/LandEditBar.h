#pragma once
// The dialog bar of template 161, the land-editing bar: the map tools and their settings.
#include "platform/ui/DialogBar.h"

class CLandEditBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 161;
};
