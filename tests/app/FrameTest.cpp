// The main frame as the user meets it at start: every menu item with its enabled state and check
// mark, the tool bar's buttons, the accelerators that reach the application's commands, the
// status bar and the rebar's bands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include "platform/ui/Button.h"
#include "platform/ui/CommandBars.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

struct Item {
  const char* popup;
  const char* text;
  UINT id;
  bool enabled;
  int checked;  // -1: no mark
};

// With the map and object-file commands, the frame's and the application's own commands in place;
// Diplomacy and Mass changes come with their dialogs.
const Item kMenu[] = {
    {"&File", "&New Terrain\tCtrl+N", 32813, true, -1},
    {"&File", "Open &Mpr... \tCtrl+M", 32780, true, -1},
    {"&File", "&Open Mob...\tCtrl+O", 32771, true, -1},
    {"&File", "&Save Mob\tCtrl+S", 32775, true, -1},
    {"&File", "Save Mob &As...", 32774, true, -1},
    {"&File", "Save Mpr As...", 32805, true, -1},
    {"&File", "Save Mpr F5", 32819, true, -1},
    {"&File", "Load Mpr F8", 32820, true, -1},
    {"&File", "Recent File", 57616, false, -1},
    {"&File", "E&xit", 57665, true, -1},
    {"&Edit", "&Undo\tCtrl+Z", 32794, true, -1},
    {"&Edit", "Cu&t\tCtrl+X", 57635, false, -1},
    {"&Edit", "&Delete Object\tCtrl+D", 32776, true, -1},
    {"&Edit", "&Copy object\tCtrl+C", 32799, true, -1},
    {"&Edit", "&Paste object\tCtrl+V", 32800, true, -1},
    {"&Edit", "Save *.mobj...", 32778, true, -1},
    {"&Edit", "Load *.mobj...", 32779, true, -1},
    {"&Mob", "Draw Objects", 32791, true, 1},
    {"&Mob", "Draw Units", 32790, true, 1},
    {"&Mob", "Draw BBox", 32783, true, 0},
    {"&Mob", "Draw Player", 32816, true, 0},
    {"Particles", "Sources", 32784, true, 1},
    {"Particles", "Light", 32785, true, 1},
    {"Particles", "Sound", 32786, true, 1},
    {"&Terrain", "Water on/off", 32810, true, 1},
    {"&Terrain", "Land on/off", 32811, true, 1},
    {"&Patrol", "Draw Radius", 32801, true, 0},
    {"&Patrol", "Draw Points", 32802, true, 0},
    {"&Patrol", "Draw Alert", 32803, true, 0},
    {"&View", "&Toolbar", 59392, true, 1},
    {"&View", "&Status Bar", 59393, true, 1},
    {"&Help", "&About Landwright...", 57664, true, -1},
};

// Tool bar 128, 0 for a separator, with whether the button is enabled.
const std::pair<UINT, bool> kToolBar[] = {
    {32777, false}, {32780, true},  {32771, true},  {32775, true},  {0, false},
    {57635, false}, {57634, false}, {57637, false}, {0, false},     {57607, false},
    {0, false},     {57664, true},  {0, false},     {32772, true},  {0, false},
    {32788, true},  {0, false},     {32815, true},  {0, false},     {32796, true},
    {0, false},     {32797, false}};

QMenu* FindPopup(QMenuBar* bar, const QString& text) {
  for (QAction* top : bar->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    if (menu->title() == text) return menu;
    for (QAction* inner : menu->actions())
      if (inner->menu() && inner->menu()->title() == text) return inner->menu();
  }
  return nullptr;
}

TEST_F(AppTest, MenuItemsAtStart) {
  winui::CommandBars& bars = *Frame().GetCommandBars();
  QStringList popups;
  for (QAction* top : Frame().menuBar()->actions()) popups << top->text();
  EXPECT_EQ(popups, QStringList({"&File", "&Edit", "&Mob", "&Terrain", "&Patrol", "&View",
                                 "&Help"}));
  for (const Item& item : kMenu) {
    SCOPED_TRACE(item.text);
    QMenu* popup = FindPopup(Frame().menuBar(), item.popup);
    ASSERT_NE(popup, nullptr);
    QAction* action = bars.Action(item.id);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(popup->actions().contains(action));
    EXPECT_EQ(action->text().toStdString(), item.text);
    EXPECT_EQ(action->isEnabled(), item.enabled);
    if (item.checked >= 0) {
      EXPECT_EQ(bars.IsChecked(item.id), item.checked == 1);
    }
  }
}

TEST_F(AppTest, ToolBarButtonsAtStart) {
  winui::CommandBars& bars = *Frame().GetCommandBars();
  ASSERT_NE(bars.ToolBar(), nullptr);
  const QList<QAction*> actions = bars.ToolBar()->actions();
  ASSERT_EQ(actions.size(), qsizetype(std::size(kToolBar)));
  for (int i = 0; i < actions.size(); ++i) {
    const auto [id, enabled] = kToolBar[i];
    SCOPED_TRACE(id);
    if (id == 0) {
      EXPECT_TRUE(actions[i]->isSeparator());
    } else {
      EXPECT_EQ(actions[i], bars.Action(id));
      EXPECT_EQ(actions[i]->isEnabled(), enabled);
    }
  }
}

// Every button, Diplomacy included, shows a picture of its own at 18 by 15 and no text; the
// frame carries the program's icon.
TEST_F(AppTest, ToolBarButtonsShowTheirPictures) {
  QToolBar* bar = Frame().GetCommandBars()->ToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(bar->iconSize(), QSize(18, 15));
  std::vector<QImage> seen;
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    SCOPED_TRACE(action->data().toUInt());
    const QList<QSize> sizes = action->icon().availableSizes();
    ASSERT_EQ(sizes, QList<QSize>({QSize(18, 15)}));
    const QImage picture = action->icon().pixmap(QSize(18, 15)).toImage();
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) opaque += qAlpha(picture.pixel(x, y)) == 255;
    EXPECT_GT(opaque, 20) << "a picture, not an empty face";
    EXPECT_LT(opaque, 18 * 15) << "the strip's grey is transparent";
    for (const QImage& other : seen) EXPECT_NE(picture, other) << "each button its own picture";
    seen.push_back(picture);
  }
  EXPECT_EQ(seen.size(), 14u);
  EXPECT_FALSE(Frame().windowIcon().isNull());
  EXPECT_EQ(Frame().windowIcon().availableSizes(), QList<QSize>({QSize(32, 32), QSize(16, 16)}));
}

TEST_F(AppTest, BarsInTheirPlaces) {
  CReBar& rebar = Frame().GetReBar();
  ASSERT_EQ(rebar.GetBandCount(), 3);
  EXPECT_TRUE(rebar.IsBandVisible(0));
  EXPECT_TRUE(rebar.IsBandVisible(1));
  EXPECT_FALSE(rebar.IsBandVisible(2));
  EXPECT_EQ(Frame().m_wndModeBar.GetDlgCtrlID(), 162);
  EXPECT_EQ(Frame().m_wndMobEditBar.GetDlgCtrlID(), 143);
  EXPECT_EQ(Frame().m_wndLandEditBar.GetDlgCtrlID(), 161);
  EXPECT_EQ(Frame().m_wndObjectTreeBar.GetDlgCtrlID(), 156);
  auto* rebarDock = Frame().findChild<QDockWidget*>("rebar");
  auto* treeDock = Frame().findChild<QDockWidget*>("objectTreeBar");
  ASSERT_NE(rebarDock, nullptr);
  ASSERT_NE(treeDock, nullptr);
  EXPECT_EQ(Frame().dockWidgetArea(rebarDock), Qt::RightDockWidgetArea);
  EXPECT_EQ(Frame().dockWidgetArea(treeDock), Qt::LeftDockWidgetArea);
  EXPECT_EQ(Frame().GetStatusBar().GetPaneText(0), "Ready");
  // The bars are taller than the frame, which keeps its size: their docks scroll.
  EXPECT_EQ(Frame().size(), QSize(1024, 768));
  EXPECT_GT(Frame().m_wndMobEditBar.GetWidget()->height(), treeDock->height());
  EXPECT_EQ(Frame().centralWidget(), &View());
}

// At 1024 x 768 the land-editing bar does not fit: it scrolls, so that the material slider and
// swatch below the fold can be reached, and its controls stay where the template puts them.
TEST_F(AppTest, ABarTallerThanTheFrameScrollsIntoReach) {
  Frame().m_wndModeBar.GetDlgItemAs<CButton>(1192)->Click();  // map editing
  QCoreApplication::processEvents();
  QWidget* bar = Frame().m_wndLandEditBar.GetWidget();
  QScrollArea* scroller = nullptr;
  for (QWidget* w = bar; w && !scroller; w = w->parentWidget())
    scroller = qobject_cast<QScrollArea*>(w);
  ASSERT_NE(scroller, nullptr);
  QWidget* viewport = scroller->viewport();
  ASSERT_GT(viewport->height(), 0);
  QWidget* slider = Frame().m_wndLandEditBar.GetDlgItem(1113)->GetWidget();
  QWidget* swatch = Frame().m_wndLandEditBar.GetDlgItem(1146)->GetWidget();
  const QPoint sliderInBar = slider->pos(), swatchInBar = swatch->pos();
  auto shown = [&](QWidget* w) {
    return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
  };
  EXPECT_FALSE(shown(swatch)) << "below the frame's bottom at first";
  EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
  scroller->ensureWidgetVisible(swatch);
  EXPECT_TRUE(shown(swatch));
  EXPECT_TRUE(shown(slider));
  EXPECT_EQ(slider->pos(), sliderInBar);
  EXPECT_EQ(swatch->pos(), swatchInBar);
  EXPECT_EQ(bar->size(), Frame().m_wndLandEditBar.GetTemplateSize());
  EXPECT_EQ(Frame().size(), QSize(1024, 768));
}

// Ctrl+N is the class library's New: the document's new step and a rebuilt title, the terrain
// kept. F8 reaches Load Mpr.
TEST_F(AppTest, AcceleratorsReachTheirCommands) {
  winui::CommandBars& bars = *Frame().GetCommandBars();
  const std::string map = WriteMap(TempDir(), "m1", 1, 1, 0xFFFF0000);
  ChooseFile(map);
  ASSERT_TRUE(Execute(32780));
  ASSERT_EQ(Title(), "m1.mpr  VH Rover Izover");
  CTerrain* terrain = Doc().GetLoadedTerrain();
  ASSERT_NE(terrain, nullptr);

  QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, "\x0e");
  EXPECT_TRUE(bars.TranslateAccelerator(ctrlN));
  EXPECT_EQ(Title(), "Untitled - VH Level Editor");
  EXPECT_EQ(Doc().GetLoadedTerrain(), terrain);
  EXPECT_EQ(FileDialogsShown(), 1) << "Ctrl+N is not New Terrain, which asks nothing of files";

  // With its file gone, Load Mpr shows the file's failure and keeps the terrain.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(map)));
  Boxes().Clear();
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  EXPECT_TRUE(bars.TranslateAccelerator(f8));
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].caption, "File exception error");
  EXPECT_EQ(Doc().GetLoadedTerrain(), terrain);
}

// The mode bar swaps the two editing bars in the rebar; a loaded map fills the land-editing bar.
TEST_F(AppTest, EditingBarsAreJoinedToTheFrameAndTheMap) {
  CReBar& rebar = Frame().GetReBar();
  Frame().m_wndModeBar.GetDlgItemAs<CButton>(1192)->Click();
  EXPECT_FALSE(rebar.IsBandVisible(1));
  EXPECT_TRUE(rebar.IsBandVisible(2));
  Frame().m_wndModeBar.GetDlgItemAs<CButton>(1190)->Click();
  EXPECT_TRUE(rebar.IsBandVisible(1));
  EXPECT_FALSE(rebar.IsBandVisible(2));

  ChooseFile(WriteMap(TempDir(), "m1", 1, 1, 0xFFFF0000));
  Execute(32780);
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  EXPECT_FLOAT_EQ(Frame().m_wndLandEditBar.GetHardPart(), 5.0f);
  EXPECT_FLOAT_EQ(Frame().m_wndLandEditBar.GetSoftPart(), 1.0f);
}

TEST_F(AppTest, AboutShowsDialog100) {
  UINT shown = 0;
  QImage icon;
  QRect iconPlace;
  const auto previous = CDialog::SetModalRunner([&](CDialog& d) {
    shown = d.GetTemplateId();
    for (QLabel* label : d.GetWidget()->findChildren<QLabel*>()) {
      if (label->pixmap().isNull()) continue;
      icon = label->pixmap().toImage();
      iconPlace = label->geometry();
    }
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  });
  EXPECT_TRUE(Execute(57664));
  CDialog::SetModalRunner(previous);
  EXPECT_EQ(shown, 100u);
  // The program's icon at its own size, at the template's corner.
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(iconPlace.size(), QSize(32, 32));
  EXPECT_EQ(icon, Frame().windowIcon().pixmap(32, 32).toImage().convertToFormat(icon.format()));
}

}  // namespace
}  // namespace lwtest
