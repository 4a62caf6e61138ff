#pragma once
// Buttons with the class library's semantics: a user click on an automatic radio button checks
// it, then unchecks the other visible, enabled automatic radio buttons of its dialog group, then
// raises BN_CLICKED; a click on a checked one leaves it checked. A check set by the program
// changes only that button and raises nothing. Push-like check boxes and radio buttons look like
// push buttons that stay pressed while checked; BITMAP-styled buttons show their image and never
// their caption.
#include <QPixmap>

#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class CButton : public CControl {
 public:
  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);

  int GetCheck() const;
  void SetCheck(int check);
  bool IsAutoRadio() const;
  bool IsBitmapStyled() const;

  // Sets the face image; a null pixmap leaves the face empty.
  void SetBitmap(const QPixmap& bitmap);
  // Loads the image from a program file by its Windows name ("res\camera.bmp"), found without
  // regard to letter case; a missing file leaves the face empty and shows nothing.
  BOOL LoadBitmapFile(const std::string& windowsName);

  void SetWindowText(const char* text) override;
  std::string GetWindowText() const override;

  // What a user click does (also what Qt asks for before it emits clicked).
  void OnUserClickCheck();
  // Simulates a complete user click: the check rule, then BN_CLICKED.
  void Click();

 private:
  std::string m_caption;
};
