/*
 * Puts a horizontal QSlider behind a trackbar interface. Create builds the widget and registers it
 * through Init; the other methods reach it through Slider(), and without one the setters do
 * nothing and the getters return 0. Setters block the widget's signals, while a mouse press and
 * release travels from the widget to OnReleasedCapture and on to the parent as a notification.
 */
#include "platform/ui/SliderCtrl.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

namespace {

class SliderWidget : public QSlider {
 public:
  SliderWidget(CSliderCtrl* owner, QWidget* parent) : QSlider(Qt::Horizontal, parent), m_owner(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    m_pressed = true;
    QSlider::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The base class ends the drag first, so a parent handler reads the final position. With two
    // buttons down, the notification waits until the second is up.
    QSlider::mouseReleaseEvent(e);
    if (m_pressed && e->buttons() == Qt::NoButton) {
      m_pressed = false;
      m_owner->OnReleasedCapture();
    }
  }

 private:
  CSliderCtrl* m_owner;
  bool m_pressed = false;
};

}  // namespace

void CSliderCtrl::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  auto* w = new SliderWidget(this, surface);
  w->setTracking(true);
  w->setRange(0, 100);  // the trackbar's default; QSlider's would be 0 to 99
  w->setValue(0);
  Init(w, t.id, t.style, parent);
}

QSlider* CSliderCtrl::Slider() const { return qobject_cast<QSlider*>(GetWidget()); }

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL) {
  QSlider* w = Slider();
  if (w == nullptr) return;
  const QSignalBlocker block(w);
  // A maximum below the minimum is raised to it: SetRangeMin(50) on a range of 0 to 20 gives 50 to
  // 50.
  w->setRange(minimum, std::max(minimum, maximum));
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SetRange(minimum, GetRangeMax(), redraw); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SetRange(GetRangeMin(), maximum, redraw); }
int CSliderCtrl::GetRangeMin() const { return Slider() ? Slider()->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return Slider() ? Slider()->maximum() : 0; }

void CSliderCtrl::SetPos(int position) {
  QSlider* w = Slider();
  if (w == nullptr) return;
  const QSignalBlocker block(w);
  w->setValue(std::clamp(position, w->minimum(), w->maximum()));
}

int CSliderCtrl::GetPos() const { return Slider() ? Slider()->value() : 0; }

void CSliderCtrl::OnReleasedCapture() {
  if (GetParent() == nullptr) return;
  NMHDR header{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), NM_RELEASEDCAPTURE};
  GetParent()->SendNotify(&header);
}
