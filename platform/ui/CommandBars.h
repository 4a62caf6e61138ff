#pragma once
// The frame's menu, accelerators and tool bar, built from the resources: one QAction per command
// id, shared by the menu item, the tool-bar button and the accelerator.
// - Enabled states follow the router: a command with a handler is enabled, one without is grey.
// - Check marks are data: choosing an item never toggles its mark (Qt's automatic toggle is
//   undone before the handler runs); only SetChecked / CheckMenuItem change it.
// - Accelerators are matched by the frame before any of its child windows sees the key, with
//   exact modifiers (Ctrl+Shift+C is not Ctrl+C); a disabled command's accelerator still takes its
//   key and does nothing. While a modal dialog or a box is up they do not act.
// - Menu texts keep the "\t" key column as display text; no action carries a Qt shortcut.
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <map>
#include <vector>

#include "platform/ui/CommandRouter.h"
#include "platform/ui/Resources.h"

class QAction;
class QMenu;

constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT kMenuItemNotFound = 0xFFFFFFFF;

namespace winui {

// Not a child of the frame: its owner (the frame, by value or by pointer) decides its lifetime.
class CommandBars : public QObject {
 public:
  CommandBars(QMainWindow* frame, CommandRouter& router);
  ~CommandBars() override;

  BOOL LoadMenu(UINT id);          // becomes the frame's menu bar
  BOOL LoadAccelerators(UINT id);  // the frame's accelerator table
  QToolBar* LoadToolBar(UINT id);  // a flat, fixed tool bar at the top; null when missing

  QAction* Action(UINT id) const;
  QMenu* Popup(const std::string& text) const;  // a top-level popup by its text
  QToolBar* ToolBar() const { return m_toolBar; }

  // Enabled states from the router (also run before a menu opens).
  void UpdateCommandStates();

  bool IsChecked(UINT id) const;
  void SetChecked(UINT id, bool checked);
  // The class library's shapes: MF_CHECKED and MF_GRAYED bits, kMenuItemNotFound for an id the
  // menu does not hold (submenus included); CheckMenuItem returns the previous check state.
  UINT GetMenuState(UINT id, UINT flags = MF_BYCOMMAND) const;
  UINT CheckMenuItem(UINT id, UINT check);

  // Runs an accelerator for a key press of the frame; true when the key is an accelerator (then
  // it is taken, whether the command ran or not).
  bool TranslateAccelerator(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* MakeAction(UINT id, const std::string& text);
  void BuildMenu(QMenu* menu, const std::vector<MenuItemData>& items);

  QMainWindow* m_frame;
  CommandRouter& m_router;
  std::map<UINT, QPointer<QAction>> m_actions;
  std::map<UINT, bool> m_inMenu;
  std::vector<AccelData> m_accelerators;
  QPointer<QToolBar> m_toolBar;
  bool m_filtering = false;
};

}  // namespace winui
