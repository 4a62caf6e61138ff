/*
 * Checks the menus, toolbar, accelerators and status bar of a frame built from the resources with
 * id 128. CommandBars makes one action per command id and passes a trigger to CommandRouter, which
 * picks a handler by level; having a handler is also what enables the action. Check marks and pane
 * texts are changed by program code, not by Qt's own toggling. The QtBehaviour tests at the end
 * record the stock Qt behaviour that differs from this.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "platform/ui/CommandBars.h"
#include "platform/ui/FrameCommands.h"
#include "platform/ui/KeyIndicators.h"
#include "platform/ui/StatusBar.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace winui;

namespace {

// Members are built in this order and destroyed in reverse, so the window and router exist before
// the bars that refer to them and outlive them.
struct Frame {
  QMainWindow window;
  CommandRouter router;
  CommandBars bars{&window, router};
  CStatusBar status;
  Frame() {
    bars.LoadMenu(128);
    bars.LoadAccelerators(128);
    bars.LoadToolBar(128);
    status.Create(&window);
    // Tests address panes by position: the 0 comes first and gives the message pane, and the other
    // three give the panes that read CAP, NUM and SCRL, in that order.
    const UINT indicators[] = {0, 59137, 59138, 59139};
    status.SetIndicators(indicators, 4);
  }
};

// One line per menu entry: popup path, text, id ("-" for separators), check mark.
std::vector<std::string> Describe(QMenu* menu, const std::string& path) {
  // Walks the menu depth first, extending the path at each popup. The Particles popup under "&Mob"
  // gets the path "&Mob/Particles", so its first entry becomes "&Mob/Particles Sources 32784 [x]".
  std::vector<std::string> lines;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      lines.push_back(path + " -");
    } else if (a->menu()) {
      auto sub = Describe(a->menu(), path + "/" + a->text().toStdString());
      lines.insert(lines.end(), sub.begin(), sub.end());
    } else {
      std::string line = path + " " + a->text().toStdString() + " " + std::to_string(a->data().toUInt());
      if (a->isCheckable()) line += a->isChecked() ? " [x]" : " [ ]";
      // None of the expected lines ends in "enabled", so the comparison also proves that commands
      // without handlers are disabled.
      if (a->isEnabled()) line += " enabled";
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

TEST(CommandBars, MenuStructureWithoutHandlers) {
  Frame f;
  std::vector<std::string> got;
  for (QAction* top : f.window.menuBar()->actions()) {
    auto lines = Describe(top->menu(), top->text().toStdString());
    got.insert(got.end(), lines.begin(), lines.end());
  }
  const std::vector<std::string> want = {
      "&File &New Terrain\tCtrl+N 32813",
      "&File -",
      "&File Open &Mpr... \tCtrl+M 32780",
      "&File &Open Mob...\tCtrl+O 32771",
      "&File -",
      "&File &Save Mob\tCtrl+S 32775",
      "&File Save Mob &As... 32774",
      "&File -",
      "&File Save Mpr As... 32805",
      "&File Save Mpr F5 32819",
      "&File Load Mpr F8 32820",
      "&File -",
      "&File Recent File 57616",
      "&File -",
      "&File E&xit 57665",
      "&Edit &Undo\tCtrl+Z 32794",
      "&Edit -",
      "&Edit Cu&t\tCtrl+X 57635",
      "&Edit &Delete Object\tCtrl+D 32776",
      "&Edit &Copy object\tCtrl+C 32799",
      "&Edit &Paste object\tCtrl+V 32800",
      "&Edit Save *.mobj... 32778",
      "&Edit Load *.mobj... 32779",
      "&Mob Draw Objects 32791 [x]",
      "&Mob Draw Units 32790 [x]",
      "&Mob Draw BBox 32783 [ ]",
      "&Mob Draw Player 32816 [ ]",
      "&Mob/Particles Sources 32784 [x]",
      "&Mob/Particles Light 32785 [x]",
      "&Mob/Particles Sound 32786 [x]",
      "&Terrain Water on/off 32810 [x]",
      "&Terrain Land on/off 32811 [x]",
      "&Patrol Draw Radius 32801 [ ]",
      "&Patrol Draw Points 32802 [ ]",
      "&Patrol Draw Alert 32803 [ ]",
      "&View &Toolbar 59392 [x]",
      "&View &Status Bar 59393 [x]",
      "&Help &About Landwright... 57664",
  };
  EXPECT_EQ(got, want);
  for (QAction* a : f.window.menuBar()->actions()) EXPECT_TRUE(a->shortcut().isEmpty());
}

TEST(CommandBars, ToolBarAndAcceleratorsShareTheMenuActions) {
  Frame f;
  std::vector<UINT> ids;
  // Separators are written as 0, so the list checks grouping as well as order.
  for (QAction* a : f.bars.ToolBar()->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toUInt());
  EXPECT_EQ(ids, (std::vector<UINT>{32777, 32780, 32771, 32775, 0, 57635, 57634, 57637, 0, 57607, 0, 57664, 0,
                                    32772, 0, 32788, 0, 32815, 0, 32796, 0, 32797}));
  EXPECT_EQ(f.bars.ToolBar()->actions()[1], f.bars.Action(32780));  // one action per id
  EXPECT_EQ(f.bars.Action(32772)->toolTip().toStdString(), "Mesh");
  EXPECT_EQ(f.bars.Action(32772)->statusTip().toStdString(), "Mesh");
  for (QAction* a : f.bars.ToolBar()->actions()) {
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->isEnabled()) << a->data().toUInt();
    }
  }
  ASSERT_TRUE(f.bars.Action(57600));  // Ctrl+N's command exists though no menu item shows it
  // GetMenuState looks at menu items, while Action() finds commands by id, so the two can disagree
  // about the same command.
  EXPECT_EQ(f.bars.GetMenuState(57600), kMenuItemNotFound);
}

TEST(CommandBars, HandlersEnableTheirCommandsAndRouteViewFirst) {
  Frame f;
  std::vector<std::string> ran;
  f.router.SetHandler(RouteLevel::Application, 32780, [&] { ran.push_back("app"); });
  f.router.SetHandler(RouteLevel::Frame, 32780, [&] { ran.push_back("frame"); });
  EXPECT_TRUE(f.bars.Action(32780)->isEnabled());
  // Only the application and frame handlers exist yet, so the frame's runs. The next trigger finds
  // the view's, and once that is removed the document's; the application's is never reached.
  f.bars.Action(32780)->trigger();
  f.router.SetHandler(RouteLevel::Document, 32780, [&] { ran.push_back("document"); });
  f.router.SetHandler(RouteLevel::View, 32780, [&] { ran.push_back("view"); });
  f.bars.Action(32780)->trigger();
  f.router.RemoveHandler(RouteLevel::View, 32780);
  f.bars.Action(32780)->trigger();
  EXPECT_EQ(ran, (std::vector<std::string>{"frame", "view", "document"}));
  // Zero means enabled and unchecked. 57616 has no handler, hence MF_GRAYED.
  EXPECT_EQ(f.bars.GetMenuState(32780), 0u);
  EXPECT_EQ(f.bars.GetMenuState(57616), MF_GRAYED);
}

TEST(CommandBars, ChoosingAnItemNeverTogglesItsMark) {
  Frame f;
  int runs = 0;
  f.router.SetHandler(RouteLevel::Document, 32783, [&] { ++runs; });
  f.bars.Action(32783)->trigger();
  EXPECT_EQ(runs, 1);
  // The item starts unchecked and its handler leaves the mark alone, so it must still be unchecked
  // after the trigger.
  EXPECT_EQ(f.bars.GetMenuState(32783) & MF_CHECKED, 0u);
  // Only the command's own code changes it; submenus are searched too.
  f.router.SetHandler(RouteLevel::Document, 32785, [&] {
    // & binds tighter than ?:, so the condition is the checked bit alone. The item starts checked:
    // the first trigger clears the mark and the second sets it again.
    f.bars.CheckMenuItem(32785, f.bars.GetMenuState(32785) & MF_CHECKED ? MF_UNCHECKED : MF_CHECKED);
  });
  f.bars.Action(32785)->trigger();
  EXPECT_EQ(f.bars.GetMenuState(32785) & MF_CHECKED, 0u);
  f.bars.Action(32785)->trigger();
  EXPECT_EQ(f.bars.GetMenuState(32785) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(f.bars.CheckMenuItem(4242, MF_CHECKED), kMenuItemNotFound);
}

TEST(CommandBars, AcceleratorsMatchModifiersExactlyAndAlwaysTakeTheirKey) {
  Frame f;
  QLineEdit* edit = new QLineEdit(&f.window);  // stands for a bar's edit and for the view
  f.window.setCentralWidget(edit);
  std::vector<UINT> ran;
  for (UINT id : {32799u, 32819u, 57600u}) {
    // id is captured by value because the loop variable is gone by the time the key arrives.
    f.router.SetHandler(RouteLevel::Document, id, [&ran, id] { ran.push_back(id); });
  }
  edit->setText("abc");
  uitest::SendKey(edit, Qt::Key_C, Qt::ControlModifier);                      // Copy object
  uitest::SendKey(edit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);  // not an accelerator
  uitest::SendKey(edit, Qt::Key_F5);
  uitest::SendKey(edit, Qt::Key_N, Qt::ControlModifier);  // the class library's New
  uitest::SendKey(edit, Qt::Key_Z, Qt::ControlModifier);  // Undo: no handler, key still taken
  EXPECT_EQ(ran, (std::vector<UINT>{32799, 32819, 57600}));
  EXPECT_EQ(edit->text().toStdString(), "abc");  // the edit's own undo never ran
  // A key that matches no accelerator must still reach the edit, so "abc" becomes "abcx".
  uitest::SendKey(edit, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(edit->text().toStdString(), "abcx");
  // A bar floating from the frame is one of its windows; an unrelated window is not.
  QWidget floating(&f.window, Qt::Tool);
  QLineEdit* inFloating = new QLineEdit(&floating);
  uitest::SendKey(inFloating, Qt::Key_F5);
  QLineEdit other;
  uitest::SendKey(&other, Qt::Key_F5);
  // Just one more 32819 is expected: F5 in the floating window runs the command, F5 in the
  // unrelated one does not.
  EXPECT_EQ(ran, (std::vector<UINT>{32799, 32819, 57600, 32819}));
}

TEST(CommandBars, StandardFrameCommandsFollowTheBars) {
  Frame f;
  InstallStandardFrameCommands(f.bars, f.router, &f.window, &f.status);
  EXPECT_TRUE(f.bars.IsChecked(ID_VIEW_TOOLBAR));
  f.bars.Action(ID_VIEW_TOOLBAR)->trigger();
  // The frame is not shown in this test, so isVisible() would be false from the start; isHidden()
  // reports an explicit hide.
  EXPECT_TRUE(f.bars.ToolBar()->isHidden());
  EXPECT_FALSE(f.bars.IsChecked(ID_VIEW_TOOLBAR));
  f.bars.Action(ID_VIEW_STATUS_BAR)->trigger();
  EXPECT_TRUE(f.status.GetBar()->isHidden());
  EXPECT_FALSE(f.bars.IsChecked(ID_VIEW_STATUS_BAR));
  EXPECT_TRUE(f.bars.Action(ID_APP_EXIT)->isEnabled());
}

TEST(StatusBar, ShowsPromptsAndReadyWhenIdle) {
  Frame f;
  EXPECT_EQ(f.status.GetPaneText(0), "Ready");
  QStatusTipEvent tip("Mesh");
  QApplication::sendEvent(&f.window, &tip);
  EXPECT_EQ(f.status.GetPaneText(0), "Mesh");
  // An empty tip is what Qt sends when the pointer leaves an item, and it has to bring back the
  // idle text.
  QStatusTipEvent none("");
  QApplication::sendEvent(&f.window, &none);
  EXPECT_EQ(f.status.GetPaneText(0), "Ready");
  EXPECT_EQ(f.status.GetPaneText(1), "");  // no lamp state on the offscreen platform
  // A hovered action sends its prompt up to the frame.
  f.bars.Action(32772)->showStatusText(&f.window);
  EXPECT_EQ(f.status.GetPaneText(0), "Mesh");
}

// The indicator panes show their text while the lamp is lit, are blank while it is not or when
// no state is known, and follow the lamps without being asked.
TEST(StatusBar, IndicatorPanesFollowTheKeyboardLamps) {
  std::optional<KeyIndicatorState> lamps = KeyIndicatorState{true, false, true};
  // Installed before the frame is made, so the panes are right from the start. The lambda reads
  // lamps by reference and sees each later assignment, which is why the previous source must be
  // put back before lamps goes out of scope.
  const KeyIndicatorSource previous = SetKeyIndicatorSource([&lamps] { return lamps; });
  Frame f;
  const auto panes = [&f] {
    return std::vector<std::string>{f.status.GetPaneText(1), f.status.GetPaneText(2),
                                    f.status.GetPaneText(3)};
  };
  EXPECT_EQ(panes(), (std::vector<std::string>{"CAP", "", "SCRL"})) << "set when made";
  lamps = KeyIndicatorState{false, true, false};
  f.status.UpdateIndicators();
  EXPECT_EQ(panes(), (std::vector<std::string>{"", "NUM", ""}));
  // No known state is a separate case from all lamps off, but it blanks the panes in the same way.
  lamps = std::nullopt;
  f.status.UpdateIndicators();
  EXPECT_EQ(panes(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(f.status.GetPaneText(0), "Ready") << "the message pane is not an indicator";

  lamps = KeyIndicatorState{true, true, true};
  QElapsedTimer waited;
  waited.start();
  // UpdateIndicators is not called here: the panes must refresh from the event loop. The five
  // second limit turns a missing update into a failed expectation instead of a hang.
  while (panes()[0].empty() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_EQ(panes(), (std::vector<std::string>{"CAP", "NUM", "SCRL"})) << "the idle update";
  SetKeyIndicatorSource(previous);
}

// This is why choosing a command needs extra care: a stock checkable action flips its mark before
// any handler has a say.
TEST(QtBehaviour, CheckableActionsToggleThemselvesOnTrigger) {
  QAction action;
  action.setCheckable(true);
  action.trigger();
  EXPECT_TRUE(action.isChecked());
}

TEST(QtBehaviour, LineEditsClaimCopyAndUndoKeysThroughShortcutOverride) {
  QLineEdit edit;
  edit.setText("abc");
  for (int key : {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z}) {
    QKeyEvent e(QEvent::ShortcutOverride, key, Qt::ControlModifier);
    // A new event starts out accepted, so without this the check below would pass even if the edit
    // did nothing. Accepting the override makes Qt deliver the key to the edit instead of firing a
    // shortcut.
    e.ignore();
    QApplication::sendEvent(&edit, &e);
    EXPECT_TRUE(e.isAccepted()) << key;
  }
}
