#pragma once
// The system message box: one routine with the Win32 shape, whose presentation is pluggable.
// platform/win knows no widgets; the program installs a Qt presenter at start-up, tests install a
// recorder that keeps every box and answers from a script so that nothing ever blocks.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/Types.h"

// Buttons (low nibble) and icons.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace win {

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text;     // bytes as the editor built them (UTF-8 for the program's own texts)
  std::string caption;  // becomes the window title exactly
  UINT type = MB_OK;
};

// Shows the box and returns the answer.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Installs the presenter and returns the previous one. Without any, boxes are written to
// standard error and answered with the default button.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The answer a box gets when nobody chooses: OK, Yes for Yes/No boxes.
int DefaultAnswer(UINT type);
// The answer of a box that is not shown because the same box is already up: a question is never
// agreed to unseen, so Yes/No answers No, a box with Cancel answers Cancel, a lone OK answers OK.
int UnshownAnswer(UINT type);

// Keeps every box and answers from a script (falling back to the default answer).
class MessageBoxRecorder {
 public:
  // Installs itself as the presenter; the destructor puts back what was there.
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void Answer(int answer) { m_script.push_back(answer); }
  const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }
  void Clear() {
    m_boxes.clear();
    m_script.clear();
  }

 private:
  std::vector<MessageBoxRequest> m_boxes;
  std::deque<int> m_script;
  MessageBoxPresenter m_previous;
};

}  // namespace win

// Shows a box through the installed presenter. A box whose caption and text equal those of a box
// that is still up is not stacked on top of it again: it is answered at once with UnshownAnswer,
// so a failure that repeats on every repaint cannot pile up boxes without end.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
