#pragma once
// CWnd: a window of the class library's shape over a QWidget. Every window can host child
// controls built from a dialog template (in layout order) and has a small message map: command
// handlers by (control id, code) and notification handlers by (control id, code). Controls send
// their commands and notifications to their parent window; each handler runs through the
// dispatcher.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Messages.h"

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  QWidget* GetWidget() const { return m_widget.data(); }
  HWND GetSafeHwnd() const { return m_widget.data(); }
  int GetDlgCtrlID() const { return m_id; }
  CWnd* GetParent() const { return m_parent; }

  BOOL ShowWindow(int cmdShow);
  BOOL EnableWindow(BOOL enable);
  BOOL IsWindowVisible() const;  // the window's own flag, whatever its parents show
  BOOL IsWindowEnabled() const;
  virtual void SetWindowText(const char* text);
  virtual std::string GetWindowText() const;
  int GetWindowText(char* buffer, int max) const;
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  // Repaints the client area at once, or only the rectangle of it (window coordinates). The
  // client area of a list or a tree is the area of its rows.
  void RedrawWindow(const RECT* rect = nullptr);
  void SetFocus();
  BOOL HasFocus() const;  // GetFocus() == this

  // Child controls, in layout order.
  CWnd* GetDlgItem(int id) const;
  template <class T>
  T* GetDlgItemAs(int id) const {
    return dynamic_cast<T*>(GetDlgItem(id));
  }
  const std::vector<std::unique_ptr<CWnd>>& Children() const { return m_children; }
  void AddChild(std::unique_ptr<CWnd> child);
  void RemoveAllChildren() { m_children.clear(); }

  // The message map.
  using CommandHandler = std::function<void()>;
  using NotifyHandler = std::function<LRESULT(NMHDR*)>;
  void OnCommandCode(int id, int code, CommandHandler handler);
  void OnNotifyCode(int id, int code, NotifyHandler handler);

  // Entry points for controls: run through the dispatcher, then the virtual hooks below.
  void SendCommand(int id, int code);
  LRESULT SendNotify(NMHDR* header);

  // Every command that reaches this window; the default runs the message map's handler.
  // Returns TRUE when a handler ran.
  virtual BOOL OnCommand(int id, int code);
  // Every notification; the default runs the message map's handler and returns its result.
  virtual LRESULT OnNotify(NMHDR* header);

  // Radio-group rule of a user click on an automatic radio button among this window's children.
  void ApplyRadioGroupRule(CWnd* clicked);

 protected:
  void AttachWidget(QWidget* widget, int id, CWnd* parent);

 private:
  QPointer<QWidget> m_widget;
  int m_id = 0;
  CWnd* m_parent = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_children;
  std::map<std::pair<int, int>, CommandHandler> m_commands;
  std::map<std::pair<int, int>, NotifyHandler> m_notifies;
  std::string m_text;  // windows without a text of their own keep it here

  friend class CControl;
};

// Base of the template-built controls.
class CControl : public CWnd {
 public:
  DWORD GetStyle() const { return m_style; }

 protected:
  void Init(QWidget* widget, int id, DWORD style, CWnd* parent);

 private:
  DWORD m_style = 0;
};
