/*
 * Moves values between dialog members and controls, in the direction given by m_bSaveAndValidate.
 * Numbers go through strict parsers that must consume the whole trimmed text. A refused field
 * shows a message and throws from Fail, which unwinds the exchange to RunDataExchange, where it
 * becomes FALSE. Fields after the refused one are therefore not read, while earlier ones keep what
 * they received.
 */
#include "platform/ui/DataExchange.h"

#include <QLineEdit>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/ui/Resources.h"
#include "platform/win/MessageBox.h"

namespace {

// Carries no data and is private to this file, so RunDataExchange catches refusals only; other
// exceptions pass through it.
struct ExchangeFailed {};

std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

std::string TextOf(CDataExchange* dx, int id) {
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  // A missing control reads as empty text, which a string member accepts and the number parsers
  // refuse.
  return control ? control->GetWindowText() : std::string();
}

void WriteIfDifferent(CDataExchange* dx, int id, const std::string& text) {
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (control != nullptr && control->GetWindowText() != text) control->SetWindowText(text.c_str());
}

void Refuse(CDataExchange* dx, int id, const char* message) {
  MessageBoxA(dx->m_pDlgWnd->GetSafeHwnd(), message, winui::AppName().c_str(), MB_OK | MB_ICONWARNING);
  dx->Fail(id);
}

}  // namespace

void CDataExchange::Fail(int controlId) {
  if (CWnd* control = m_pDlgWnd->GetDlgItem(controlId)) {
    control->SetFocus();
    // With the text selected, the user's next typing replaces the refused entry.
    if (auto* line = qobject_cast<QLineEdit*>(control->GetWidget())) line->selectAll();
  }
  throw ExchangeFailed{};
}

namespace winui {

bool ParseUnsigned(const std::string& text, UINT& value) {
  const std::string t = Trimmed(text);
  // Demanding a leading digit rules out signs, so "+5" and "-5" are both refused.
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Parsing in 64 bits lets the range be checked here: 4294967295 passes and 4294967296 fails.
  // Comparing end rejects trailing text such as "12a".
  if (ec != std::errc() || end != t.data() + t.size() || v > 0xFFFFFFFFull) return false;
  value = static_cast<UINT>(v);
  return true;
}

bool ParseSigned(const std::string& text, int& value) {
  std::string t = Trimmed(text);
  // from_chars does not accept a leading plus, so it is removed first.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

bool ParseFloat(const std::string& text, float& value) {
  std::string t = Trimmed(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  const size_t first = (!t.empty() && t[0] == '-') ? 1 : 0;
  // Decimal only: no hexadecimal, infinity or NaN spellings.
  if (first >= t.size() || !(std::isdigit(static_cast<unsigned char>(t[first])) || t[first] == '.')) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  return ec == std::errc() && end == t.data() + t.size();
}

std::string FormatFloat(float value) {
  char buffer[64];
  // Six digits can lose precision: 1234567 is written as "1.23457e+06" and reads back as 1234570.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

BOOL RunDataExchange(CWnd& window, BOOL save, const std::function<void(CDataExchange*)>& exchange) {
  CDataExchange dx(&window, save);
  try {
    exchange(&dx);
  } catch (const ExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

}  // namespace winui

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  if (dx->m_bSaveAndValidate) {
    value = TextOf(dx, id);
  } else {
    WriteIfDifferent(dx, id, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  if (dx->m_bSaveAndValidate) {
    if (!winui::ParseUnsigned(TextOf(dx, id), value)) Refuse(dx, id, "Please enter a positive whole number.");
  } else {
    WriteIfDifferent(dx, id, std::to_string(value));
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx->m_bSaveAndValidate) {
    if (!winui::ParseSigned(TextOf(dx, id), value)) Refuse(dx, id, "Please enter a whole number.");
  } else {
    WriteIfDifferent(dx, id, std::to_string(value));
  }
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  if (dx->m_bSaveAndValidate) {
    if (!winui::ParseFloat(TextOf(dx, id), value)) Refuse(dx, id, "Please enter a number.");
  } else {
    // The comparison is on text, so a control showing "1.0" for the value 1 is rewritten as "1".
    WriteIfDifferent(dx, id, winui::FormatFloat(value));
  }
}
