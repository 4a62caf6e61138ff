#pragma once
// A started editor on the offscreen platform: the registry names a game folder holding the three
// archives (empty ones unless a test writes others), the program's own files come from a folder
// of the test's own, every box goes to the recorder, and file dialogs and modal dialogs are
// answered by scripts.
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LandwrightApp.h"
#include "app/MainFrame.h"
#include "app/MapDoc.h"
#include "app/MapView.h"
#include "platform/ui/Dialog.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/ui/FileDialog.h"

namespace lwtest {

// Shares of an image's pixels that show a red texture page and the view's clear colour.
struct ColourShares {
  double red = 0;
  double clear = 0;
};
ColourShares MeasureColours(const QImage& image);

class AppTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the application; the fixture's SetUp leaves that to the test when `startNow` is off.
  void Start(const std::vector<std::string>& arguments = {});

  // Removes "PATH_VH" and gives the game's key its default install value.
  void WriteRegistryDefaultInstall();

  // The next file dialog chooses this path (an empty path cancels).
  void ChooseFile(const std::string& path);
  int FileDialogsShown() const { return m_fileDialogs; }

  // Writes a map of sx by sy flat sectors with one page of the given colour beside it.
  std::string WriteMap(const std::string& folder, const std::string& name, int sx, int sy,
                       std::uint32_t pageArgb);

  CMapDoc& Doc() { return *m_app->GetDocument(); }
  CMainFrame& Frame() { return *m_app->GetMainFrame(); }
  CMapView& View() { return *Frame().GetMapView(); }
  std::string Title() { return Frame().GetWindowText().str(); }
  bool Execute(UINT id) { return Frame().GetRouter().Execute(id); }

  D3DRecorder& Recorder() { return *m_d3d->recorder; }

  bool startNow = true;
  // The view's device records its calls; tests of pixels set this off and get the GL device.
  bool recordDevice = true;
  std::unique_ptr<ScopedRecordingDirect3D> m_d3d;
  std::string m_game;
  std::string m_resources;
  std::unique_ptr<CLandwrightApp> m_app;

 private:
  std::string m_chosen;
  int m_fileDialogs = 0;
  CFileDialog::Runner m_previousRunner;
  std::string m_startDirectory;
};

}  // namespace lwtest
