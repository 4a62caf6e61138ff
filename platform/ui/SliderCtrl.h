#pragma once
// A trackbar: range 0 to 100 unless set; setting the range or the position clamps the position
// and raises nothing; NM_RELEASEDCAPTURE when the mouse button is let go after any press on the
// control (thumb drag, click in the channel, click without moving); keyboard and wheel moves
// change the position without notifying. GetPos is the live position during a drag.
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class QSlider;

class CSliderCtrl : public CControl {
 public:
  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
  void SetRangeMin(int minimum, BOOL redraw = FALSE);
  void SetRangeMax(int maximum, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int position);
  int GetPos() const;

  // Called by the widget when a press on it ends.
  void OnReleasedCapture();

 private:
  QSlider* Slider() const;
};
