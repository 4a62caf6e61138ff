/*
 * Builds the world an application test runs in and takes it down again. SetUp prepares the
 * registry, game folder, resource folder and file dialog runner first, because Start runs
 * InitInstance against them. WriteMap and ChooseFile then work as a pair: one returns the path of
 * a map on disk, the other hands it to the next file dialog. TearDown undoes the process-wide
 * dialog runner and working folder.
 */
#include "tests/app/AppFixture.h"

#include <QDir>
#include <cstdlib>
#include <cmath>

#include "app/GameFolder.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "services/Registry.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {

ColourShares MeasureColours(const QImage& image) {
  int red = 0, clear = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Red must exceed twice each other channel by more than 20: with green at 100, red has to be
      // above 220.
      if (qRed(p) > 2 * qGreen(p) + 20 && qRed(p) > 2 * qBlue(p) + 20) ++red;
      if (qRed(p) < 16 && std::abs(qGreen(p) - 0xBE) < 16 && std::abs(qBlue(p) - 0xBE) < 16)
        ++clear;
    }
  const double all = double(image.width()) * image.height();
  // An empty image yields zero shares instead of a division by zero.
  return all > 0 ? ColourShares{red / all, clear / all} : ColourShares{};
}

void AppTest::SetUp() {
  m_startDirectory = QDir::currentPath().toStdString();
  setenv("LANDWRIGHT_REGISTRY", (TempDir() + "/registry.ini").c_str(), 1);
  m_game = TempDir();
  QDir().mkpath(QString::fromStdString(m_game + "/res"));
  for (const char* name : {"figures.res", "textures.res", "redress.res"})
    WriteBytes(m_game + "/res/" + name, BuildArchive({}));
  CreateRegistryKey(HKEY_CURRENT_USER, kProgramKey);
  WriteRegistryString(HKEY_CURRENT_USER, kProgramKey, "PATH_VH", m_game.c_str());

  m_resources = TempDir();
  QDir().mkpath(QString::fromStdString(m_resources + "/Textures"));
  WriteBytes(m_resources + "/Textures/ubertexture.dds", DdsImage(64, std::vector<std::uint32_t>(64 * 64, 0xFF808080)));
  setenv("LANDWRIGHT_RES_DIR", m_resources.c_str(), 1);

  Boxes().Clear();
  m_previousRunner = CFileDialog::SetRunner([this](QFileDialog& dialog) {
    ++m_fileDialogs;
    if (m_chosen.empty()) return int(QDialog::Rejected);
    dialog.selectFile(QString::fromStdString(m_chosen));
    // A chosen path serves one dialog; later ones are cancelled until ChooseFile is called again.
    m_chosen.clear();
    return int(QDialog::Accepted);
  });
  // With recordDevice off m_d3d stays null, so Recorder() must not be used.
  if (recordDevice) m_d3d = std::make_unique<ScopedRecordingDirect3D>();
  if (startNow) Start();
}

void AppTest::Start(const std::vector<std::string>& arguments) {
  m_app = std::make_unique<CLandwrightApp>();
  m_app->SetSettingsDialogRunner([](CString&) { return IDCANCEL; });
  QStringList args{"landwright"};
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  try {
    ASSERT_TRUE(m_app->InitInstance(args));
  } catch (...) {
    // The recorded boxes go into the test's output before the exception travels on, since they may
    // tell why the start failed.
    for (const auto& box : Boxes().Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    throw;
  }
}

void AppTest::TearDown() {
  if (m_app) {
    m_app->ExitInstance();
    m_app.reset();
  }
  // The recorder outlives the application, which is destroyed above.
  m_d3d.reset();
  CFileDialog::SetRunner(m_previousRunner);
  unsetenv("LANDWRIGHT_RES_DIR");
  // CTerrain::Save changes the working folder, so the one noted in SetUp is restored.
  QDir::setCurrent(QString::fromStdString(m_startDirectory));
}

void AppTest::WriteRegistryDefaultInstall() {
  // Switches to another registry file instead of deleting the value, so it must come before Start.
  setenv("LANDWRIGHT_REGISTRY", (TempDir() + "/registry.ini").c_str(), 1);
  CreateRegistryKey(HKEY_CURRENT_USER, kGameKey);
  WriteRegistryString(HKEY_CURRENT_USER, kGameKey, "RESOURCES PATH", ".\\res\\");
}

void AppTest::ChooseFile(const std::string& path) { m_chosen = path; }

std::string AppTest::WriteMap(const std::string& folder, const std::string& name, int sx, int sy,
                              std::uint32_t pageArgb) {
  MapSpec spec;
  spec.sectorsX = std::uint32_t(sx);
  spec.sectorsY = std::uint32_t(sy);
  // One default sector per cell: 2 by 3 gives 6.
  const std::vector<SectorSpec> sectors(std::size_t(sx * sy));
  const std::string path = folder + "/" + name + ".mpr";
  WriteBytes(path, MapArchive(name, spec, sectors));
  WriteBytes(folder + "/" + PageName(name, 0), MmpPage(64, pageArgb));
  return path;
}

}  // namespace lwtest
