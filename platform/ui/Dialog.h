#pragma once
// A modal dialog built from its template. DoModal returns IDOK or IDCANCEL; Enter presses the
// DEFPUSHBUTTON button (no other button is a default), Esc and closing the window cancel. While
// it is up, the frame's accelerators do not act.
#include <QDialog>
#include <functional>
#include <memory>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"
#include "platform/win/MessageBox.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual int DoModal();
  virtual BOOL OnInitDialog();  // exchanges the members into the controls
  virtual void OnOK();          // exchanges back; closes with IDOK when every field was accepted
  virtual void OnCancel();      // closes with IDCANCEL
  virtual void DoDataExchange(CDataExchange*) {}
  BOOL UpdateData(BOOL save = TRUE);
  void EndDialog(int result);
  // True once EndDialog has closed the dialog, until DoModal shows it again.
  bool HasEnded() const { return m_ended; }
  UINT GetTemplateId() const { return m_templateId; }
  BOOL OnCommand(int id, int code) override;

  // Replaces the modal loop, for tests and scripted runs: the runner gets the dialog after its
  // initialisation and drives its controls (clicking OK or Cancel ends it); DoModal then returns
  // the result, IDCANCEL when nothing ended the dialog. Returns the previous runner.
  using ModalRunner = std::function<void(CDialog&)>;
  static ModalRunner SetModalRunner(ModalRunner runner);

 private:
  UINT m_templateId;
  CWnd* m_parentWnd;
  std::unique_ptr<QDialog> m_dialog;
  int m_result = IDCANCEL;
  bool m_ended = false;
};
