#pragma once
// "Settings" (dialog 176): asks for the game's folder and accepts only one that holds "game.exe".
#include <string>

#include "platform/ui/Dialog.h"

class CDlgSettings : public CDialog {
 public:
  explicit CDlgSettings(CWnd* parent = nullptr);

  std::string m_path;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
