#pragma once
// Notification codes and notification records of the window layer, with the class library's
// values. Commands (WM_COMMAND) carry a control id and a code; notifications (WM_NOTIFY) carry a
// header record, extended per control kind.
#include <cstdint>

#include "platform/win/Types.h"

using UINT_PTR = std::uintptr_t;
using LRESULT = std::intptr_t;
using LPARAM = std::intptr_t;
using WPARAM = std::uintptr_t;

// Command codes.
constexpr int BN_CLICKED = 0;
constexpr int STN_CLICKED = 0;
constexpr int STN_DBLCLK = 1;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int EN_CHANGE = 0x300;

// Notification codes.
constexpr int NM_CLICK = -2;
constexpr int NM_CUSTOMDRAW = -12;
constexpr int NM_RELEASEDCAPTURE = -16;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int LVN_KEYDOWN = -155;
constexpr int TVN_SELCHANGED = -402;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int CB_ERR = -1;
constexpr int IDC_STATIC = -1;

constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_STATE = 0x8;
constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_LABEL = 2;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  int code = 0;
};

// List views: item changes and clicks.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
};
using NMITEMACTIVATE = NMLISTVIEW;

struct LVITEMA {
  UINT mask = 0;
  int iItem = -1;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  LPSTR pszText = nullptr;  // null when an edit was cancelled
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
};
struct NMLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
};

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

// Tree views.
using HTREEITEM = void*;
struct TVITEMA {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  LPARAM lParam = 0;
};
struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action = 0;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
};
