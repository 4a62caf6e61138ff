// The editor's entry point.
#include <QApplication>
#include <clocale>

#include "app/LandwrightApp.h"
#include "platform/ui/QtMessageBox.h"
#include "services/Error.h"

int main(int argc, char** argv) {
  // A thrown Error ends the program here, after its one box, with a failure status.
  return RunOutermost([&] {
    // Built first, so that the status line's seconds count from the program's start; its
    // windows go before Qt's application object does.
    CLandwrightApp app;
    QApplication qtApp(argc, argv);
    // Qt takes the numeric locale from the environment; the editor's number texts need "C".
    std::setlocale(LC_NUMERIC, "C");
    winui::InstallQtMessageBoxPresenter();
    // Qt has taken its own options from the command line by now.
    return app.Run(QApplication::arguments());
  });
}
