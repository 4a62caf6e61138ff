// Start-up and exit of the application object: the command line, the title, the copy buffer.
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fstream>

#include "app/FixedFiles.h"
#include "platform/win/Paths.h"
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
