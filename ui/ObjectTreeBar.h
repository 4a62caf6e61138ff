#pragma once
// The dialog bar of template 156, the object tree bar: the level's objects, their properties and bones.
#include "platform/ui/DialogBar.h"

class CObjectTreeBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 156;
};
