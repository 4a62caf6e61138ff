#pragma once
// "New Terrain" (dialog 159): the name and the size in sectors of a new map.
#include <string>

#include "platform/ui/Dialog.h"

class CDlgNewTerrain : public CDialog {
 public:
  explicit CDlgNewTerrain(CWnd* parent = nullptr);

  std::string m_name = "none";
  UINT m_sectorsX = 4;
  UINT m_sectorsY = 4;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // Beyond the numbers that the data exchange checks, refuses a name that would leave the map's
  // folder and a size the map file or memory cannot hold, saying why.
  void OnOK() override;
};
