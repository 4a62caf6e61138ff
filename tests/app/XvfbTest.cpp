// The real program on an X display: needs xvfb-run (packages xvfb and xauth), python3 and
// libxtst6, and is skipped without them. Driver scripts work the program through its menus and
// bars as a user would and save the main window's pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "app/GameFolder.h"
#include "platform/win/Registry.h"
#include "services/Registry.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/XvfbRunLock.h"

namespace lwtest {
namespace {

// Writes "PATH_VH" into the registry file that the program will read.
void SeedRegistry(const std::string& file, const std::string& gameFolder) {
  const QByteArray previous = qgetenv("LANDWRIGHT_REGISTRY");
  qputenv("LANDWRIGHT_REGISTRY", QByteArray::fromStdString(file));
  CreateRegistryKey(HKEY_CURRENT_USER, kProgramKey);
  WriteRegistryString(HKEY_CURRENT_USER, kProgramKey, "PATH_VH", gameFolder.c_str());
  qputenv("LANDWRIGHT_REGISTRY", previous);
}

// The program, a game folder with empty archives and a map of sx by sy red sectors under a
// folder of the test's own, the registry naming the game folder, and a driver run under xvfb-run.
class Xvfb : public testing::Test {
 protected:
  void SetUp() override {
    xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    python = QStandardPaths::findExecutable("python3");
    if (xvfbRun.isEmpty() || python.isEmpty()) GTEST_SKIP() << "needs xvfb-run and python3";
    if (!QLibrary("Xtst", 6).load())
      GTEST_SKIP() << "needs the X test extension's library (libxtst6)";
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "the landwright program is not built";
    // Letters and digits only, so that the driver can type the paths.
    root = "/tmp/lwxvfb" + std::to_string(getpid());
    QDir(QString::fromStdString(root)).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/game/res")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/maps")));
    for (const char* name : {"figures.res", "textures.res", "redress.res"})
      WriteBytes(root + "/game/res/" + name, BuildArchive({}));
    SeedRegistry(root + "/registry.ini", root + "/game");
  }
  void TearDown() override {
    if (root.empty()) return;
    if (HasFailure())
      ADD_FAILURE() << "the screenshots and files are kept in " << root;
    else
      QDir(QString::fromStdString(root)).removeRecursively();
  }

  std::string WriteMap(int sx, int sy) {
    MapSpec spec;
    spec.sectorsX = sx;
    spec.sectorsY = sy;
    const std::string map = root + "/maps/m1.mpr";
    WriteBytes(map, MapArchive("m1", spec, std::vector<SectorSpec>(std::size_t(sx * sy))));
    WriteBytes(root + "/maps/" + PageName("m1", 0), MmpPage(64, 0xFFFF0000));
    return map;
  }

  // Runs a driver script of tests/app with the program and these arguments; its output.
  void Drive(const char* script, const QStringList& arguments) {
    const XvfbRunLock lock(xvfbRun.toStdString());
    ASSERT_TRUE(lock.IsLocked());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LANDWRIGHT_REGISTRY", QString::fromStdString(root + "/registry.ini"));
    env.insert("LANDWRIGHT_DATA_DIR", QString::fromStdString(root + "/data"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(xvfbRun, QStringList{"-a", "-s", "-screen 0 1280x1024x24", python,
                                   QStringLiteral(LW_SOURCE_DIR "/tests/app/") + script, program} +
                           arguments);
    ASSERT_TRUE(run.waitForFinished(240000)) << "the driver did not finish";
    const QByteArray output = run.readAll();
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0) << output.toStdString();
  }

  const QString program = QStringLiteral(LW_BINARY_DIR "/landwright");
  QString xvfbRun, python;
  std::string root;
};

// Opens a generated map through File > Open Mpr and saves the main window's pixels, which must
// show the map's red texture page beside the clear colour.
TEST_F(Xvfb, OpensAMapThroughTheMenuAndShowsIt) {
  const std::string map = WriteMap(3, 3);
  const std::string shot = root + "/shot.ppm";
  Drive("xvfb_driver.py",
        {QString::fromStdString(map), "m1.mpr  VH Rover Izover", QString::fromStdString(shot)});
  if (HasFatalFailure()) return;
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  const ColourShares shares = MeasureColours(image);
  EXPECT_GT(shares.red, 0.02) << "the map's page shows";
  EXPECT_GT(shares.clear, 0.02) << "the clear colour shows around it";
}

// Starts the program with a map on its command line and saves the main window's pixels before any
// input: the map shows in the first frame, without a mouse move over the view.
TEST_F(Xvfb, ShowsAMapNamedOnTheCommandLineAtOnce) {
  const std::string map = WriteMap(3, 3);
  const std::string shot = root + "/shot.ppm";
  Drive("xvfb_driver.py", {"--at-start", QString::fromStdString(map), "m1.mpr  VH Rover Izover",
                           QString::fromStdString(shot)});
  if (HasFatalFailure()) return;
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(MeasureColours(image).red, 0.02) << "the map's page shows";
}

// Opens a map and its object file through the menus, chooses a light in the object tree, renames
// it in the property list, saves, opens the file again and chooses it again: the file on disk
// holds the new name and nothing else changed.
TEST_F(Xvfb, EditsAnObjectThroughTheTreeAndSavesIt) {
  const std::string map = WriteMap(2, 2);
  MobFileSpec level;
  LightSpec lamp, torch;
  lamp.id = 5;
  lamp.name = "lamp";
  lamp.position = {10, 12, 3};
  torch.id = 6;
  torch.name = "torch";
  torch.position = {40, 40, 3};
  level.blocks = {ObjectBlock(lamp), ObjectBlock(torch)};
  const std::string mob = root + "/maps/level.mob";
  WriteBytes(mob, BuildMobFile(level));
  Drive("xvfb_objects.py",
        {QString::fromStdString(map), "m1.mpr  VH Rover Izover", QString::fromStdString(mob),
         "level.mob  m1.mpr  VH Rover Izover", "lamp2", QString::fromStdString(root + "/shot")});
  if (HasFatalFailure()) return;
  lamp.name = "lamp2";
  level.blocks = {ObjectBlock(lamp), ObjectBlock(torch)};
  QFile saved(QString::fromStdString(mob));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), BuildMobFile(level));
}

}  // namespace
}  // namespace lwtest
