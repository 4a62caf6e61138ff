/*
 * Runs a template-built modal dialog from creation to teardown inside DoModal. The widget and
 * child controls exist only during that call, and the members carry the data in and out through
 * UpdateData. Button commands reach OnCommand, which leads to OnOK or OnCancel and then to
 * EndDialog, where the result is recorded and the Qt loop ends.
 */
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QPushButton>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

namespace {

// A function-local static is built on first use, so a runner can be set even during static
// initialisation.
CDialog::ModalRunner& Runner() {
  static CDialog::ModalRunner runner;
  return runner;
}

// Turns Qt's reject into a command, so OnCancel can decide whether to close. EndDialog closes
// through done, which does not call reject again.
class DialogWidget : public QDialog {
 public:
  DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
  // Esc and the window's close button: the class library's IDCANCEL command.
  void reject() override { m_owner->SendCommand(IDCANCEL, BN_CLICKED); }

 private:
  CDialog* m_owner;
};

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentWnd(parent) {}

CDialog::~CDialog() = default;

CDialog::ModalRunner CDialog::SetModalRunner(ModalRunner runner) {
  return std::exchange(Runner(), std::move(runner));
}

int CDialog::DoModal() {
  auto t = winui::LoadDialogTemplate(m_templateId);
  if (!t) return -1;
  QWidget* parentWidget = m_parentWnd ? m_parentWnd->GetWidget() : QApplication::activeWindow();
  m_dialog = std::make_unique<DialogWidget>(this, parentWidget);
  AttachWidget(m_dialog.get(), static_cast<int>(m_templateId), m_parentWnd);
  SetWindowText(t->caption.c_str());
  const QSize size = winui::BuildControls(*this, m_dialog.get(), *t, {});
  m_dialog->setFixedSize(size);
  for (const auto& child : Children()) {
    auto* button = dynamic_cast<CButton*>(child.get());
    if (button && (button->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      if (auto* push = qobject_cast<QPushButton*>(button->GetWidget())) push->setDefault(true);
    }
  }
  // Reset on each run, so a reused dialog object does not keep its previous result.
  m_result = IDCANCEL;
  m_ended = false;
  bool initialised = false;
  winui::Dispatch([&] {
    OnInitDialog();
    initialised = true;
  });
  if (initialised && !m_ended) {  // a dialog may end itself while it initialises
    if (Runner()) {
      Runner()(*this);
    } else {
      m_dialog->setModal(true);
      m_dialog->exec();
    }
  }
  const int result = m_result;
  // The child wrappers go before the QDialog on which their widgets were built.
  RemoveAllChildren();
  m_dialog.reset();
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL save) {
  return winui::RunDataExchange(*this, save, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CDialog::EndDialog(int result) {
  m_result = result;
  // Needed besides done: when OnInitDialog ends the dialog, exec has not started yet, and this
  // flag makes DoModal skip it.
  m_ended = true;
  if (m_dialog) m_dialog->done(result);
}

BOOL CDialog::OnCommand(int id, int code) {
  // The base class goes first, so a command it handles for IDOK or IDCANCEL replaces the default
  // action.
  if (CWnd::OnCommand(id, code)) return TRUE;
  if (code != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}
