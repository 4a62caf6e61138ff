#pragma once
// Drives a modal dialog through a list of steps, as a user would: the steps run in order while
// the dialog is open. A step that ends the dialog (OK, Cancel, or a handler of its own) is the
// last one that runs, since nobody can click in a closed dialog; steps left over fail the test.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/Dialog.h"

namespace lwtest {

using DialogStep = std::function<void(CDialog&)>;

inline CDialog::ModalRunner ScriptedRunner(std::vector<DialogStep> steps) {
  return [steps = std::move(steps)](CDialog& dialog) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (dialog.HasEnded()) {
        ADD_FAILURE() << "the dialog closed before step " << i + 1 << " of " << steps.size();
        return;
      }
      steps[i](dialog);
    }
  };
}

// Shows the dialog with the steps in place of its modal loop; DoModal's result.
inline int RunScripted(CDialog& dialog, std::vector<DialogStep> steps) {
  auto previous = CDialog::SetModalRunner(ScriptedRunner(std::move(steps)));
  const int result = dialog.DoModal();
  CDialog::SetModalRunner(std::move(previous));
  return result;
}

}  // namespace lwtest
