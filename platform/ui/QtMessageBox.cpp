#include "platform/ui/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <cstdio>

namespace winui {
namespace {

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct ButtonAnswer {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<ButtonAnswer> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

// A Yes/No box has no way out but its two buttons: Esc and the window's close button do nothing
// (Qt would otherwise take them as No).
class NoEscape : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
    return false;
  }
};

}  // namespace

int ShowQtMessageBox(const win::MessageBoxRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    return win::DefaultAnswer(request.type);
  }
  auto* owner = static_cast<QWidget*>(request.owner);
  QMessageBox box(owner);
  box.setWindowTitle(QString::fromUtf8(request.caption.c_str()));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(request.text.c_str()));
  box.setIcon(IconOf(request.type));
  const auto buttons = ButtonsOf(request.type);
  for (const auto& b : buttons) box.addButton(b.button);
  box.setDefaultButton(buttons.front().button);
  // Esc answers Cancel where there is one, OK in a lone-OK box, and nothing in Yes/No.
  for (const auto& b : buttons) {
    if (b.answer == IDCANCEL || (buttons.size() == 1 && b.answer == IDOK)) box.setEscapeButton(b.button);
  }
  NoEscape noEscape;
  if ((request.type & MB_TYPEMASK) == MB_YESNO) box.installEventFilter(&noEscape);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& b : buttons) {
    if (clicked != nullptr && clicked == box.button(b.button)) return b.answer;
  }
  // Closed without a button (window manager close): Cancel where offered, else the default.
  for (const auto& b : buttons) {
    if (b.answer == IDCANCEL) return IDCANCEL;
  }
  return win::DefaultAnswer(request.type);
}

win::MessageBoxPresenter InstallQtMessageBoxPresenter() {
  return win::SetMessageBoxPresenter(&ShowQtMessageBox);
}

}  // namespace winui
