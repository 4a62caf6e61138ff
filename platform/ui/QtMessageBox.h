#pragma once
// The program's message-box presenter: a Qt box whose window title is exactly the caption.
//
// Modality: the box is application-modal and runs its own event loop (QMessageBox::exec). Paint
// requests go on being handled inside that loop, so the 3D view keeps redrawing while a box is
// up, but mouse and keyboard input to the other windows is blocked. That is a deliberate
// narrowing of the fully modeless box: a box raised in the middle of a load can then never let a
// second command (another Open) run and delete what is being loaded. A box with an owner (a
// dialog's own check) is modal to that window.
#include "platform/win/MessageBox.h"

namespace winui {

// Shows the box and returns IDOK, IDCANCEL, IDYES or IDNO. Without a QApplication (before it
// exists, or in a program without widgets) the box goes to standard error and gets the default
// answer.
int ShowQtMessageBox(const win::MessageBoxRequest& request);

// Installs ShowQtMessageBox through win::SetMessageBoxPresenter; returns the previous presenter.
win::MessageBoxPresenter InstallQtMessageBoxPresenter();

}  // namespace winui
