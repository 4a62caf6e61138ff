// The map commands of the running editor: Open Mpr, Load Mpr, Save Mpr, Save Mpr As, New Terrain
// and the two terrain draw switches, over real files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <fstream>
#include <functional>
#include <regex>

#include "app/GameFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/FileDialog.h"
#include "platform/win/Paths.h"
#include "services/Registry.h"
#include "terrain/MenuChecks.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/MmpBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

constexpr UINT kNewTerrain = 32813, kOpenMpr = 32780, kLoadMpr = 32820, kSaveMpr = 32819,
               kSaveMprAs = 32805, kOpenMob = 32771;

// The text is matched as a prefix: rfind from position 0 can only succeed at 0. An empty textStart
// therefore fits any text and leaves the caption to decide, which suits boxes whose text comes
// from the system.
bool HasBox(const std::string& caption, const std::string& textStart) {
  for (const auto& box : Boxes().Boxes())
    if (box.caption == caption && box.text.rfind(textStart, 0) == 0) return true;
  return false;
}

// Answers the New Terrain dialog with these fields and OK.
CDialog::ModalRunner NewTerrainAnswer(std::string name, std::string x, std::string y) {
  // The strings are captured by value, because the runner is called after this function has
  // returned and its parameters are gone.
  return [=](CDialog& d) {
    d.GetDlgItem(1095)->SetWindowText(name.c_str());
    d.GetDlgItem(1096)->SetWindowText(x.c_str());
    d.GetDlgItem(1097)->SetWindowText(y.c_str());
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  };
}

TEST_F(AppTest, StartsUntitledWithNoTerrain) {
  EXPECT_EQ(Title(), "Untitled - VH Level Editor");
  EXPECT_EQ(Doc().GetTerrain(), nullptr);
  ASSERT_TRUE(View().HasDevice());
  Recorder().ClearLog();
  View().Render();
  EXPECT_EQ(Recorder().Count("Present"), 1);
  EXPECT_TRUE(Recorder().draws.empty() || Recorder().draws.front().fvf == 0x144)
      << "only the status text is drawn";
  EXPECT_TRUE(
      std::regex_match(View().GetStatusLine(), std::regex(R"(<\d+ms> <\d+\.\d\d> <\d+\.\d\d>)")))
      << View().GetStatusLine();
}

TEST_F(AppTest, OpenMprShowsTheMap) {
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m1", 2, 2, 0xFFFF0000);
  ChooseFile(map);
  EXPECT_TRUE(Execute(kOpenMpr));
  // No box is expected here; each one is reported with its own text, which says more than a wrong
  // count would.
  for (const auto& box : Boxes().Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
  EXPECT_EQ(FileDialogsShown(), 1);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_EQ(Title(), "m1.mpr  VH Rover Izover");
  EXPECT_EQ(Doc().GetMapFileName(), "m1.mpr");
  Recorder().ClearLog();
  View().Render();
  EXPECT_GT(Recorder().Count("DrawIndexedPrimitive"), 0) << "the terrain is drawn";
}

// Open Mpr lets the open map go before it reads the chosen file: after a failure the view shows
// no map and the caption names none.
TEST_F(AppTest, OpenMprOfEmptyOrUnreadableFilesKeepsAnEmptyTerrain) {
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m1", 1, 1, 0xFFFF0000);
  std::ofstream(folder + "/empty.mpr");
  WriteBytes(folder + "/junk.mpr", {1, 2, 3, 4, 5, 6, 7, 8});
  // A packed page claiming 16384 x 16384 pixels, more than a packed page is unpacked to.
  WriteMap(folder, "huge", 1, 1, 0xFFFF0000);
  MmpSpec huge;
  huge.width = huge.height = 16384;
  huge.format = kMmpPNT3;
  WriteBytes(folder + "/" + PageName("huge", 0), BuildMmp(huge, std::vector<std::uint8_t>(64)));
  struct Case {
    std::string path;
    std::vector<std::string> boxes;  // the start of each box's "caption: text"
  } cases[] = {{folder + "/empty.mpr", {"Error: Wrong format file empty.mpr"}},
               {folder + "/junk.mpr", {"Error: Wrong format file junk.mpr"}},
               {folder + "/missing.mpr", {"File exception error: "}},
               {folder + "/huge.mpr",
                {"DirectX error: Failed to create texture", "Error: Wrong format file huge.mpr"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ChooseFile(map);
    ASSERT_TRUE(Execute(kOpenMpr));
    ASSERT_EQ(Title(), "m1.mpr  VH Rover Izover");
    Boxes().Clear();
    ChooseFile(c.path);
    Execute(kOpenMpr);
    ASSERT_EQ(Boxes().Boxes().size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      const auto& box = Boxes().Boxes()[i];
      EXPECT_EQ((box.caption + ": " + box.text).rfind(c.boxes[i], 0), 0u) << box.text;
    }
    ASSERT_NE(Doc().GetTerrain(), nullptr);
    EXPECT_EQ(Doc().GetLoadedTerrain(), nullptr);
    EXPECT_EQ(Title(), "Untitled - VH Level Editor");
    // Neither a frame, a mouse move over the view nor F5 touches the terrain that failed.
    Boxes().Clear();
    Recorder().ClearLog();
    View().Render();
    EXPECT_EQ(Recorder().Count("DrawIndexedPrimitive"), 0) << "no map is drawn";
    const int presents = Recorder().Count("Present");
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), View().mapToGlobal(QPointF(40, 40)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &move);
    EXPECT_GT(Recorder().Count("Present"), presents) << "the view still answers the mouse";
    Execute(kSaveMpr);
    EXPECT_TRUE(Boxes().Boxes().empty());
  }
  EXPECT_EQ(ReadBytes(folder + "/junk.mpr"), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The oversized page is refused as data, not as a call the device could not take.
  ChooseFile(folder + "/huge.mpr");
  Execute(kOpenMpr);
  ASSERT_FALSE(Boxes().Boxes().empty());
  EXPECT_NE(Boxes().Boxes()[0].text.find("D3DXERR_INVALIDDATA"), std::string::npos)
      << Boxes().Boxes()[0].text;
}

// A game folder without its archives ends Open Mpr after the reader's box, not the program: the
// map made meanwhile stays, and the next Open Mpr takes a game folder stored since.
TEST_F(AppTest, OpenMprWithoutTheGameArchivesEndsOnlyTheCommand) {
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("kept", "1", "1"));
  Execute(kNewTerrain);
  // The runner goes back before the assertion below, which would leave the test at once if it
  // failed.
  CDialog::SetModalRunner(previous);
  // The address is kept to show later that the failed command left this very object in place, not
  // an equal one.
  CTerrain* kept = Doc().GetLoadedTerrain();
  ASSERT_NE(kept, nullptr);
  QDir(QString::fromStdString(m_game + "/res")).removeRecursively();
  // -1 means that the exit handler was not called. The handler only notes its code, so a fatal
  // exit would show up as a failed check and not end the test program.
  int status = -1;
  const auto previousExit = winui::SetFatalExit([&](int s) { status = s; });
  // The first Open Mpr fails before it shows its file dialog, so this choice is still waiting when
  // the command runs again with the new game folder.
  ChooseFile(WriteMap(TempDir(), "m1", 1, 1, 0xFFFF0000));
  Execute(kOpenMpr);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(FileDialogsShown(), 0);
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].caption, "File exception error");
  EXPECT_EQ(Doc().GetLoadedTerrain(), kept);

  const std::string game = TempDir();
  QDir().mkpath(QString::fromStdString(game + "/res"));
  // Archives with no entries are enough: they open without a box, and the map finds what it needs
  // beside itself.
  for (const char* name : {"figures.res", "textures.res", "redress.res"})
    WriteBytes(game + "/res/" + name, BuildArchive({}));
  WriteRegistryString(HKEY_CURRENT_USER, kProgramKey, "PATH_VH", game.c_str());
  Boxes().Clear();
  Execute(kOpenMpr);
  winui::SetFatalExit(previousExit);
  EXPECT_EQ(status, -1);
  // The count covers both commands; the first added nothing to it.
  EXPECT_EQ(FileDialogsShown(), 1);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "m1");
  for (const auto& box : Boxes().Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

// The page lives in the game's textures archive, from which Save As copies it beside the new map.
TEST_F(AppTest, SaveAndSaveAsWriteMapsThatLoadAgain) {
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m1", 2, 1, 0xFFFF0000);
  WriteBytes(m_game + "/res/textures.res",
             BuildArchive({{PageName("m1", 0), MmpPage(64, 0xFFFF0000)}}));
  // With the copy beside the map gone, the archive written above is the only source of the page.
  QFile::remove(QString::fromStdString(folder + "/" + PageName("m1", 0)));
  ChooseFile(map);
  Execute(kOpenMpr);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);

  // Neither command is given a file: both work on the path remembered from Open Mpr, so Load Mpr
  // reads back what Save Mpr has just written.
  Execute(kSaveMpr);
  Execute(kLoadMpr);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetSectorCount(), 2);

  const std::string other = TempDir();
  ChooseFile(other + "/m2.mpr");
  Execute(kSaveMprAs);
  // Each dialog takes a choice of its own, so the same path is named once for saving and once for
  // opening.
  ChooseFile(other + "/m2.mpr");
  Execute(kOpenMpr);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_EQ(Title(), "m2.mpr  VH Rover Izover");
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetSectorCount(), 2);
  // The boxes were not cleared on the way, so one from any of the commands above fails the test.
  for (const auto& box : Boxes().Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

// What each map command asks its file dialog for: open or save, whether the file must exist,
// the filter, the default extension, the initial name and the overwrite question.
TEST_F(AppTest, TheMapCommandsFileDialogsTakeTheirArguments) {
  ChooseFile(WriteMap(TempDir(), "m1", 1, 1, 0xFFFF0000));
  ASSERT_TRUE(Execute(kOpenMpr));
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);

  struct Asked {
    QFileDialog::AcceptMode mode;
    QFileDialog::FileMode fileMode;
    QStringList filters;
    QString suffix;
    QString initialName;
    bool confirmsOverwrite;
  };
  std::vector<Asked> asked;
  const auto previous = CFileDialog::SetRunner([&asked](QFileDialog& d) {
    const QStringList selected = d.selectedFiles();
    // Without an initial name Qt answers the folder it shows.
    const QFileInfo first(selected.isEmpty() ? QString() : selected.front());
    const QString name = selected.isEmpty() || first.isDir() ? QString() : first.fileName();
    asked.push_back({d.acceptMode(), d.fileMode(), d.nameFilters(), d.defaultSuffix(), name,
                     !d.testOption(QFileDialog::DontConfirmOverwrite)});
    return int(QDialog::Rejected);
  });
  const struct {
    const char* what;
    UINT command;
    Asked expected;
  } cases[] = {
      {"Open Mpr",
       kOpenMpr,
       {QFileDialog::AcceptOpen, QFileDialog::AnyFile, {"Mpr Files (*.mpr)"}, "", "", true}},
      {"Save Mpr As",
       kSaveMprAs,
       {QFileDialog::AcceptSave,
        QFileDialog::AnyFile,
        {"Map Files (*.mpr)"},
        "mpr",
        "m1.mpr",
        true}},
      {"the class library's Open",
       57601,
       {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, {"Mpr Files (*.mpr)"}, "", "", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    EXPECT_TRUE(Execute(c.command));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mode, c.expected.mode);
    EXPECT_EQ(asked[0].fileMode, c.expected.fileMode);
    EXPECT_EQ(asked[0].filters.join("|").toStdString(), c.expected.filters.join("|").toStdString());
    EXPECT_EQ(asked[0].suffix.toStdString(), c.expected.suffix.toStdString());
    EXPECT_EQ(asked[0].initialName.toStdString(), c.expected.initialName.toStdString());
    if (c.expected.mode == QFileDialog::AcceptSave) {
      EXPECT_EQ(asked[0].confirmsOverwrite, c.expected.confirmsOverwrite);
    }
  }
  CFileDialog::SetRunner(previous);
}

TEST_F(AppTest, NewTerrainMakesAFlatMapThatSaveAsKeeps) {
  const std::string title = Title();
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("fresh", "2", "3"));
  // A file dialog before has moved the working directory: the default page is still found.
  QDir::setCurrent(QString::fromStdString(TempDir()));
  Execute(kNewTerrain);
  CDialog::SetModalRunner(previous);
  CTerrain* terrain = Doc().GetLoadedTerrain();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->GetMapName(), "fresh");
  EXPECT_EQ(terrain->GetSectorCount(), 6);
  EXPECT_EQ(terrain->GetMapPath(), "");
  EXPECT_EQ(Title(), title);
  EXPECT_TRUE(Doc().GetMenuChecks()->IsBound());

  // Load Mpr has no path to read.
  Boxes().Clear();
  Execute(kLoadMpr);
  EXPECT_TRUE(HasBox("File exception error", ""));
  EXPECT_EQ(Doc().GetLoadedTerrain(), terrain);

  // Nor has Save Mpr a path to write to: it asks for one as Save Mpr As does.
  const std::string viaF5 = TempDir();
  ChooseFile(viaF5 + "/fresh.mpr");
  const int dialogs = FileDialogsShown();
  Execute(kSaveMpr);
  EXPECT_EQ(FileDialogsShown(), dialogs + 1);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(viaF5 + "/fresh.mpr")));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(viaF5 + "/" + PageName("fresh", 0))));

  // Its default page is in no archive: Save As writes it beside the map.
  const std::string folder = TempDir();
  ChooseFile(folder + "/fresh.mpr");
  Boxes().Clear();
  Execute(kSaveMprAs);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/" + PageName("fresh", 0))));
  ChooseFile(folder + "/fresh.mpr");
  Execute(kOpenMpr);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_EQ(Doc().GetLoadedTerrain()->GetSectorCount(), 6);
  for (const auto& box : Boxes().Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

// The caption names the files that are open and no other: the object file while the object set
// is loaded, before the map while the terrain is loaded from its file.
TEST_F(AppTest, TheCaptionNamesOnlyTheFilesThatAreOpen) {
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m1", 1, 1, 0xFFFF0000);
  const std::vector<std::uint8_t> mapBytes = ReadBytes(map);
  const std::string mob = folder + "/level.mob";
  WriteBytes(mob, BuildMobFile({}));
  WriteBytes(folder + "/bad.mob", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  WriteBytes(folder + "/junk.mpr", {1, 2, 3, 4});
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("fresh", "1", "1"));
  const struct {
    const char* what;
    UINT command;
    std::string chosen;
    const char* caption;
  } steps[] = {
      {"Open Mpr", kOpenMpr, map, "m1.mpr  VH Rover Izover"},
      {"Open Mob", kOpenMob, mob, "level.mob  m1.mpr  VH Rover Izover"},
      {"Open Mob of a wrong file", kOpenMob, folder + "/bad.mob", "m1.mpr  VH Rover Izover"},
      {"Open Mob", kOpenMob, mob, "level.mob  m1.mpr  VH Rover Izover"},
      {"Open Mob of a missing file", kOpenMob, folder + "/none.mob", "m1.mpr  VH Rover Izover"},
      {"Open Mob", kOpenMob, mob, "level.mob  m1.mpr  VH Rover Izover"},
      {"New Terrain", kNewTerrain, "", "level.mob  VH Rover Izover"},
      {"Open Mob of a wrong file", kOpenMob, folder + "/bad.mob", "Untitled - VH Level Editor"},
      {"Open Mpr", kOpenMpr, map, "m1.mpr  VH Rover Izover"},
      {"Load Mpr of the map become wrong", kLoadMpr, "", "Untitled - VH Level Editor"},
      {"Open Mpr", kOpenMpr, map, "m1.mpr  VH Rover Izover"},
      {"Open Mpr of a wrong file", kOpenMpr, folder + "/junk.mpr", "Untitled - VH Level Editor"},
      {"Open Mpr", kOpenMpr, map, "m1.mpr  VH Rover Izover"},
      {"Open Mpr of a missing file", kOpenMpr, folder + "/none.mpr", "Untitled - VH Level Editor"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    WriteBytes(map, std::string(step.what).find("become wrong") == std::string::npos
                        ? mapBytes
                        : std::vector<std::uint8_t>{1, 2, 3, 4});
    if (!step.chosen.empty()) ChooseFile(step.chosen);
    EXPECT_TRUE(Execute(step.command));
    EXPECT_EQ(Title(), step.caption);
  }
  CDialog::SetModalRunner(previous);
}

TEST_F(AppTest, TerrainSwitchesActOnlyWithATerrain) {
  winui::CommandBars& bars = *Frame().GetCommandBars();
  Execute(CMenuChecks::kWater);
  // With no terrain the command leaves the mark set. The same command with a terrain clears it
  // below.
  EXPECT_TRUE(bars.IsChecked(CMenuChecks::kWater));
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("w", "1", "1"));
  Execute(kNewTerrain);
  CDialog::SetModalRunner(previous);
  Execute(CMenuChecks::kWater);
  EXPECT_FALSE(bars.IsChecked(CMenuChecks::kWater));
  // The mark on the bars and the state that the document keeps are separate and have to agree.
  EXPECT_FALSE(Doc().GetMenuChecks()->IsChecked(CMenuChecks::kWater));
  Execute(CMenuChecks::kLand);
  // Two switches in a row bring the mark back to where it started.
  Execute(CMenuChecks::kLand);
  EXPECT_TRUE(bars.IsChecked(CMenuChecks::kLand));
}

// The device's memory running out while a map is read or made ends the command as any memory
// that runs out does: with the system's box, the open map kept by New Terrain and let go by Open
// Mpr, the caption following.
TEST_F(AppTest, DeviceMemoryRunningOutEndsOnlyTheCommand) {
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m1", 1, 1, 0xFFFF0000);
  const std::string other = WriteMap(folder, "m2", 2, 1, 0xFFFF0000);
  const struct {
    UINT command;
    const char* call;
    int occurrence;
    bool keepsTheOpenMap;
  } cases[] = {
      {kOpenMpr, "CreateTexture", 1, false},       {kOpenMpr, "CreateVertexBuffer", 2, false},
      {kOpenMpr, "CreateIndexBuffer", 1, false},   {kNewTerrain, "CreateVertexBuffer", 2, true},
      {kNewTerrain, "CreateIndexBuffer", 1, true}, {kNewTerrain, "CreateTexture", 1, true}};
  const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("fresh", "2", "2"));
  int status = -1;
  const auto previousExit = winui::SetFatalExit([&](int s) { status = s; });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.call);
    ChooseFile(map);
    ASSERT_TRUE(Execute(kOpenMpr));
    CTerrain* open = Doc().GetLoadedTerrain();
    Boxes().Clear();
    Recorder().Fail(c.call, E_OUTOFMEMORY, c.occurrence);
    ChooseFile(other);
    Execute(c.command);
    Recorder().ClearFailures();
    EXPECT_EQ(status, -1) << "the program ended";
    std::vector<std::string> texts;
    for (const auto& box : Boxes().Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Not enough memory is available."});
    if (c.keepsTheOpenMap) {
      EXPECT_EQ(Doc().GetLoadedTerrain(), open);
      EXPECT_EQ(Title(), "m1.mpr  VH Rover Izover");
    } else {
      EXPECT_EQ(Doc().GetLoadedTerrain(), nullptr);
      EXPECT_EQ(Title(), "Untitled - VH Level Editor");
    }
  }
  winui::SetFatalExit(previousExit);
  CDialog::SetModalRunner(previous);
}

// Memory that runs out while a map is read or made ends the command with the system's box, not
// the program, and gives back what the command took, so that the next command has it. Open Mpr
// lets the open map go before it reads, and the caption then names no file; New Terrain makes
// the new map whole first, so the open map stays. The address space is limited in a child
// process, a little above what it holds, so that neither the page's 256 MB nor the new map's
// sectors can be had.
TEST_F(AppTest, RunningOutOfMemoryWhileReadingOrMakingEndsOnlyTheCommand) {
  LW_SKIP_UNDER_AN_ADDRESS_LIMIT();
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m1", 1, 1, 0xFFFF0000);
  const std::string big = WriteMap(folder, "big", 1, 1, 0xFFFF0000);
  // An 8192 x 8192 packed page of runs of zero bytes: 144 bytes that unpack to 256 MB.
  MmpSpec spec;
  spec.width = spec.height = 8192;
  spec.format = kMmpPNT3;
  ByteBuilder runs;
  for (int i = 0; i < 16; ++i) runs.U32(0x00FFFFFF);
  runs.U32(16);
  WriteBytes(folder + "/" + PageName("big", 0), BuildMmp(spec, runs.bytes()));
  const struct {
    const char* what;
    std::function<void()> run;
    bool keepsTheOpenMap;
  } cases[] = {
      {"Open Mpr of a page of 256 MB",
       [&] {
         ChooseFile(big);
         Execute(kOpenMpr);
       },
       false},
      // 1600 sectors of some 150 KB each.
      {"New Terrain of 40 by 40 sectors",
       [&] {
         const auto previous = CDialog::SetModalRunner(NewTerrainAnswer("large", "40", "40"));
         Execute(kNewTerrain);
         CDialog::SetModalRunner(previous);
       },
       true},
  };
  const auto addressSpace = [] {
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    status >> pages;
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseFile(map);
    ASSERT_TRUE(Execute(kOpenMpr));
    CTerrain* open = Doc().GetLoadedTerrain();
    ASSERT_NE(open, nullptr);
    Boxes().Clear();
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      const rlim_t before = addressSpace();
      const rlim_t limit = before + (rlim_t(32) << 20);
      const rlimit rl{limit, limit};
      if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(10);
      const auto previousExit = winui::SetFatalExit([](int) { ::_exit(11); });
      c.run();
      if (Boxes().Boxes().size() != 1 ||
          Boxes().Boxes()[0].text != "Not enough memory is available.")
        ::_exit(12);
      Recorder().ClearLog();
      View().Render();
      const bool drawn = Recorder().Count("DrawIndexedPrimitive") > 0;
      const bool kept =
          Doc().GetLoadedTerrain() == open && drawn && Title() == "m1.mpr  VH Rover Izover";
      const bool emptied = Doc().GetTerrain() && !Doc().GetLoadedTerrain() && !drawn &&
                           Title() == "Untitled - VH Level Editor";
      if (!(c.keepsTheOpenMap ? kept : emptied)) ::_exit(13);
      if (addressSpace() > before + (rlim_t(16) << 20)) ::_exit(14);
      // The next command runs under the same limit.
      Boxes().Clear();
      ChooseFile(map);
      Execute(kOpenMpr);
      winui::SetFatalExit(previousExit);
      if (!Boxes().Boxes().empty() || !Doc().GetLoadedTerrain()) ::_exit(15);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no limit, 11: the program ended, 12: no such box, 13: the open map or the "
           "caption, 14: memory kept, 15: the next command failed";
  }
}

}  // namespace
}  // namespace lwtest
