/*
 * Creates one wrapper and Qt widget per template control and lays them out in pixels.
 * BuildControls derives the font first, because both the geometry and the inherited widget font
 * depend on it. It then walks the controls in template order: MakeControl picks the wrapper class,
 * Make creates it and hands it to the host, and the loop applies position, visibility, enabling
 * and tips.
 */
#include "platform/ui/DialogBuilder.h"

#include <QFont>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"
#include "platform/ui/TreeCtrl.h"

namespace winui {

// Converts the edges and subtracts, rather than converting width and height, so controls that
// share an edge in dialog units still share it after rounding to pixels.
QRect DialogRectToPixels(const RECT& r, const DialogFont& font) {
  const int left = DluToPixelsX(r.left, font);
  const int top = DluToPixelsY(r.top, font);
  return QRect(left, top, DluToPixelsX(r.right, font) - left, DluToPixelsY(r.bottom, font) - top);
}

namespace {

template <class T>
T* Make(CWnd& host, const ControlTemplate& t, QWidget* surface) {
  auto control = std::make_unique<T>();
  T* raw = control.get();
  raw->Create(t, &host, surface);
  // Ownership passes to the host here; raw stays valid because the move hands over the same
  // object.
  host.AddChild(std::move(control));
  return raw;
}

CWnd* MakeControl(CWnd& host, const ControlTemplate& t, QWidget* surface) {
  switch (t.cls) {
    case ControlClass::Button:
      return Make<CButton>(host, t, surface);
    case ControlClass::Edit:
      return Make<CEdit>(host, t, surface);
    case ControlClass::Static:
    case ControlClass::GroupBox:
      return Make<CStatic>(host, t, surface);
    case ControlClass::ComboBox:
      return Make<CComboBox>(host, t, surface);
    case ControlClass::TrackBar:
      return Make<CSliderCtrl>(host, t, surface);
    case ControlClass::ListView:
      return Make<CListCtrl>(host, t, surface);
    case ControlClass::TreeView:
      return Make<CTreeCtrl>(host, t, surface);
  }
  // Reached only for a class value outside the cases above; BuildControls skips the null.
  return nullptr;
}

}  // namespace

QSize BuildControls(CWnd& host, QWidget* surface, const DialogTemplate& t, const BuildOptions& options) {
  const DialogFont font = DialogFontOf(t.fontFace, t.fontSize);
  QFont qfont(QString::fromStdString(font.screenFace));
  qfont.setPixelSize(font.pixelSize);
  // Set before any control is made, so that the children inherit it and a combo's size hint is
  // measured with it.
  surface->setFont(qfont);
  for (const ControlTemplate& ct : t.controls) {
    CWnd* control = MakeControl(host, ct, surface);
    QWidget* w = control ? control->GetWidget() : nullptr;
    if (w == nullptr) continue;
    QRect rect = DialogRectToPixels(ct.rect, font);
    // A combo's template height is that of its dropped list; the closed box follows the font.
    if (ct.cls == ControlClass::ComboBox) rect.setHeight(w->sizeHint().height());
    // An icon static takes its icon's size at the template's corner.
    if (ct.cls == ControlClass::Static && (ct.style & 0xFu) == SS_ICON && ct.icon != 0) {
      rect.setSize(QSize(32, 32));
    }
    w->setGeometry(rect);
    // Only hiding needs a call: a child that was not hidden explicitly appears together with its
    // parent.
    if ((ct.style & WS_VISIBLE) == 0) w->setHidden(true);
    if (ct.style & WS_DISABLED) w->setEnabled(false);
    // Controls with a zero or negative id get no string lookup, hence no tips.
    if (ct.id > 0) {
      if (options.tooltips) {
        const std::string tip = TooltipOf(static_cast<UINT>(ct.id));
        if (!tip.empty()) w->setToolTip(FromBytes(tip));
      }
      if (options.statusPrompts) w->setStatusTip(FromBytes(PromptOf(static_cast<UINT>(ct.id))));
    }
  }
  return QSize(DluToPixelsX(t.size.cx, font), DluToPixelsY(t.size.cy, font));
}

}  // namespace winui
