// The Settings and New Terrain dialogs driven through their controls, with the box recorder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"
#include "ui/DlgNewTerrain.h"
#include "ui/DlgSettings.h"

namespace {

using lwtest::RunScripted;
using Step = lwtest::DialogStep;

// The id and the text are captured by value because the step runs later, inside DoModal, when
// these parameters no longer exist.
Step Type(int id, std::string text) {
  return [id, text](CDialog& d) { d.GetDlgItem(id)->SetWindowText(text.c_str()); };
}
Step Click(int id) {
  return [id](CDialog& d) { d.GetDlgItemAs<CButton>(id)->Click(); };
}

TEST(DlgSettings, AcceptsOnlyAFolderWithTheGame) {
  lwtest::Boxes().Clear();
  const std::string empty = lwtest::TempDir();
  const std::string game = lwtest::TempDir();
  std::ofstream(game + "/GAME.EXE") << "x";  // found whatever the letter case

  CDlgSettings dialog;
  dialog.m_path = "C:\\Program Files\\Varnholt";
  std::string shown;
  bool stillOpen = false;
  const int result = RunScripted(
      dialog, {[&](CDialog& d) { shown = d.GetDlgItem(1160)->GetWindowText(); }, Type(1160, empty),
               Click(IDOK), [&](CDialog&) { stillOpen = true; }, Type(1160, game), Click(IDOK)});
  EXPECT_EQ(shown, "C:\\Program Files\\Varnholt");
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dialog.m_path, game);
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  const win::MessageBoxRequest& box = lwtest::Boxes().Boxes()[0];
  EXPECT_EQ(box.text, "Don't correct path");
  EXPECT_EQ(box.caption, "Warning");
  EXPECT_EQ(box.type, MB_OK);
  EXPECT_NE(box.owner, nullptr) << "the box belongs to the dialog";
}

TEST(DlgSettings, CancelKeepsThePath) {
  CDlgSettings dialog;
  dialog.m_path = "/somewhere";
  EXPECT_EQ(RunScripted(dialog, {Type(1160, "/elsewhere"), Click(IDCANCEL)}), IDCANCEL);
  EXPECT_EQ(dialog.m_path, "/somewhere");
}

TEST(DlgNewTerrain, OkWithoutChangesGivesTheDefaults) {
  CDlgNewTerrain dialog;
  EXPECT_EQ(RunScripted(dialog, {Click(IDOK)}), IDOK);
  EXPECT_EQ(dialog.m_name, "none");
  EXPECT_EQ(dialog.m_sectorsX, 4u);
  EXPECT_EQ(dialog.m_sectorsY, 4u);
}

// Each refused entry keeps the dialog open with one box; the last step is a good entry.
TEST(DlgNewTerrain, RefusesWhatCannotBeAMap) {
  struct Case {
    int field;
    const char* text;
    const char* boxStart;
  };
  const Case cases[] = {
      {1096, "0", "A map needs at least 1 sector"},
      {1097, "0", "A map needs at least 1 sector"},
      {1096, "100000", "A map of 100000 by 4 sectors is larger than a map file"},
      {1095, "../escape", "The map name must be a plain file name"},
      {1095, "sub/name", "The map name must be a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    lwtest::Boxes().Clear();
    CDlgNewTerrain dialog;
    bool stillOpen = false;
    const int result = RunScripted(
        dialog, {Type(c.field, c.text), Click(IDOK), [&](CDialog&) { stillOpen = true; },
                 Type(1095, "fine"), Type(1096, "2"), Type(1097, "3"), Click(IDOK)});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_name, "fine");
    EXPECT_EQ(dialog.m_sectorsX, 2u);
    EXPECT_EQ(dialog.m_sectorsY, 3u);
    ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
    EXPECT_EQ(lwtest::Boxes().Boxes()[0].text.rfind(c.boxStart, 0), 0u)
        << lwtest::Boxes().Boxes()[0].text;
  }
}

TEST(DlgNewTerrain, NotANumberIsRefusedByTheExchange) {
  lwtest::Boxes().Clear();
  CDlgNewTerrain dialog;
  bool stillOpen = false;
  const int result = RunScripted(dialog, {Type(1096, "four"), Click(IDOK),
                                          [&](CDialog&) { stillOpen = true; }, Click(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(lwtest::Boxes().Boxes().size(), 1u);
}

}  // namespace
