// The question before a command replaces or drops a map with unsaved edits: once per file, Yes
// saves as Save Mpr would, No goes on, Cancel ends the command; nothing is asked without edits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "mob/Mob.h"
#include "platform/ui/Button.h"
#include "platform/win/File.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

constexpr UINT kNewTerrain = 32813, kOpenMpr = 32780;

CDialog::ModalRunner NewTerrainAnswer(std::string name) {
  return [=](CDialog& d) {
    d.GetDlgItem(1095)->SetWindowText(name.c_str());
    d.GetDlgItem(1096)->SetWindowText("1");
    d.GetDlgItem(1097)->SetWindowText("1");
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  };
}

class SaveQuestion : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folder = TempDir();
    map = WriteMap(folder, "m1", 1, 1, 0xFFFF0000);
    other = WriteMap(folder, "m2", 2, 1, 0xFF00FF00);
  }
  // Opens m1 (dropping what an earlier case left edited) and raises a tile of it.
  CTerrain* OpenEdited() {
    Boxes().Clear();
    Boxes().Answer(IDNO);
    ChooseFile(map);
    Execute(kOpenMpr);
    CTerrain* terrain = Doc().GetLoadedTerrain();
    if (terrain) terrain->RaiseTile(0, 3, 1.0f, LandSurface);
    Boxes().Clear();
    return terrain;
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes().Boxes())
      if (box.type == (MB_YESNOCANCEL | MB_ICONEXCLAMATION) && box.caption == "Landwright")
        texts.push_back(box.text);
    return texts;
  }

  std::string folder, map, other;
};

TEST_F(SaveQuestion, ReplacingAnEditedMapAsksOnce) {
  const std::vector<std::uint8_t> saved = ReadBytes(map);
  struct Case {
    const char* name;
    int answer;
    bool replaced;
    bool written;
  } cases[] = {
      {"cancel", IDCANCEL, false, false}, {"no", IDNO, true, false}, {"yes", IDYES, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(map, saved);
    CTerrain* edited = OpenEdited();
    ASSERT_NE(edited, nullptr);
    Boxes().Answer(c.answer);
    ChooseFile(other);
    Execute(kOpenMpr);
    EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to m1.mpr?"}));
    ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
    EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), c.replaced ? "m2" : "m1");
    EXPECT_EQ(ReadBytes(map) != saved, c.written);
  }

  // New Terrain asks the same way; with nothing edited nothing is asked.
  OpenEdited();
  Boxes().Answer(IDCANCEL);
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("fresh"));
  Execute(kNewTerrain);
  EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to m1.mpr?"}));
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "m1");
  Boxes().Clear();
  Boxes().Answer(IDNO);
  Execute(kNewTerrain);
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "fresh");
  Boxes().Clear();
  ChooseFile(other);
  Execute(kOpenMpr);
  Execute(kNewTerrain);
  CDialog::SetModalRunner(previous);
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "fresh");
}

// A new map has no file yet: Yes saves it as, and cancelling that dialog ends the command.
TEST_F(SaveQuestion, ANewMapIsSavedAsAndCancelKeepsItOpen) {
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("fresh"));
  Execute(kNewTerrain);
  CDialog::SetModalRunner(previous);
  CTerrain* fresh = Doc().GetLoadedTerrain();
  ASSERT_NE(fresh, nullptr);
  fresh->RaiseTile(0, 3, 1.0f, LandSurface);

  Boxes().Answer(IDYES);
  ChooseFile(other);  // the open dialog; the save dialog then gets no file and is cancelled
  Execute(kOpenMpr);
  EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to fresh.mpr?"}));
  EXPECT_EQ(Doc().GetLoadedTerrain(), fresh);

  Boxes().Clear();
  Boxes().Answer(IDYES);
  const std::string target = TempDir() + "/fresh.mpr";
  // The open dialog takes `other`; the save dialog that follows is answered by the next choice.
  CFileDialog::Runner runner = CFileDialog::SetRunner([&](QFileDialog& dialog) {
    const bool opening = dialog.acceptMode() == QFileDialog::AcceptOpen;
    dialog.selectFile(QString::fromStdString(opening ? other : target));
    return int(QDialog::Accepted);
  });
  Execute(kOpenMpr);
  CFileDialog::SetRunner(runner);
  EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to fresh.mpr?"}));
  EXPECT_FALSE(ReadBytes(target).empty());
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "m2");
}

TEST_F(SaveQuestion, ClosingTheWindowAsksAndCancelKeepsItOpen) {
  Frame().show();
  Frame().close();
  EXPECT_TRUE(Questions().empty());
  EXPECT_FALSE(Frame().isVisible()) << "nothing edited: the window closes without a question";

  Frame().show();
  ASSERT_NE(OpenEdited(), nullptr);
  Boxes().Answer(IDCANCEL);
  Frame().close();
  EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to m1.mpr?"}));
  EXPECT_TRUE(Frame().isVisible());
  Boxes().Clear();
  Boxes().Answer(IDNO);
  Frame().close();
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_FALSE(Frame().isVisible());
}

// File, New drops the objects and keeps the map: it asks about the object file only; closing
// asks about both, the map first.
TEST_F(SaveQuestion, TheObjectFileIsAskedAboutWhenItsObjectsWouldGo) {
  const std::string mobPath = folder + "/level.mob";
  WriteBytes(mobPath, BuildMobFile({}));
  CFile file;
  ASSERT_TRUE(file.Open(mobPath.c_str(), CFile::modeRead | CFile::typeBinary));
  Mob& mob = *Doc().GetMob();
  ASSERT_TRUE(mob.Load(file));
  file.Close();
  ASSERT_NE(OpenEdited(), nullptr);
  mob.SetModified(true);
  // A save writes beside the file and renames over it: the file then has a new inode.
  auto inode = [&] {
    struct stat st {};
    return ::stat(mobPath.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t before = inode();

  Boxes().Answer(IDCANCEL);
  m_app->OnFileNew();
  EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to level.mob?"}));
  EXPECT_TRUE(mob.IsLoaded());
  EXPECT_EQ(inode(), before);

  Boxes().Clear();
  Frame().show();
  Boxes().Answer(IDNO);
  Boxes().Answer(IDCANCEL);
  Frame().close();
  EXPECT_EQ(Questions(),
            std::vector<std::string>({"Save changes to m1.mpr?", "Save changes to level.mob?"}));
  EXPECT_TRUE(Frame().isVisible());

  Boxes().Clear();
  Boxes().Answer(IDYES);
  m_app->OnFileNew();
  EXPECT_EQ(Questions(), std::vector<std::string>({"Save changes to level.mob?"}));
  EXPECT_FALSE(mob.IsLoaded());
  EXPECT_NE(inode(), before) << "Yes saves the object file";
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "m1");
}

}  // namespace
}  // namespace lwtest
