// The editor's entry point.
#include <QApplication>
#include <QMainWindow>
#include <clocale>

#include "services/Error.h"

int main(int argc, char** argv) {
  // A thrown Error ends the program here, after its one box, with a failure status.
  return RunOutermost([&] {
    QApplication app(argc, argv);
    // Qt takes the numeric locale from the environment; the editor's number texts need "C".
    std::setlocale(LC_NUMERIC, "C");
    QMainWindow frame;
    frame.setWindowTitle("Untitled - Landwright");
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
  });
}
