// Start-up and exit of the application object: the command line, the title, the copy buffer.
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/FixedFiles.h"
#include "platform/win/Paths.h"
#include "services/Error.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

class StartupTest : public AppTest {
 protected:
  StartupTest() { startNow = false; }
};

// A file named on the command line is opened and not read: the document takes its name.
TEST_F(StartupTest, CommandLineFileNamesTheDocument) {
  const std::string map = WriteMap(TempDir(), "m7", 1, 1, 0xFFFF0000);
  Start({map});
  EXPECT_EQ(Title(), "m7.mpr - VH Level Editor");
  EXPECT_EQ(Doc().GetTerrain(), nullptr);
  EXPECT_NE(Doc().GetMenuChecks(), nullptr);
  EXPECT_TRUE(Boxes().Boxes().empty());
}

TEST_F(StartupTest, CommandLineFileThatCannotBeOpenedFailsTheStart) {
  m_app = std::make_unique<CLandwrightApp>();
  EXPECT_FALSE(m_app->InitInstance({"landwright", QString::fromStdString(TempDir() + "/no.mpr")}));
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].caption, "Landwright");
  EXPECT_EQ(m_app->GetMainFrame(), nullptr) << "no window was made";
}

// A start that fails still runs ExitInstance once, and the program ends with a failure status.
TEST_F(StartupTest, FailedStartExitsThroughExitInstance) {
  const std::string copy = win::HostPath(kCopyBufferFile);
  std::ofstream(copy) << "block";
  m_app = std::make_unique<CLandwrightApp>();
  EXPECT_EQ(m_app->Run({"landwright", QString::fromStdString(TempDir() + "/no.mpr")}), 1);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(copy)));
  EXPECT_EQ(m_app->GetMainFrame(), nullptr);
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

// A command-line file that cannot be opened gives the class library's file box, under the
// program's name, naming the file.
TEST_F(StartupTest, CommandLineFileThatCannotBeOpenedShowsWhyInItsBox) {
  const std::string missing = TempDir() + "/no.mpr";
  m_app = std::make_unique<CLandwrightApp>();
  EXPECT_FALSE(m_app->InitInstance({"landwright", QString::fromStdString(missing)}));
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_NE(Boxes().Boxes()[0].text.find("no.mpr"), std::string::npos) << Boxes().Boxes()[0].text;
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
