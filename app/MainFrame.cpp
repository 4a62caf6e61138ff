/*
 * Builds the editor's main window and sends its commands to the view, the document or the
 * application. OnCreate makes the view, then the menu and tool bars, then the docked editing bars,
 * and routes commands last, when everything the handlers call exists. A docked bar sits in a
 * BandColumn, which sets its own size, inside a BarScroller, which shows as much as fits; showing
 * or hiding a band goes through CReBar and comes back as a Qt event that restacks the column. The
 * document is only borrowed, and its menu switches are let go when the frame dies.
 */
#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QIcon>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <iterator>
#include <utility>

#include "app/LandwrightApp.h"
#include "app/MapDoc.h"
#include "app/MapDocObjects.h"
#include "app/MapView.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/FrameCommands.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Styles.h"
#include "ui/EditBars.h"

namespace {

constexpr const char* kAppWindowTitle = "VH Level Editor";
constexpr UINT kResource = 128;
// The message pane and the CAPS, NUM and SCRL indicators.
constexpr UINT kIndicators[] = {0, 59137, 59138, 59139};

constexpr UINT kMesh = 32772;
constexpr UINT kNewTerrain = 32813;
constexpr UINT kOpenMpr = 32780;
constexpr UINT kLoadMpr = 32820;
constexpr UINT kSaveMpr = 32819;
constexpr UINT kSaveMprAs = 32805;
constexpr UINT kDiplomacy = 32815;
constexpr UINT kMassChanges = 32796;
constexpr UINT kAppAbout = 57664;
constexpr UINT kFileNew = 57600;
constexpr UINT kFileOpen = 57601;

// The title bar of a dock that shows none.
class NoTitle : public QWidget {
 public:
  using QWidget::QWidget;
  // Qt draws its own title bar unless the dock is given a widget for it, so an empty one of no
  // size takes the place.
  QSize sizeHint() const override { return {0, 0}; }
};

// A docked bar's holder: what is taller than the frame scrolls up and down instead of being cut
// off, and the bars inside keep the sizes and places of their templates. Room for the scroll bar
// is kept at all times, so the frame's layout does not change when it comes and goes.
class BarScroller : public QScrollArea {
 public:
  BarScroller(QWidget* parent, QWidget* content) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content keeps its own size here, so a change of its height has to come from the
    // content's own resize.
    setWidgetResizable(false);
    setWidget(content);
  }
  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    // The scroll bar's width is added whether or not it shows: bars 200 wide with a 15 wide scroll
    // bar ask for 215.
    return {content.width() + verticalScrollBar()->sizeHint().width(), content.height()};
  }
  // Height may shrink to nothing because the content scrolls, but the width may not, since there
  // is no sideways scroll bar.
  QSize minimumSizeHint() const override { return {sizeHint().width(), 0}; }
};

// A dock without a title bar that cannot be moved, closed or floated: the rebar's place.
QDockWidget* FixedDock(QMainWindow* frame, QWidget* content) {
  auto* dock = new QDockWidget(frame);
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setTitleBarWidget(new NoTitle(dock));
  dock->setWidget(new BarScroller(dock, content));
  return dock;
}

}  // namespace

// Bands stacked top-down in their fixed order, each at its own size; a hidden band takes no
// room. The column is as tall as its bands; the scroller that holds it shows what fits.
class BandColumn : public QWidget {
 public:
  explicit BandColumn(QWidget* parent) : QWidget(parent) {}

  void AddBand(QWidget* band) {
    // setParent hides a widget, hence the show after it. The filter goes on after that, and the
    // first layout is made by the direct call to Relayout.
    if (band->parentWidget() != this) band->setParent(this);
    band->show();
    band->installEventFilter(this);
    m_bands.emplace_back(band);
    Relayout();
  }

  QSize sizeHint() const override {
    int width = 0, height = 0;
    for (const QPointer<QWidget>& band : m_bands) {
      // isHidden is asked, not isVisible, because isVisible is also false for a shown band while
      // the window itself is not yet on screen.
      if (!band || band->isHidden()) continue;
      width = std::max(width, band->width());
      // Each band brings its gap, the last one too: bands of 100 by 50 and 120 by 30 give 120 by
      // 84.
      height += band->height() + kGap;
    }
    return {width, height};
  }
  QSize minimumSizeHint() const override { return {sizeHint().width(), 0}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // These two events reach a band when it is itself shown or hidden, even while the frame is not
    // visible. The event is passed on, not consumed.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
      Relayout();
    return QWidget::eventFilter(watched, event);
  }

 private:
  static constexpr int kGap = 2;

  void Relayout() {
    int y = 0;
    for (const QPointer<QWidget>& band : m_bands) {
      if (!band || band->isHidden()) continue;
      band->move(0, y);
      y += band->height() + kGap;
    }
    resize(sizeHint());
    updateGeometry();
    // The scroller's width follows the widest band shown.
    if (QWidget* viewport = parentWidget())
      if (auto* scroller = qobject_cast<QScrollArea*>(viewport->parentWidget()))
        scroller->updateGeometry();
  }

  // A QPointer turns null when its widget is deleted elsewhere, and the loops over the bands then
  // skip it.
  std::vector<QPointer<QWidget>> m_bands;
};

BOOL CReBar::Create(QWidget* parent) {
  m_widget = new BandColumn(parent);
  return TRUE;
}

int CReBar::AddBar(CDialogBar& bar) {
  QWidget* widget = bar.GetWidget();
  // The size is fixed before the band is added because the column stacks by the widget's current
  // height.
  widget->setFixedSize(bar.GetTemplateSize());
  static_cast<BandColumn*>(m_widget.data())->AddBand(widget);
  // Both lists grow together, so the number returned, 0 for the first bar, stays good for
  // ShowBand.
  m_bands.emplace_back(widget);
  return int(m_bands.size()) - 1;
}

void CReBar::ShowBand(int band, BOOL show) {
  if (band < 0 || band >= int(m_bands.size()) || !m_bands[band]) return;
  // The column's event filter notices the change and closes or reopens the space.
  m_bands[band]->setVisible(show != FALSE);
}

BOOL CReBar::IsBandVisible(int band) const {
  if (band < 0 || band >= int(m_bands.size()) || !m_bands[band]) return FALSE;
  return !m_bands[band]->isHidden();
}

CMainFrame::CMainFrame(CMapDoc* document) : m_document(document) {
  resize(1024, 768);
}

CMainFrame::~CMainFrame() {
  // The switches belong to the document, which lives longer than the frame, so they must not keep
  // hold of this menu.
  if (m_boundChecks) m_boundChecks->Detach();
}

int CMainFrame::OnCreate() {
  // The frame takes the icon of its resource, as the class library's frame does.
  setWindowIcon(winui::LoadIcon(kResource));
  m_view = new CMapView(this);
  m_view->SetDocument(m_document);
  setCentralWidget(m_view);
  if (!BuildCommandBars()) return -1;

  // The rebar comes first because its widget is the parent of the three bars.
  if (!m_wndReBar.Create(this)) return -1;
  if (!m_wndModeBar.Create(m_wndReBar.GetWidget(), CModeBar::kTemplate,
                           CBRS_ALIGN_RIGHT | CBRS_TOOLTIPS, CModeBar::kTemplate) ||
      !m_wndMobEditBar.Create(m_wndReBar.GetWidget(), CMobEditBar::kTemplate,
                              CBRS_ALIGN_RIGHT | CBRS_TOOLTIPS, CMobEditBar::kTemplate) ||
      !m_wndLandEditBar.Create(m_wndReBar.GetWidget(), CLandEditBar::kTemplate,
                               CBRS_ALIGN_RIGHT | CBRS_TOOLTIPS, CLandEditBar::kTemplate))
    return -1;
  ConnectEditBars(m_wndModeBar, m_wndMobEditBar, m_wndLandEditBar, m_document);
  m_wndReBar.AddBar(m_wndModeBar);
  m_wndReBar.AddBar(m_wndMobEditBar);
  m_wndReBar.AddBar(m_wndLandEditBar);
  // Band 2 is the land editing bar, the third added, so the editor starts with the mode and object
  // bars showing.
  m_wndReBar.ShowBand(2, FALSE);
  m_rebarDock = FixedDock(this, m_wndReBar.GetWidget());
  m_rebarDock->setObjectName("rebar");
  addDockWidget(Qt::RightDockWidgetArea, m_rebarDock);

  m_treeDock = new QDockWidget(this);
  m_treeDock->setObjectName("objectTreeBar");
  m_treeDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  m_treeDock->setAllowedAreas(Qt::AllDockWidgetAreas);
  if (!m_wndObjectTreeBar.Create(m_treeDock, CObjectTreeBar::kTemplate,
                                 CBRS_ALIGN_LEFT | CBRS_FLYBY | CBRS_TOOLTIPS,
                                 CObjectTreeBar::kTemplate))
    return -1;
  m_wndObjectTreeBar.SetHost(m_document);
  m_wndObjectTreeBar.GetWidget()->setFixedSize(m_wndObjectTreeBar.GetTemplateSize());
  // A column of one band gives the tree bar the same sizing and scrolling as the rebar.
  auto* treeHolder = new BandColumn(m_treeDock);
  treeHolder->AddBand(m_wndObjectTreeBar.GetWidget());
  m_treeDock->setWidget(new BarScroller(m_treeDock, treeHolder));
  addDockWidget(Qt::LeftDockWidgetArea, m_treeDock);
  RouteCommands();
  return 0;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  bool close = true;
  if (m_document) {
    // A command still running (its box is up) keeps the window.
    const bool idle = !m_document->IsBusy();
    // Presetting false means that only a SaveModified which ran to its end and agreed lets the
    // window close.
    close = false;
    if (idle) winui::Dispatch([&] { close = m_document->SaveModified() != FALSE; });
  }
  if (close)
    QMainWindow::closeEvent(event);
  else
    event->ignore();
}

void CMainFrame::OnUpdateFrameTitle() {
  const CString& title = m_document ? m_document->GetTitle() : CString();
  // A document without a title gives "Untitled - VH Level Editor".
  SetWindowText((title.IsEmpty() ? CString("Untitled") : title) + " - " + kAppWindowTitle);
}

void CMainFrame::SetWindowText(const CString& text) {
  setWindowTitle(QString::fromLatin1(text.GetString()));
}

CString CMainFrame::GetWindowText() const {
  return CString(windowTitle().toLatin1().toStdString());
}

BOOL CMainFrame::BuildCommandBars() {
  m_commandBars = std::make_unique<winui::CommandBars>(this, m_router);
  if (!m_commandBars->LoadMenu(kResource) || !m_commandBars->LoadAccelerators(kResource) ||
      !m_commandBars->LoadToolBar(kResource))
    return FALSE;
  if (!m_wndStatusBar.Create(this) ||
      !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
    return FALSE;
  return TRUE;
}

// Every handler by command id, at its place on the route view, document, frame, application.
void CMainFrame::RouteCommands() {
  using winui::RouteLevel;
  CMapView* view = m_view;
  m_router.SetHandler(RouteLevel::View, kMesh, [view] { view->OnMesh(); });

  CMapDoc* doc = m_document;
  const std::pair<UINT, void (CMapDoc::*)()> documentCommands[] = {
      {kNewTerrain, &CMapDoc::OnFileNewTerrain}, {kOpenMpr, &CMapDoc::OnFileOpenMpr},
      {kLoadMpr, &CMapDoc::OnFileLoadMpr},       {kSaveMpr, &CMapDoc::OnFileSaveMpr},
      {kSaveMprAs, &CMapDoc::OnFileSaveMprAs},   {CMenuChecks::kWater, &CMapDoc::OnTerrainWater},
      {CMenuChecks::kLand, &CMapDoc::OnTerrainLand}};
  // The handler is captured through an initializer because a structured binding cannot be captured
  // by name before C++20.
  for (const auto& [id, handler] : documentCommands)
    m_router.SetHandler(RouteLevel::Document, id, [doc, handler = handler] { (doc->*handler)(); });
  RouteObjectCommands(m_router, doc);
  m_router.SetHandler(RouteLevel::Document, kDiplomacy, [doc] { doc->OnDiplomacy(); });
  m_router.SetHandler(RouteLevel::Document, kMassChanges, [doc] { doc->OnMassChanges(); });

  winui::InstallStandardFrameCommands(*m_commandBars, m_router, this, &m_wndStatusBar);

  m_router.SetHandler(RouteLevel::Application, kAppAbout, [] { GetApp()->OnAppAbout(); });
  m_router.SetHandler(RouteLevel::Application, kFileNew, [] { GetApp()->OnFileNew(); });
  m_router.SetHandler(RouteLevel::Application, kFileOpen, [] { GetApp()->OnFileOpen(); });
  m_commandBars->UpdateCommandStates();
}

// Before the bars are built every item reads as unchecked, and SetItemChecked does nothing.
bool CMainFrame::IsItemChecked(UINT commandId) {
  return m_commandBars && m_commandBars->IsChecked(commandId);
}

void CMainFrame::SetItemChecked(UINT commandId, bool checked) {
  if (m_commandBars) m_commandBars->SetChecked(commandId, checked);
}

void CMainFrame::BindMenuChecks(CMenuChecks& checks) {
  checks.Attach(this);
  m_boundChecks = &checks;
}
