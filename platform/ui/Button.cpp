#include "platform/ui/Button.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/ProgramFiles.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

namespace {

template <class Base>
class ButtonWidget : public Base {
 public:
  ButtonWidget(CButton* owner, QWidget* parent) : Base(parent), m_owner(owner) {}

 protected:
  // Qt calls this for a user click on a checkable button, before it emits clicked.
  void nextCheckState() override { m_owner->OnUserClickCheck(); }

 private:
  CButton* m_owner;
};

}  // namespace

void CButton::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  const DWORD kind = t.style & BS_TYPEMASK;
  const bool pushLike = (t.style & BS_PUSHLIKE) != 0;
  QAbstractButton* w = nullptr;
  if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || pushLike) {
    w = new ButtonWidget<QPushButton>(this, surface);
  } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    auto* radio = new ButtonWidget<QRadioButton>(this, surface);
    radio->setAutoExclusive(false);
    w = radio;
  } else {
    w = new ButtonWidget<QCheckBox>(this, surface);
  }
  const bool checkable = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ||
                         kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  w->setCheckable(checkable);
  if (auto* push = qobject_cast<QPushButton*>(w)) push->setAutoDefault(false);
  Init(w, t.id, t.style, parent);
  SetWindowText(t.text.c_str());
  QObject::connect(w, &QAbstractButton::clicked, w, [this] {
    if (GetParent()) GetParent()->SendCommand(GetDlgCtrlID(), BN_CLICKED);
  });
}

int CButton::GetCheck() const {
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  return w && w->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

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
  if (w != nullptr && !IsBitmapStyled()) w->setText(winui::FromBytes(m_caption));
}

std::string CButton::GetWindowText() const { return m_caption; }

void CButton::OnUserClickCheck() {
  auto* w = qobject_cast<QAbstractButton*>(GetWidget());
  if (w == nullptr) return;
  switch (GetStyle() & BS_TYPEMASK) {
    case BS_AUTORADIOBUTTON:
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

void CButton::Click() {
  if (auto* w = qobject_cast<QAbstractButton*>(GetWidget())) w->click();
}
