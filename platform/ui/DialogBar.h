#pragma once
// A dialog bar: a child window of the frame built from a dialog template, at the template's size.
// With CBRS_TOOLTIPS its controls show the tooltips of the string table, with CBRS_FLYBY their
// status prompts. There is no idle command update: every control stays enabled as laid out.
#include <QWidget>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class CDialogBar : public CWnd {
 public:
  CDialogBar() = default;
  ~CDialogBar() override;

  // Builds the bar on the parent and runs OnInitDialog. FALSE when the template is missing.
  BOOL Create(QWidget* parent, UINT templateId, DWORD style, UINT id);
  virtual BOOL OnInitDialog();  // exchanges the members into the controls
  virtual void DoDataExchange(CDataExchange*) {}
  BOOL UpdateData(BOOL save = TRUE);
  DWORD GetBarStyle() const { return m_style; }
  QSize GetTemplateSize() const { return m_size; }
  // Loads every bitmap-styled button's image named in the template; missing files leave faces
  // empty and show nothing.
  void LoadTemplateBitmaps();

 private:
  std::optional<winui::DialogTemplate> m_template;
  DWORD m_style = 0;
  QSize m_size;
};
