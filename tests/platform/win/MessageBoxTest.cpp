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

// A question raised again while the same question is up is never agreed to unseen.
TEST(MessageBox, RepeatedQuestionWhileUpAnswersNoOrCancel) {
  win::MessageBoxRecorder outer;
  const struct {
    UINT type;
    int unshown;
  } cases[] = {{MB_YESNO | MB_ICONQUESTION, IDNO},
               {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
               {MB_OKCANCEL, IDCANCEL},
               {MB_OK | MB_ICONWARNING, IDOK}};
  for (const auto& c : cases) {
    int repeated = 0, shown = 0;
    auto previous = win::SetMessageBoxPresenter([&](const win::MessageBoxRequest&) {
      ++shown;
      repeated = MessageBoxA(nullptr, "Save changes?", "Q", c.type);
      return IDYES;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Q", c.type), IDYES);
    EXPECT_EQ(shown, 1) << c.type;
    EXPECT_EQ(repeated, c.unshown) << c.type;
    win::SetMessageBoxPresenter(std::move(previous));
  }
}
