/*
 * Keeps the dialog open until the typed folder holds the game's executable. OnOK tests the
 * control's text before any data exchange, so a refused path does not reach m_path through it.
 */
#include "ui/DlgSettings.h"

#include "platform/ui/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paths.h"

namespace {
constexpr UINT kTemplate = 176;
constexpr int kPathField = 1160;
}  // namespace

CDlgSettings::CDlgSettings(CWnd* parent) : CDialog(kTemplate, parent) {}

void CDlgSettings::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kPathField, m_path);
}

BOOL CDlgSettings::OnInitDialog() {
  CDialog::OnInitDialog();
  GetDlgItem(kPathField)->SetFocus();
  return FALSE;  // the focus was placed here
}

void CDlgSettings::OnOK() {
  const std::string path = GetDlgItem(kPathField)->GetWindowText();
  // Typing C:\Game probes C:\Game\game.exe.
  if (GetFileAttributesA((path + "\\game.exe").c_str()) != INVALID_FILE_ATTRIBUTES) {
    CDialog::OnOK();
    return;
  }
  MessageBoxA(GetSafeHwnd(), "Don't correct path", "Warning", MB_OK);
  GetDlgItem(kPathField)->SetFocus();
}
