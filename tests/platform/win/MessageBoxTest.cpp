#include <gtest/gtest.h>

#include "platform/win/MessageBox.h"
#include "tests/support/TestEnvironment.h"

TEST(MessageBox, RecorderKeepsBoxesAndAnswersFromScript) {
  win::MessageBoxRecorder recorder;
  recorder.Answer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Varnholt not found", "", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "second", "Warning", MB_ICONWARNING), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "third", "Q", MB_YESNOCANCEL), IDYES);
  ASSERT_EQ(recorder.Boxes().size(), 3u);
  EXPECT_EQ(recorder.Boxes()[0].caption, "");
  EXPECT_EQ(recorder.Boxes()[0].text, "Varnholt not found");
  EXPECT_EQ(recorder.Boxes()[1].type, MB_ICONWARNING);
}

TEST(MessageBox, SameBoxIsNotStackedWhileUp) {
  win::MessageBoxRecorder outer;
  int nested = 0;
  auto previous = win::SetMessageBoxPresenter([&](const win::MessageBoxRequest& r) {
    // While this box is up, a repaint raises the same failure again, and once a different one.
    if (r.text == "Failed Draw") {
      MessageBoxA(nullptr, "Failed Draw", "DirectX error", MB_ICONERROR);
      MessageBoxA(nullptr, "Other", "DirectX error", MB_ICONERROR);
    }
    ++nested;
    return IDOK;
  });
  MessageBoxA(nullptr, "Failed Draw", "DirectX error", MB_ICONERROR);
  EXPECT_EQ(nested, 2);  // the outer box and "Other"; the repeat was not stacked
  MessageBoxA(nullptr, "Failed Draw", "DirectX error", MB_ICONERROR);
  EXPECT_EQ(nested, 4);  // once the box is down, the same failure shows again
  win::SetMessageBoxPresenter(std::move(previous));
}
