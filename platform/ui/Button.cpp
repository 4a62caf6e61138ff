/*
 * Puts a Qt button behind each CButton and makes its check state follow the button style instead
 * of Qt's own toggling. On a click Qt calls nextCheckState, which passes to OnUserClickCheck to
 * change the state, and then emits clicked, which goes to the parent as BN_CLICKED. A handler of
 * that command therefore already sees the new state through GetCheck. Setting the state from the
 * program takes neither step.
 */
#include "platform/ui/Button.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/ProgramFiles.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

namespace {

// Replaces the toggling of the Qt base class with a call to the owner. The owner is used without a
// null check, so it must be alive whenever the widget can be clicked.
template <class Base>
class ButtonWidget : public Base {
 public:
  ButtonWidget(CButton* owner, QWidget* parent) : Base(parent), m_owner(owner) {}

 protected:
  // Qt calls this for a user click on a checkable button, before it emits clicked.
  void nextCheckState() override { m_owner->OnUserClickCheck(); }

  CButton* m_owner;
};

// A push-like check box or radio button drawn as the platform draws one: a raised frame when
// it is unchecked, and when it is checked (or held down) a sunken frame over a dithered face,
// with the picture or caption shifted one pixel right and down.
class PushLikeWidget : public ButtonWidget<QPushButton> {
 public:
  using ButtonWidget::ButtonWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect all = rect();
    const bool pushed = isChecked() || isDown();
    const QColor face = palette().color(QPalette::Button);
    const QColor light(0xFF, 0xFF, 0xFF), shadow(0x80, 0x80, 0x80), dark(0x00, 0x00, 0x00),
        soft(0xDF, 0xDF, 0xDF);
    painter.fillRect(all, face);
    if (isChecked() && !isDown())
      painter.fillRect(all.adjusted(2, 2, -2, -2), QBrush(light, Qt::Dense4Pattern));
    // Outer, then inner edge: top-left colour and bottom-right colour of each.
    const QColor edges[2][2] = {{pushed ? dark : light, pushed ? light : dark},
                                {pushed ? shadow : soft, pushed ? soft : shadow}};
    for (int ring = 0; ring < 2; ++ring) {
      const QRect r = all.adjusted(ring, ring, -ring, -ring);
      painter.setPen(edges[ring][0]);
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      // Drawn after the top-left colour, so the corners both pairs of lines share, top right and
      // bottom left, take the bottom-right colour.
      painter.setPen(edges[ring][1]);
      painter.drawLine(r.bottomLeft(), r.bottomRight());
      painter.drawLine(r.topRight(), r.bottomRight());
    }
    const QRect inside = all.adjusted(2, 2, -2, -2);
    // Keeps a large or shifted picture or caption from painting over the two-pixel frame.
    painter.setClipRect(inside);
    const QPoint shift = pushed ? QPoint(1, 1) : QPoint(0, 0);
    const QPixmap picture = icon().pixmap(iconSize());
    if (!icon().isNull() && !picture.isNull()) {
      const QSize size = picture.deviceIndependentSize().toSize();
      const QPoint at((all.width() - size.width()) / 2, (all.height() - size.height()) / 2);
      painter.drawPixmap(at + shift, picture);
    } else if (!text().isEmpty()) {
      painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                     QPalette::ButtonText));
      painter.drawText(inside.translated(shift), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
  }
};

}  // namespace

void CButton::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  const DWORD kind = t.style & BS_TYPEMASK;
  const bool pushLike = (t.style & BS_PUSHLIKE) != 0;
  QAbstractButton* w = nullptr;
  if (pushLike && kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) {
    w = new PushLikeWidget(this, surface);
  } else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || pushLike) {
    w = new ButtonWidget<QPushButton>(this, surface);
  } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    auto* radio = new ButtonWidget<QRadioButton>(this, surface);
    // Qt makes sibling radio buttons exclusive by default and then refuses to uncheck the checked
    // one. Grouping is left to ApplyRadioGroupRule, so that has to be off.
    radio->setAutoExclusive(false);
    w = radio;
  } else {
    w = new ButtonWidget<QCheckBox>(this, surface);
  }
  const bool checkable = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ||
                         kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  w->setCheckable(checkable);
  // Otherwise a push button in a dialog could become the one that Enter presses merely by having
  // the focus.
  if (auto* push = qobject_cast<QPushButton*>(w)) push->setAutoDefault(false);
  Init(w, t.id, t.style, parent);
  // Comes after Init because it looks up both the widget and the style that Init was given.
  SetWindowText(t.text.c_str());
  QObject::connect(w, &QAbstractButton::clicked, w, [this] {
    if (GetParent()) GetParent()->SendCommand(GetDlgCtrlID(), BN_CLICKED);
  });
}

int CButton::GetCheck() const {
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  return w && w->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Any value other than BST_CHECKED unchecks the button. Qt emits no clicked signal for setChecked,
// so the parent gets no BN_CLICKED.
void CButton::SetCheck(int check) {
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  if (w == nullptr || !w->isCheckable()) return;
  w->setChecked(check == BST_CHECKED);
}

bool CButton::IsAutoRadio() const { return (GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }
bool CButton::IsBitmapStyled() const { return (GetStyle() & BS_BITMAP) != 0; }

void CButton::SetBitmap(const QPixmap& bitmap) {
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  if (w == nullptr) return;
  w->setIcon(QIcon(bitmap));
  // Without this Qt would shrink a larger picture to its default icon size. A null bitmap clears
  // the icon and leaves the size alone.
  if (!bitmap.isNull()) w->setIconSize(bitmap.size());
}

BOOL CButton::LoadBitmapFile(const std::string& windowsName) {
  const std::string path = winui::FindProgramFile(windowsName);
  QPixmap pixmap;
  if (path.empty() || !pixmap.load(QString::fromStdString(path))) return FALSE;
  SetBitmap(pixmap);
  return TRUE;
}

void CButton::SetWindowText(const char* text) {
  m_caption = text ? text : "";
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  // A bitmap-styled button does not show its caption, but m_caption keeps it for GetWindowText.
  if (w != nullptr && !IsBitmapStyled()) w->setText(winui::FromBytes(m_caption));
}

std::string CButton::GetWindowText() const { return m_caption; }

void CButton::OnUserClickCheck() {
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  if (w == nullptr) return;
  switch (GetStyle() & BS_TYPEMASK) {
    case BS_AUTORADIOBUTTON:
      // Set rather than toggled, so clicking a radio button that is already checked leaves it
      // checked.
      w->setChecked(true);
      if (GetParent()) GetParent()->ApplyRadioGroupRule(this);
      break;
    case BS_AUTOCHECKBOX:
      w->setChecked(!w->isChecked());
      break;
    default:
      break;  // plain check boxes and radio buttons change only by program
  }
}

// Takes the same path as a user's click, including the state change and BN_CLICKED; Qt ignores it
// while the button is disabled.
void CButton::Click() {
  if (auto* w = qobject_cast<QAbstractButton*>(GetWidget())) w->click();
}
