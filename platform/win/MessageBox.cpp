/*
 * Routes each message box to one replaceable presenter and keeps a list of the boxes now up.
 * MessageBoxA first answers a repeat of an open box unseen, then falls back to standard error if
 * no presenter is installed, and otherwise lists the box while the presenter runs. The recorder is
 * a presenter that restores its predecessor when destroyed, so nested recorders must end in
 * reverse order.
 */
#include "platform/win/MessageBox.h"

#include <cstdio>
#include <utility>

namespace win {
namespace {

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}

// Boxes that are up right now (a box's own event loop may raise another).
std::vector<MessageBoxRequest>& OpenBoxes() {
  static std::vector<MessageBoxRequest> open;
  return open;
}

}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

int DefaultAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

int UnshownAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
      return IDNO;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

MessageBoxRecorder::MessageBoxRecorder()
    : m_previous(SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
        // The lambda holds this, so the recorder must stay at its address while installed.
        m_boxes.push_back(request);
        if (m_script.empty()) return DefaultAnswer(request.type);
        int answer = m_script.front();
        m_script.pop_front();
        return answer;
      })) {}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxPresenter(std::move(m_previous)); }

}  // namespace win

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  win::MessageBoxRequest request{owner, text ? text : "", caption ? caption : "", type};
  auto& open = win::OpenBoxes();
  for (const auto& up : open) {
    if (up.caption == request.caption && up.text == request.text) return win::UnshownAnswer(type);
  }
  auto& presenter = win::Presenter();
  if (!presenter) {
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    return win::DefaultAnswer(type);
  }
  open.push_back(request);
  // The destructor takes the box off the list even if the presenter throws. Boxes raised meanwhile
  // have finished by then, so the last entry is this one.
  struct Pop {
    ~Pop() { win::OpenBoxes().pop_back(); }
  } pop;
  // Copy: the presenter may install another one while its box is up.
  win::MessageBoxPresenter current = presenter;
  return current(request);
}
