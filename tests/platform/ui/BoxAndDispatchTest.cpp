/*
 * Checks how message boxes and exception dispatch behave when code runs inside nested event loops.
 * A box call blocks, so the box tests first post a zero timer; it fires in the box's own loop,
 * finds the box through activeModalWidget and acts on it, and the blocked call then returns. The
 * dispatch tests throw through winui::Dispatch and read the boxes recorded in lwtest::Boxes(),
 * which is shared state and so is cleared before counting. The last test pins down how Qt leaves
 * nested loops on exit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Dispatch.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/win/Array.h"
#include "platform/win/FileException.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct SeenBox {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

// Shows a box with the Qt presenter, answering it from inside its own loop.
int ShowAndAnswer(const win::MessageBoxRequest& request, QMessageBox::StandardButton answer, SeenBox& seen) {
  // Must be queued before the blocking call below. The captured references stay valid because
  // ShowQtMessageBox is still on the stack when the timer fires.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
    // The click ends the box, so its properties are read first. The answer must be one of the
    // buttons the request's type gives, as button() returns null for one that is absent.
    box->button(answer)->click();
  });
  return winui::ShowQtMessageBox(request);
}

class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(QtMessageBox, TitleIsExactlyTheCaptionAndAnswersMap) {
  struct Case {
    const char* caption;
    UINT type;
    QMessageBox::StandardButton click;
    int answer;
    QMessageBox::Icon icon;
    int buttons;
  };
  const Case cases[] = {
      {"Error", MB_ICONERROR, QMessageBox::Ok, IDOK, QMessageBox::Critical, 1},
      {"", MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon, 1},
      {"Warning", MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::No, IDNO, QMessageBox::Warning, 3},
      {"Warning", MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning, 3},
      {"Предупреждение", MB_YESNO, QMessageBox::Yes, IDYES, QMessageBox::NoIcon, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SeenBox seen;
    EXPECT_EQ(ShowAndAnswer({nullptr, "text", c.caption, c.type}, c.click, seen), c.answer);
    EXPECT_EQ(seen.title, QString::fromUtf8(c.caption));
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
  }
  // Qt appends a display name that was set to window titles on some platforms, which would break
  // the exact caption match.
  EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName() ||
              QGuiApplication::applicationDisplayName().isEmpty());
}

TEST(QtMessageBox, EscapeAnswersCancelOrOkButNeverAYesNoBox) {
  struct Case {
    UINT type;
    int answer;
  };
  // For MB_YESNO the expected IDYES can come from the follow-up timer alone, which proves that Esc
  // and close() left the box up.
  for (const Case c : {Case{MB_OK, IDOK}, Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_YESNO, IDYES}}) {
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_TRUE(box);
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &esc);
      box->close();
      // Still up only when Esc and close do nothing: then answer Yes.
      QTimer::singleShot(0, [same = QPointer<QWidget>(box)] {
        auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The QPointer turns null once its box is destroyed, so a late timer cannot press Yes on
        // the box of the next case.
        if (up != nullptr && up == same) up->button(QMessageBox::Yes)->click();
      });
    });
    EXPECT_EQ(winui::ShowQtMessageBox({nullptr, "text", "c", c.type}), c.answer) << c.type;
  }
}

TEST(QtMessageBox, PaintsGoOnWhileABoxIsUpButOtherWindowsGetNoInput) {
  PaintCounter view;
  view.resize(50, 50);
  view.show();
  QApplication::processEvents();
  // Starts at -1 so that a timer that never ran fails the check for at least one paint.
  int during = -1;
  bool blocked = false;
  QTimer::singleShot(0, [&] {
    const int before = view.paints;
    view.update();
    // Delivers the paint requested by update() while the box is still up; the difference from
    // before leaves out earlier paints.
    QApplication::processEvents();
    during = view.paints - before;
    blocked = QApplication::activeModalWidget() != nullptr &&
              QApplication::activeModalWidget()->windowModality() == Qt::ApplicationModal;
    QApplication::activeModalWidget()->close();
  });
  winui::ShowQtMessageBox({nullptr, "text", "caption", MB_OK});
  EXPECT_GE(during, 1);
  EXPECT_TRUE(blocked);
}

TEST(Dispatch, ClassLibraryExceptionsShowTheirBoxAndTheProgramGoesOn) {
  lwtest::Boxes().Clear();
  EXPECT_FALSE(winui::Dispatch([] { throw CFileException(CFileException::fileNotFound, 2, "/x/map.mpr"); }));
  EXPECT_FALSE(winui::Dispatch([] {
    CArray<int> a;
    a.GetAt(3);
  }));
  EXPECT_FALSE(winui::Dispatch([] { throw std::bad_alloc(); }));
  EXPECT_TRUE(winui::Dispatch([] {}));
  // Four calls give three boxes: the empty handler returns true and shows none. Index 0 is then
  // the file error, 1 the array index and 2 the allocation failure.
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 3u);
  for (const auto& box : lwtest::Boxes().Boxes()) EXPECT_EQ(box.caption, "Landwright");
  EXPECT_NE(lwtest::Boxes().Boxes()[0].text.find("map.mpr"), std::string::npos);
  EXPECT_EQ(lwtest::Boxes().Boxes()[2].text, "Not enough memory is available.");
}

TEST(Dispatch, RegisteredRecognisersShowTheirText) {
  struct Mine {};
  // An exception_ptr can be inspected only by rethrowing it. Returning nullopt means "not mine",
  // so this recogniser, which stays registered after the test, has no text for other exceptions.
  winui::AddShownException([](const std::exception_ptr& e) -> std::optional<std::string> {
    try {
      std::rethrow_exception(e);
    } catch (const Mine&) {
      return "mine";
    } catch (...) {
      return std::nullopt;
    }
  });
  lwtest::Boxes().Clear();
  EXPECT_FALSE(winui::Dispatch([] { throw Mine{}; }));
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_EQ(lwtest::Boxes().Boxes()[0].text, "mine");
}

TEST(DispatchDeathTest, AnyOtherExceptionEndsTheProcessWithAFailureStatus) {
  // The threadsafe style runs the test binary again for the child instead of carrying on from a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Raised from inside a nested loop, as from a handler under a box: nothing after runs.
        QTimer::singleShot(0, [] { winui::Dispatch([] { throw std::runtime_error("fatal"); }); });
        QEventLoop nested;
        nested.exec();
        std::fprintf(stderr, "went on\n");
        std::_Exit(0);
      },
      testing::ExitedWithCode(winui::kFatalExitStatus), testing::Not(testing::HasSubstr("went on")));
}

TEST(QtBehaviour, ApplicationExitLeavesNestedLoops) {
  int nestedResult = -1;
  QTimer::singleShot(0, [&] {
    // Queued before nested.exec(), so exit(3) arrives while both loops are running.
    QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
    QEventLoop nested;
    nestedResult = nested.exec();
  });
  const int outer = QCoreApplication::exec();
  EXPECT_NE(nestedResult, -1);  // the nested loop returned...
  EXPECT_EQ(outer, 3);         // ... and so did the application's
}
