#pragma once
// The About box (dialog 100): the program's icon, its name and version, and OK.
#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 100;
  CAboutDlg() : CDialog(kTemplate) {}
};
