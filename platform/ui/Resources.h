#pragma once
// The program's resources (string table, menus, accelerators, tool bar, dialog templates and the
// dialog fonts' base units) are JSON files under res/, compiled into the program as Qt
// resources with the tool bar's button strip and the program's icon. Everything here reads them;
// a missing or malformed resource reads as absent.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"

class QIcon;
class QImage;

namespace winui {

// ---- String table ------------------------------------------------------------------------------

// The string with this id, or nullopt when the table has none.
std::optional<std::string> LoadString(UINT id);
// The status prompt (text before the first "\n") and the tooltip (text after it). An id without
// a string gives empty texts. Leading blanks are kept.
std::string PromptOf(UINT id);
std::string TooltipOf(UINT id);
// The application's name (string 57344), the caption of the class library's own boxes.
std::string AppName();

// ---- Menus, accelerators, tool bar -------------------------------------------------------------

struct MenuItemData {
  std::string text;  // with "&" mnemonics and the "\t" key column, as the resource has it
  UINT id = 0;       // 0 for separators and popups
  bool separator = false;
  bool grayed = false;
  std::optional<bool> checked;       // set for items that carry a check mark state
  std::vector<MenuItemData> items;   // a popup's items
  bool IsPopup() const { return !separator && id == 0; }
};
struct MenuData {
  UINT id = 0;
  std::vector<MenuItemData> popups;
};
std::optional<MenuData> LoadMenu(UINT id);

struct AccelData {
  UINT vk = 0;  // virtual-key code
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  UINT id = 0;
};
std::vector<AccelData> LoadAccelerators(UINT id);

struct ToolBarData {
  int buttonWidth = 0;
  int buttonHeight = 0;
  std::vector<UINT> buttons;  // 0 = separator
};
std::optional<ToolBarData> LoadToolBar(UINT id);
// The tool bar's pictures: one buttonWidth by buttonHeight cell per button (separators take
// none), left to right, with the strip's light grey (192, 192, 192) made transparent. Empty
// when the strip is missing or a cell lies outside it.
std::vector<QImage> LoadToolBarImages(UINT id, const ToolBarData& bar);

// ---- Icons -------------------------------------------------------------------------------------

// The icon of this id at 32 by 32 and 16 by 16 pixels; a null icon when there is none.
QIcon LoadIcon(UINT id);

// Virtual-key code of a key name in the accelerator file ("C", "F5"); 0 when unknown.
UINT VirtualKeyOfName(const std::string& name);

// ---- Dialog templates --------------------------------------------------------------------------

enum class ControlClass { Button, Edit, Static, GroupBox, ComboBox, TrackBar, ListView, TreeView };

struct ControlTemplate {
  int id = -1;
  ControlClass cls = ControlClass::Static;
  std::string text;
  RECT rect;  // left, top, right, bottom in dialog units (right = x + w, bottom = y + h)
  DWORD style = 0;
  std::string bitmap;              // button image file, a program-relative Windows name
  UINT icon = 0;                   // the icon of an ICON static
  std::vector<std::string> items;  // initial combo items
};

struct DialogTemplate {
  UINT id = 0;
  std::string caption;
  std::string fontFace;
  int fontSize = 0;
  SIZE size;  // dialog units
  std::vector<ControlTemplate> controls;  // layout order: z-order, tab order, radio groups
  const ControlTemplate* Find(int id) const;
};
std::optional<DialogTemplate> LoadDialogTemplate(UINT id);
// Parses a template from JSON text (also used by tests for templates of their own).
std::optional<DialogTemplate> ParseDialogTemplate(const std::string& json);

// ---- Dialog units ------------------------------------------------------------------------------

struct DialogFont {
  std::string face;
  int size = 0;
  int cx = 0;  // average character width in pixels
  int cy = 0;  // cell height in pixels
  std::string screenFace;
  int pixelSize = 0;
};
// The base units of a template font; unknown fonts get those of "MS Sans Serif" 8.
DialogFont DialogFontOf(const std::string& face, int size);

// px_x = round(dlu_x * cx / 4), px_y = round(dlu_y * cy / 8), halves away from zero.
int DluToPixelsX(int dlu, const DialogFont& font);
int DluToPixelsY(int dlu, const DialogFont& font);

}  // namespace winui
