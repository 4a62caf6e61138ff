// Start-up and exit of the application object: the command line, the title, the copy buffer.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <fstream>
#include <functional>

#include "app/FixedFiles.h"
#include "platform/win/Paths.h"
#include "services/Error.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

class StartupTest : public AppTest {
 protected:
  StartupTest() { startNow = false; }
};

// A map named on the command line is opened as Open Mpr opens one; what cannot be opened shows
// Open Mpr's box and the editor runs on with an empty document, its caption naming no file.
TEST_F(StartupTest, CommandLineMapIsOpenedAndAFailureKeepsTheEditorRunning) {
  const std::string folder = TempDir();
  const std::string map = WriteMap(folder, "m7", 1, 1, 0xFFFF0000);
  WriteBytes(folder + "/junk.mpr", {1, 2, 3, 4});
  struct Case {
    std::string argument;
    const char* caption;  // of the one box, none when empty
    const char* title;
  } cases[] = {{map, "", "m7.mpr  VH Rover Izover"},
               {folder, "File exception error", "Untitled - VH Level Editor"},
               {folder + "/none.mpr", "File exception error", "Untitled - VH Level Editor"},
               {folder + "/junk.mpr", "Error", "Untitled - VH Level Editor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Boxes().Clear();
    Start({c.argument});
    ASSERT_NE(m_app->GetMainFrame(), nullptr);
    EXPECT_EQ(Title(), c.title);
    const bool loaded = std::string(c.caption).empty();
    EXPECT_EQ(Doc().GetLoadedTerrain() != nullptr, loaded);
    if (loaded) {
      EXPECT_EQ(Doc().GetLoadedTerrain()->GetMapName(), "m7");
      EXPECT_TRUE(Boxes().Boxes().empty());
    } else {
      ASSERT_EQ(Boxes().Boxes().size(), 1u);
      EXPECT_EQ(Boxes().Boxes()[0].caption, c.caption);
    }
    EXPECT_NE(Doc().GetMenuChecks(), nullptr);
    m_app->ExitInstance();
    m_app.reset();
  }
}

// A start that fails still runs ExitInstance once, and the program ends with a failure status.
TEST_F(StartupTest, FailedStartExitsThroughExitInstance) {
  const std::string copy = win::HostPath(kCopyBufferFile);
  std::ofstream(copy) << "block";
  WriteRegistryDefaultInstall();
  m_app = std::make_unique<CLandwrightApp>();
  m_app->SetSettingsDialogRunner([](CString&) { return IDCANCEL; });
  EXPECT_EQ(m_app->Run({"landwright"}), 1);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(copy)));
}

TEST_F(StartupTest, CancelInSettingsEndsTheStartAfterTheWindowWasShown) {
  WriteRegistryDefaultInstall();
  m_app = std::make_unique<CLandwrightApp>();
  bool frameShown = false;
  m_app->SetSettingsDialogRunner([&](CString&) {
    frameShown = m_app->GetMainFrame() && m_app->GetMainFrame()->isVisible();
    return IDCANCEL;
  });
  EXPECT_FALSE(m_app->InitInstance({"landwright"}));
  EXPECT_TRUE(frameShown);
}

// Without Direct3D, or when the device cannot be made, start-up shows the error's one box and
// the program ends with a failure status, through ExitInstance's place at the outermost level.
TEST_F(StartupTest, NoDirect3DOrNoDeviceShowsItsBoxAndEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    const char* caption;
    const char* text;  // start of the box's text
  };
  const Case cases[] = {
      {"no Direct3D", [this] { m_d3d->FailCreate(); }, "Error", "Not installed DirectX 9.0c"},
      {"no device",
       [this] { m_d3d->recorder->Fail("CreateDevice", D3DERR_NOTAVAILABLE); },
       "DirectX error", "Failed to create device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boxes().Clear();
    m_d3d->FailCreate(false);
    m_d3d->recorder->ClearFailures();
    c.fail();
    m_app = std::make_unique<CLandwrightApp>();
    EXPECT_NE(RunOutermost([this] { return m_app->Run({"landwright"}); }), 0);
    ASSERT_EQ(Boxes().Boxes().size(), 1u);
    EXPECT_EQ(Boxes().Boxes()[0].caption, c.caption);
    EXPECT_EQ(Boxes().Boxes()[0].text.rfind(c.text, 0), 0u) << Boxes().Boxes()[0].text;
    m_app.reset();
  }
}

TEST_F(StartupTest, ExitRemovesTheCopyBuffer) {
  Start();
  const std::string copy = win::HostPath(kCopyBufferFile);
  ASSERT_FALSE(copy.empty());
  std::ofstream(copy) << "block";
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(copy)));
  EXPECT_EQ(m_app->ExitInstance(), 0);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(copy)));
  EXPECT_EQ(m_app->ExitInstance(), 0) << "a missing copy buffer is no error";
}

TEST(FixedFiles, ScriptFileNameIsTheTitleUpToItsLastDot) {
  EXPECT_STREQ(ScriptFileName("level.one.mob"), "c:\\level.one_script.txt");
  EXPECT_STREQ(ScriptFileName("plain"), "c:\\plain_script.txt");
}

}  // namespace
}  // namespace lwtest
