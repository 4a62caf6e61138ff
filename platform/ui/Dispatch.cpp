#include "platform/ui/Dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/ui/Resources.h"
#include "platform/win/Exception.h"
#include "platform/win/MessageBox.h"

namespace winui {
namespace {

std::vector<ShownException>& Recognisers() {
  static std::vector<ShownException> list;
  return list;
}

FatalExit& ExitRoutine() {
  static FatalExit routine = [](int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
  };
  return routine;
}

}  // namespace

void AddShownException(ShownException recogniser) { Recognisers().push_back(std::move(recogniser)); }

FatalExit SetFatalExit(FatalExit exit) { return std::exchange(ExitRoutine(), std::move(exit)); }

bool Dispatch(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const CException& e) {
    // File exceptions and the arrays' invalid-argument exception: the class library's own box.
    e.ReportError();
    return false;
  } catch (const std::bad_alloc&) {
    // Memory that ran out (a file that asks for more than there is): this message is
    // abandoned, as the class library does with its memory exception.
    CMemoryException().ReportError();
    return false;
  } catch (...) {
    const std::exception_ptr current = std::current_exception();
    for (const auto& recognise : Recognisers()) {
      if (auto text = recognise(current)) {
        MessageBoxA(nullptr, text->c_str(), AppName().c_str(), MB_OK | MB_ICONWARNING);
        return false;
      }
    }
    ExitRoutine()(kFatalExitStatus);
    return false;
  }
}

}  // namespace winui
