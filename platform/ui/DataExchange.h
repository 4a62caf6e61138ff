#pragma once
// Dialog data exchange between members and controls, with the class library's rules: writing into
// an edit changes it only when the text differs; reading a number refuses text that is not one
// with a box, puts the focus on the control and keeps the dialog open.
#include <functional>
#include <string>

#include "platform/ui/Wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* window, BOOL saveAndValidate) : m_pDlgWnd(window), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  // Ends the exchange as failed, with the focus on the control.
  [[noreturn]] void Fail(int controlId);
};

// Binds a member to the template-built control of that id (null when there is none).
template <class T>
void DDX_Control(CDataExchange* dx, int id, T*& control) {
  control = dx->m_pDlgWnd->GetDlgItemAs<T>(id);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, float& value);

namespace winui {

// Runs an exchange; answers FALSE when a field was refused.
BOOL RunDataExchange(CWnd& window, BOOL save, const std::function<void(CDataExchange*)>& exchange);

// The number rules, exposed for tests and for callers that parse the same way.
bool ParseUnsigned(const std::string& text, UINT& value);
bool ParseSigned(const std::string& text, int& value);
bool ParseFloat(const std::string& text, float& value);
std::string FormatFloat(float value);  // 6 significant digits, "%g"-like: "1", "0.3", "37.8"

}  // namespace winui
