/*
 * Shows a template's text, frame or icon in a QLabel and turns left presses on it into commands
 * for the parent. The label's handlers call OnPress, which drops the press unless the control has
 * SS_NOTIFY and a parent. The background colour is kept in the widget itself, as its palette plus
 * the auto-fill flag, so setter and getter share no field.
 */
#include "platform/ui/Static.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

namespace {

class StaticWidget : public QLabel {
 public:
  StaticWidget(CStatic* owner, QWidget* parent) : QLabel(parent), m_owner(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_owner->OnPress(false);
    QLabel::mousePressEvent(e);
  }
  // The default would run the press handler again for the second press.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_owner->OnPress(true);
  }

 private:
  CStatic* m_owner;
};

}  // namespace

void CStatic::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  auto* w = new StaticWidget(this, surface);
  if (t.cls == winui::ControlClass::GroupBox || (t.style & WS_BORDER)) {
    w->setFrameShape(QFrame::Box);
  }
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  w->setText(winui::FromBytes(t.text));
  Init(w, t.id, t.style, parent);
  // An icon static shows its icon (the builder gives it the icon's size).
  if ((t.style & 0xFu) == SS_ICON && t.icon != 0) {
    // The picture replaces the label's text, so the text stays only when the icon can't be loaded.
    const QPixmap picture = winui::LoadIcon(t.icon).pixmap(32, 32);
    if (!picture.isNull()) w->setPixmap(picture);
  }
}

void CStatic::SetWindowText(const char* text) {
  if (auto* w = qobject_cast<QLabel*>(GetWidget())) w->setText(winui::FromBytes(text ? text : ""));
}

std::string CStatic::GetWindowText() const {
  auto* w = qobject_cast<QLabel*>(GetWidget());
  return w ? winui::ToBytes(w->text()) : std::string();
}

void CStatic::SetBackgroundColor(const QColor& colour) {
  QWidget* w = GetWidget();
  if (w == nullptr) return;
  if (!colour.isValid()) {
    w->setAutoFillBackground(false);
    // An empty palette lets the widget inherit its parent's colours again.
    w->setPalette(QPalette());
    return;
  }
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
  w->update();
}

QColor CStatic::GetBackgroundColor() const {
  QWidget* w = GetWidget();
  // Without auto-fill no colour has been set, and the invalid result can be passed back to
  // SetBackgroundColor to restore that state.
  if (w == nullptr || !w->autoFillBackground()) return QColor();
  return w->palette().color(QPalette::Window);
}

void CStatic::OnPress(bool secondOfDoubleClick) {
  if ((GetStyle() & SS_NOTIFY) == 0 || GetParent() == nullptr) return;
  GetParent()->SendCommand(GetDlgCtrlID(), secondOfDoubleClick ? STN_DBLCLK : STN_CLICKED);
}
