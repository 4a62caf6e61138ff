#pragma once
// The dialog bar of template 162, the mode bar: "Mob" and "Map" switch between the two editing
// bars. It shows one of them, hides the other, unchecks the mode buttons of the one it hides and
// checks the Camera button of the one it shows. Neither switch draws a frame.
#include "platform/ui/DialogBar.h"

class CLandEditBar;
class CMobEditBar;

class CModeBar : public CDialogBar {
 public:
  static constexpr UINT kTemplate = 162;

  // The two bars the switches act on; borrowed, set once after the bars exist.
  void SetEditBars(CMobEditBar* mob, CLandEditBar* land);

  BOOL OnInitDialog() override;
  void OnMobMode();
  void OnMapMode();

 private:
  CMobEditBar* m_mobBar = nullptr;
  CLandEditBar* m_landBar = nullptr;
};
