#pragma once
// A static text, frame or swatch. With NOTIFY it raises STN_CLICKED on a press and STN_DBLCLK on
// the second press of a double click. Its background colour stands in for WM_CTLCOLOR's brush.
#include <QColor>

#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class CStatic : public CControl {
 public:
  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);
  void SetWindowText(const char* text) override;
  std::string GetWindowText() const override;
  // Fills the background with the colour; an invalid colour goes back to the default.
  void SetBackgroundColor(const QColor& colour);
  QColor GetBackgroundColor() const;
  // Called by the label widget.
  void OnPress(bool secondOfDoubleClick);
};
