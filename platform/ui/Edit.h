#pragma once
// A single-line edit: typing raises EN_CHANGE on every change, and so does every SetWindowText,
// even one that leaves the text as it was.
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class QLineEdit;

class CEdit : public CControl {
 public:
  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);
  void SetWindowText(const char* text) override;
  std::string GetWindowText() const override;
  void SetReadOnly(BOOL readOnly = TRUE);

 private:
  QLineEdit* Line() const;
};
