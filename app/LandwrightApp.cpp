#include "app/LandwrightApp.h"

#include <QApplication>
#include <QLayout>

#include "app/AboutDlg.h"
#include "app/FixedFiles.h"
#include "app/MainFrame.h"
#include "app/MapDoc.h"
#include "app/MapView.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/FileDialog.h"
#include "platform/win/File.h"
#include "platform/win/FileException.h"
#include "platform/win/Paths.h"
#include "services/FrameTimer.h"
#include "ui/DlgSettings.h"

namespace {
CLandwrightApp* g_app = nullptr;
}  // namespace

CLandwrightApp* GetApp() { return g_app; }

CLandwrightApp::CLandwrightApp() {
  g_app = this;
  GetFrameTimer().Reset();
  m_settings = [](CString& path) {
    CDlgSettings dialog;
    dialog.m_path = path;
    const int answer = int(dialog.DoModal());
    if (answer == IDOK) path = dialog.m_path;
    return answer;
  };
}

CLandwrightApp::~CLandwrightApp() {
  m_frame.reset();
  m_document.reset();
  if (g_app == this) g_app = nullptr;
}

BOOL CLandwrightApp::ProcessShellCommand() {
  // A file named on the command line is opened once the window is up and the game folder known;
  // until then, and whenever it cannot be opened, the document is a new one.
  m_document = std::make_unique<CMapDoc>();
  if (!m_document->OnNewDocument()) return FALSE;
  m_frame = std::make_unique<CMainFrame>(m_document.get());
  if (m_frame->OnCreate() != 0) return FALSE;
  // The view has its place in the frame before its device takes the client size.
  m_frame->layout()->activate();
  m_frame->OnUpdateFrameTitle();
  m_frame->GetMapView()->OnInitialUpdate();
  return TRUE;
}

BOOL CLandwrightApp::InitInstance(const QStringList& arguments) {
  if (!ProcessShellCommand()) return FALSE;
  m_frame->show();
  m_frame->GetMapView()->setFocus();
  if (!FindGameFolder(m_currentDirectory, m_gamePath, m_settings)) return FALSE;
  if (arguments.size() > 1) {
    const QByteArray path = arguments.at(1).toLocal8Bit();
    // What cannot be opened has shown its box; the editor runs on with the document it has.
    winui::Dispatch([&] { m_document->OnOpenDocument(path.constData()); });
  }
  return TRUE;
}

int CLandwrightApp::ExitInstance() {
  DeleteFileA(kCopyBufferFile);
  return 0;
}

int CLandwrightApp::Run(const QStringList& arguments) {
  int status = 1;
  if (InitInstance(arguments)) {
    status = QApplication::exec();
    const int exitStatus = ExitInstance();
    if (status == 0) status = exitStatus;
  } else {
    ExitInstance();
  }
  // The windows go while Qt's application object still exists.
  m_frame.reset();
  m_document.reset();
  return status;
}

void CLandwrightApp::OnAppAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

void CLandwrightApp::OnFileNew() {
  if (!m_document || !m_frame || m_document->IsBusy()) return;
  // File, New keeps the map and drops the objects.
  if (!m_document->SaveModified(CMapDoc::kObjectPart)) return;
  m_document->SetTitle(CString());
  if (!m_document->OnNewDocument()) return;
  m_frame->OnUpdateFrameTitle();
  m_frame->GetMapView()->OnInitialUpdate();
  m_frame->GetMapView()->update();
}

void CLandwrightApp::OnFileOpen() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "Mpr Files (*.mpr)|*.mpr||");
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  m_document->OnOpenDocument(path.c_str());
}
