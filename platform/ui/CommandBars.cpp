/*
 * Builds menus, a tool bar and an accelerator table around one map of QActions keyed by command
 * id. The loaders get their actions from MakeAction, so they may run in any order and still share
 * them. A triggered action and a matched key both end in CommandRouter::Execute, while the
 * router's change listener leads back to UpdateCommandStates. Keys arrive through an event filter
 * on the application, which narrows them to the frame's windows before the table is searched.
 */
#include "platform/ui/CommandBars.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolBar>

#include "platform/ui/Input.h"
#include "platform/ui/Text.h"

namespace winui {

CommandBars::CommandBars(QMainWindow* frame, CommandRouter& router)
    : m_frame(frame), m_router(router) {
  // The router holds a single listener, so a second CommandBars on the same router would take over
  // its updates. The router must outlive this object, because the destructor clears the listener.
  m_router.SetChangeListener([this] { UpdateCommandStates(); });
}

CommandBars::~CommandBars() {
  m_router.SetChangeListener(nullptr);
  if (m_filtering && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

// Returns the existing action or creates one. A non-empty text replaces the current one, so a menu
// loaded after the tool bar still supplies its own wording; an empty text falls back to the
// tooltip, then the prompt. The frame owns the actions, and an entry whose QPointer has gone null
// is created anew.
QAction* CommandBars::MakeAction(UINT id, const std::string& text) {
  auto it = m_actions.find(id);
  if (it != m_actions.end() && it->second) {
    if (!text.empty()) it->second->setText(FromBytes(text));
    return it->second;
  }
  auto* action = new QAction(m_frame);
  const std::string tip = TooltipOf(id);
  action->setText(FromBytes(text.empty() ? (tip.empty() ? PromptOf(id) : tip) : text));
  if (!tip.empty()) {
    action->setToolTip(FromBytes(tip));
    action->setIconText(FromBytes(tip));
  }
  action->setStatusTip(FromBytes(PromptOf(id)));
  action->setData(id);
  action->setEnabled(m_router.HasHandler(id));
  QObject::connect(action, &QAction::triggered, this, [this, action, id] {
    // A checkable action has just toggled itself; the mark belongs to the handler.
    if (action->isCheckable()) {
      // For an unmarked item Qt has already set the mark to true; this returns it to false, so a
      // handler that reads IsChecked sees the state from before the click.
      const QSignalBlocker block(action);
      action->setChecked(!action->isChecked());
    }
    m_router.Execute(id);
  });
  m_actions[id] = action;
  return action;
}

void CommandBars::BuildMenu(QMenu* menu, const std::vector<MenuItemData>& items) {
  for (const auto& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      BuildMenu(menu->addMenu(FromBytes(item.text)), item.items);
    } else {
      QAction* action = MakeAction(item.id, item.text);
      if (item.checked) {
        action->setCheckable(true);
        action->setChecked(*item.checked);
      }
      menu->addAction(action);
      // Separates menu commands from those known only to the tool bar or accelerators, which
      // GetMenuState reports as not found.
      m_inMenu[item.id] = true;
    }
  }
}

BOOL CommandBars::LoadMenu(UINT id) {
  auto menu = winui::LoadMenu(id);
  if (!menu) return FALSE;
  QMenuBar* bar = m_frame->menuBar();
  bar->clear();
  for (const auto& popup : menu->popups) {
    QMenu* sub = bar->addMenu(FromBytes(popup.text));
    BuildMenu(sub, popup.items);
    // Connecting the top-level popups is enough, since the update walks the whole action map,
    // submenu items included.
    QObject::connect(sub, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
  }
  UpdateCommandStates();
  return TRUE;
}

BOOL CommandBars::LoadAccelerators(UINT id) {
  m_accelerators = winui::LoadAccelerators(id);
  if (m_accelerators.empty()) return FALSE;
  for (const auto& a : m_accelerators) MakeAction(a.id, "");
  // Loading another table replaces the entries but must not install the filter twice.
  if (!m_filtering) {
    QCoreApplication::instance()->installEventFilter(this);
    m_filtering = true;
  }
  return TRUE;
}

QToolBar* CommandBars::LoadToolBar(UINT id) {
  auto data = winui::LoadToolBar(id);
  if (!data) return nullptr;
  auto* bar = new QToolBar(m_frame);
  bar->setObjectName("toolbar");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(data->buttonWidth, data->buttonHeight));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const std::vector<QImage> images = winui::LoadToolBarImages(id, *data);
  // Counts buttons without separators, because the images have no gaps: for buttons 10, 0, 11 the
  // images used are 0 and 1. A button beyond the last image gets no icon.
  std::size_t picture = 0;
  for (UINT button : data->buttons) {
    if (button == 0) {
      bar->addSeparator();
    } else {
      QAction* action = MakeAction(button, "");
      if (picture < images.size()) action->setIcon(QIcon(QPixmap::fromImage(images[picture])));
      ++picture;
      bar->addAction(action);
    }
  }
  m_frame->addToolBar(Qt::TopToolBarArea, bar);
  m_toolBar = bar;
  UpdateCommandStates();
  return bar;
}

QAction* CommandBars::Action(UINT id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second.data();
}

QMenu* CommandBars::Popup(const std::string& text) const {
  for (QAction* a : m_frame->menuBar()->actions()) {
    if (a->menu() && a->text() == FromBytes(text)) return a->menu();
  }
  return nullptr;
}

void CommandBars::UpdateCommandStates() {
  for (auto& [id, action] : m_actions) {
    if (action) action->setEnabled(m_router.HasHandler(id));
  }
}

bool CommandBars::IsChecked(UINT id) const {
  QAction* a = Action(id);
  return a != nullptr && a->isChecked();
}

void CommandBars::SetChecked(UINT id, bool checked) {
  QAction* a = Action(id);
  if (a == nullptr) return;
  const QSignalBlocker block(a);
  a->setCheckable(true);
  a->setChecked(checked);
}

UINT CommandBars::GetMenuState(UINT id, UINT) const {
  QAction* a = Action(id);
  if (a == nullptr || m_inMenu.count(id) == 0) return kMenuItemNotFound;
  UINT state = 0;
  if (a->isChecked()) state |= MF_CHECKED;
  // Asked of the router directly, so the answer does not depend on when the actions were last
  // refreshed. A checked command without a handler gives 0x8 | 0x1 = 0x9.
  if (!m_router.HasHandler(id)) state |= MF_GRAYED;
  return state;
}

UINT CommandBars::CheckMenuItem(UINT id, UINT check) {
  const UINT before = GetMenuState(id);
  if (before == kMenuItemNotFound) return kMenuItemNotFound;
  SetChecked(id, (check & MF_CHECKED) != 0);
  // Only the check bit is returned: an unmarked grey item has state 0x1 and yields 0.
  return before & MF_CHECKED;
}

bool CommandBars::TranslateAccelerator(const QKeyEvent& event) {
  const UINT vk = VirtualKeyOf(event);
  if (vk == 0) return false;
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  const bool shift = (mods & Qt::ShiftModifier) != 0;
  const bool alt = (mods & Qt::AltModifier) != 0;
  for (const auto& a : m_accelerators) {
    // The first entry that matches wins, so a later duplicate of the same key combination is never
    // reached.
    if (a.vk != vk || a.ctrl != ctrl || a.shift != shift || a.alt != alt) continue;
    if (m_router.HasHandler(a.id)) m_router.Execute(a.id);
    return true;
  }
  return false;
}

bool CommandBars::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  // The frame's own windows: the frame and what floats from it (a floating bar).
  QWidget* window = widget->window();
  // Climbs from one top-level window to the window of its parent until it meets the frame. A
  // window with no parent ends the walk at null, and its keys pass through untouched.
  while (window != nullptr && window != m_frame) {
    window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  }
  if (window != m_frame) return false;
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return false;
  return TranslateAccelerator(*static_cast<QKeyEvent*>(event));
}

}  // namespace winui
