#pragma once
// The application object: it wires the document, the main frame and the view together, finds the
// game's folder at start-up and removes the copy buffer at exit. Built first in main, so that the
// status line's seconds count from the program's start.
#include <QStringList>
#include <memory>

#include "app/GameFolder.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"

class CMainFrame;
class CMapDoc;

class CLandwrightApp {
 public:
  CLandwrightApp();
  virtual ~CLandwrightApp();
  CLandwrightApp(const CLandwrightApp&) = delete;
  CLandwrightApp& operator=(const CLandwrightApp&) = delete;

  // Builds the window, shows it, reads the registry, then opens a map named on the command line.
  // FALSE ends the program. `arguments` are the command line after Qt took its own options (the
  // program name first).
  BOOL InitInstance(const QStringList& arguments);
  int ExitInstance();
  // InitInstance, the event loop, ExitInstance; returns the exit status.
  int Run(const QStringList& arguments);

  void OnAppAbout();
  // The class library's File, New (57600, Ctrl+N): the document's new-document step again, the
  // view's initial update, the title rebuilt, a repaint.
  void OnFileNew();
  // The class library's file-open command (57601, sent by nothing in the menus): a file chosen
  // with the document's filter is opened as on the command line.
  void OnFileOpen();

  CString GetGamePath() const { return m_gamePath; }
  // Takes the game folder stored in the registry now, when there is one: a folder set after
  // start-up serves the next opening of the game's archives.
  void RereadGamePath() { ReadStoredGameFolder(m_gamePath); }
  const CString& GetCurrentDirectory() const { return m_currentDirectory; }
  CMainFrame* GetMainFrame() const { return m_frame.get(); }
  CMapDoc* GetDocument() const { return m_document.get(); }

  // How the "Settings" dialog is shown; tests replace it.
  void SetSettingsDialogRunner(SettingsDialogRunner runner) { m_settings = std::move(runner); }

 private:
  // Makes the document, the frame with its bars and the view.
  BOOL ProcessShellCommand();

  CString m_currentDirectory;
  CString m_gamePath;
  SettingsDialogRunner m_settings;
  // The document outlives the frame: the frame's menu goes first, as the class library does it.
  std::unique_ptr<CMapDoc> m_document;
  std::unique_ptr<CMainFrame> m_frame;
};

// The one application object, or null outside its lifetime.
CLandwrightApp* GetApp();
