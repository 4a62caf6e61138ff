#pragma once
// The main window: menu, accelerators and tool bar of resource 128, the status bar, a rebar on
// the right edge holding the mode bar and the two editing bars, the object tree bar docked on the
// left, and the view filling the rest. The frame owns every bar; the view, the document and the
// terrain reach the bars through it.
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/ui/CommandBars.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/StatusBar.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "terrain/MenuChecks.h"
#include "ui/LandEditBar.h"
#include "ui/MobEditBar.h"
#include "ui/ModeBar.h"
#include "ui/ObjectTreeBar.h"

class CMapDoc;
class CMapView;
class QDockWidget;

// The rebar: bands in fixed order, in one column, each shown or hidden on its own.
class CReBar {
 public:
  QWidget* GetWidget() const { return m_widget; }
  BOOL Create(QWidget* parent);
  int AddBar(CDialogBar& bar);  // the band's number
  void ShowBand(int band, BOOL show);
  BOOL IsBandVisible(int band) const;
  int GetBandCount() const { return int(m_bands.size()); }

 private:
  QPointer<QWidget> m_widget;
  std::vector<QPointer<QWidget>> m_bands;
};

class CMainFrame : public QMainWindow, public CheckableMenu {
 public:
  explicit CMainFrame(CMapDoc* document);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Builds the bars and the view; 0, or -1 when a bar cannot be made.
  int OnCreate();
  // The class library's title: the document's title ("Untitled" without one), a dash, and the
  // application's window title.
  void OnUpdateFrameTitle();
  void SetWindowText(const CString& text);
  CString GetWindowText() const;

  CMapView* GetMapView() const { return m_view; }
  CMapDoc* GetDocument() const { return m_document; }
  CReBar& GetReBar() { return m_wndReBar; }
  winui::CommandRouter& GetRouter() { return m_router; }
  winui::CommandBars* GetCommandBars() const { return m_commandBars.get(); }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  // Attaches the draw switches to this frame's menu.
  void BindMenuChecks(CMenuChecks& checks);

  // The menu's check marks by command id.
  bool IsItemChecked(UINT commandId) override;
  void SetItemChecked(UINT commandId, bool checked) override;

  CModeBar m_wndModeBar;
  CMobEditBar m_wndMobEditBar;
  CLandEditBar m_wndLandEditBar;
  CObjectTreeBar m_wndObjectTreeBar;

 protected:
  // Closing the window asks first about every file with unsaved edits; Cancel keeps it open.
  void closeEvent(QCloseEvent* event) override;

 private:
  BOOL BuildCommandBars();
  void RouteCommands();

  CMapDoc* m_document;
  winui::CommandRouter m_router;
  std::unique_ptr<winui::CommandBars> m_commandBars;
  CStatusBar m_wndStatusBar;
  CMapView* m_view = nullptr;  // a child widget, deleted with the frame
  CReBar m_wndReBar;
  QDockWidget* m_rebarDock = nullptr;
  QDockWidget* m_treeDock = nullptr;
  CMenuChecks* m_boundChecks = nullptr;
};
