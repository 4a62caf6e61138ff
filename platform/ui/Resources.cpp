/*
 * Reads the user-interface resources compiled into the program and turns them into plain data
 * records. The JSON loaders share one reader, which gives nullopt for a missing or malformed file;
 * the caller turns that into nullopt, an empty list or a default. The string table and the dialog
 * fonts are parsed at first use and kept, while menus, toolbars and dialogs are read anew on every
 * call. Dialog rectangles keep the template's units; turning units into pixels is a separate step
 * that needs the font record from DialogFontOf.
 */
#include "platform/ui/Resources.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Styles.h"

// The compiled-in resources live in this static library; registering them from here keeps the
// linker from dropping them.
static void RegisterCompiledResources() { Q_INIT_RESOURCE(LandwrightResources); }

namespace winui {
namespace {

std::optional<QJsonDocument> ReadJson(const QString& name) {
  // The static runs the registration once, before the first open. Each function that opens a
  // ":/res/" path itself has its own, so no order of calls is needed.
  static const bool registered = (RegisterCompiledResources(), true);
  (void)registered;
  QFile file(":/res/" + name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  return doc;
}

// Keys are decimal ids: "57344" becomes entry 57344, while "12a" fails toUInt and is skipped, as
// is a value that is not a string. If the file can't be read, the empty table is kept for the rest
// of the run.
const std::map<UINT, std::string>& StringTable() {
  static const std::map<UINT, std::string> table = [] {
    std::map<UINT, std::string> t;
    if (auto doc = ReadJson("strings.json"); doc && doc->isObject()) {
      const QJsonObject obj = doc->object();
      for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        const UINT id = it.key().toUInt(&ok);
        if (ok && it.value().isString()) t[id] = it.value().toString().toStdString();
      }
    }
    return t;
  }();
  return table;
}

// A missing key or a value that is not a string gives an empty string.
std::string Str(const QJsonObject& o, const char* key) {
  return o.value(key).toString().toStdString();
}

MenuItemData ParseMenuItem(const QJsonObject& o) {
  MenuItemData item;
  item.text = Str(o, "text");
  item.id = static_cast<UINT>(o.value("id").toInt());
  item.separator = o.value("separator").toBool();
  item.grayed = o.value("grayed").toBool();
  // Assigned only when the key is present, so an item without it keeps the field's own default.
  if (o.contains("checked")) item.checked = o.value("checked").toBool();
  for (const auto& sub : o.value("items").toArray()) item.items.push_back(ParseMenuItem(sub.toObject()));
  return item;
}

struct StyleWord {
  const char* word;
  DWORD bits;
};
// One list serves all control classes, and nothing checks that a word suits its class. The Win32
// button kinds are numbers, not separate bits, so a control should name only one: CHECKBOX (2)
// with DEFPUSHBUTTON (1) would read as AUTOCHECKBOX (3).
constexpr StyleWord kStyleWords[] = {
    {"GROUP", WS_GROUP},
    {"TABSTOP", WS_TABSTOP},
    {"BORDER", WS_BORDER},
    {"DISABLED", WS_DISABLED},
    {"PUSHBUTTON", BS_PUSHBUTTON},
    {"DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"CHECKBOX", BS_CHECKBOX},
    {"AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"RADIOBUTTON", BS_RADIOBUTTON},
    {"AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"PUSHLIKE", BS_PUSHLIKE},
    {"BITMAP", BS_BITMAP},
    {"CENTER", ES_CENTER},
    {"RIGHT", ES_RIGHT},
    {"AUTOHSCROLL", ES_AUTOHSCROLL},
    {"READONLY", ES_READONLY},
    {"NOTIFY", SS_NOTIFY},
    {"ICON", SS_ICON},
    {"DROPDOWN", CBS_DROPDOWN},
    {"DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"SORT", CBS_SORT},
    {"REPORT", LVS_REPORT},
    {"SINGLESEL", LVS_SINGLESEL},
    {"EDITLABELS", LVS_EDITLABELS},
    {"NOLABELWRAP", LVS_NOLABELWRAP},
    {"HASBUTTONS", TVS_HASBUTTONS},
    {"HASLINES", TVS_HASLINES},
    {"LINESATROOT", TVS_LINESATROOT},
    {"DISABLEDRAGDROP", TVS_DISABLEDRAGDROP},
};

// The match is exact and case-sensitive; an unknown name makes ParseDialogTemplate reject the
// whole dialog.
std::optional<ControlClass> ClassOfName(const QString& name) {
  static const std::pair<const char*, ControlClass> kClasses[] = {
      {"BUTTON", ControlClass::Button},     {"EDIT", ControlClass::Edit},
      {"STATIC", ControlClass::Static},     {"GROUPBOX", ControlClass::GroupBox},
      {"COMBOBOX", ControlClass::ComboBox}, {"TRACKBAR", ControlClass::TrackBar},
      {"LISTVIEW", ControlClass::ListView}, {"TREEVIEW", ControlClass::TreeView},
  };
  for (const auto& [n, c] : kClasses) {
    if (name == n) return c;
  }
  return std::nullopt;
}

long RoundHalfAway(double v) { return std::lround(v); }

}  // namespace

std::optional<std::string> LoadString(UINT id) {
  const auto& table = StringTable();
  auto it = table.find(id);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// A string may hold two parts, "prompt\ntooltip". Without a newline find gives npos and substr
// returns the whole string as the prompt.
std::string PromptOf(UINT id) {
  const std::string s = LoadString(id).value_or("");
  return s.substr(0, s.find('\n'));
}

std::string TooltipOf(UINT id) {
  const std::string s = LoadString(id).value_or("");
  const auto nl = s.find('\n');
  return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

std::string AppName() { return LoadString(57344).value_or(""); }

std::optional<MenuData> LoadMenu(UINT id) {
  auto doc = ReadJson(QString("menu%1.json").arg(id));
  if (!doc || !doc->isObject()) return std::nullopt;
  MenuData menu;
  menu.id = id;
  for (const auto& p : doc->object().value("popups").toArray()) {
    menu.popups.push_back(ParseMenuItem(p.toObject()));
  }
  return menu;
}

// Letters and digits have their ASCII code as virtual key; function keys count up from 0x70, so
// "F5" gives 0x74. A lone "F" is the letter, since the length test comes first. Lowercase names,
// "F0" and "F25" give 0, meaning no key.
UINT VirtualKeyOfName(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return static_cast<UINT>(name[0]);
  }
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 24) return 0x70 + static_cast<UINT>(n - 1);
  }
  return 0;
}

std::vector<AccelData> LoadAccelerators(UINT id) {
  std::vector<AccelData> keys;
  auto doc = ReadJson(QString("accel%1.json").arg(id));
  if (!doc || !doc->isObject()) return keys;
  for (const auto& v : doc->object().value("keys").toArray()) {
    const QJsonObject o = v.toObject();
    AccelData a;
    a.vk = VirtualKeyOfName(Str(o, "key"));
    a.ctrl = o.value("ctrl").toBool();
    a.shift = o.value("shift").toBool();
    a.alt = o.value("alt").toBool();
    a.id = static_cast<UINT>(o.value("id").toInt());
    // An entry whose key name is not recognised is dropped, and the others still load.
    if (a.vk != 0) keys.push_back(a);
  }
  return keys;
}

std::optional<ToolBarData> LoadToolBar(UINT id) {
  auto doc = ReadJson(QString("toolbar%1.json").arg(id));
  if (!doc || !doc->isObject()) return std::nullopt;
  const QJsonObject o = doc->object();
  ToolBarData bar;
  bar.buttonWidth = o.value("buttonWidth").toInt();
  bar.buttonHeight = o.value("buttonHeight").toInt();
  for (const auto& b : o.value("buttons").toArray()) bar.buttons.push_back(static_cast<UINT>(b.toInt()));
  return bar;
}

// The strip holds one cell per nonzero id, left to right. With 16-pixel buttons and ids 5, 0, 7,
// button 5 takes columns 0 to 15 and button 7 takes 16 to 31. The result therefore has fewer
// entries than bar.buttons when there are zeros.
std::vector<QImage> LoadToolBarImages(UINT id, const ToolBarData& bar) {
  static const bool registered = (RegisterCompiledResources(), true);
  (void)registered;
  const QImage strip(QString(":/res/toolbar%1.bmp").arg(id));
  std::vector<QImage> images;
  if (strip.isNull() || bar.buttonWidth <= 0 || bar.buttonHeight <= 0) return images;
  // The loop below treats each pixel as one QRgb, which needs a 32-bit format with alpha.
  const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
  int x = 0;
  for (UINT button : bar.buttons) {
    if (button == 0) continue;
    // A strip too small for its buttons yields no images at all, not a partial set.
    if (x + bar.buttonWidth > argb.width() || bar.buttonHeight > argb.height()) return {};
    QImage cell = argb.copy(x, 0, bar.buttonWidth, bar.buttonHeight);
    for (int row = 0; row < cell.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(cell.scanLine(row));
      for (int col = 0; col < cell.width(); ++col) {
        // Light grey is the background colour; the mask leaves alpha out of the comparison, and 0
        // is fully transparent.
        if ((line[col] & 0xFFFFFFu) == 0xC0C0C0u) line[col] = 0;
      }
    }
    images.push_back(std::move(cell));
    x += bar.buttonWidth;
  }
  return images;
}

QIcon LoadIcon(UINT id) {
  static const bool registered = (RegisterCompiledResources(), true);
  (void)registered;
  QIcon icon;
  // Either picture may be missing; with neither, the icon stays null.
  for (const QString& name : {QString(":/res/icon%1.png").arg(id), QString(":/res/icon%1-16.png").arg(id)}) {
    const QPixmap picture(name);
    if (!picture.isNull()) icon.addPixmap(picture);
  }
  return icon;
}

// The first match wins, which matters for controls sharing id -1. The pointer leads into controls,
// so it is valid only while the template lives and that list is unchanged.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
  for (const auto& c : controls) {
    if (c.id == controlId) return &c;
  }
  return nullptr;
}

// Strict about controls: an unknown class, an unknown style word or a rect without four entries
// rejects the whole template. Other absent fields fall back to empty or zero.
std::optional<DialogTemplate> ParseDialogTemplate(const std::string& json) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  DialogTemplate t;
  t.id = static_cast<UINT>(o.value("id").toInt());
  t.caption = Str(o, "caption");
  const QJsonObject font = o.value("font").toObject();
  t.fontFace = Str(font, "face");
  t.fontSize = font.value("size").toInt();
  const QJsonArray size = o.value("size").toArray();
  t.size = SIZE{size.at(0).toInt(), size.at(1).toInt()};
  for (const auto& v : o.value("controls").toArray()) {
    const QJsonObject c = v.toObject();
    auto cls = ClassOfName(c.value("class").toString());
    if (!cls) return std::nullopt;
    ControlTemplate ct;
    ct.id = c.value("id").toInt(-1);
    ct.cls = *cls;
    ct.text = Str(c, "text");
    const QJsonArray r = c.value("rect").toArray();
    if (r.size() != 4) return std::nullopt;
    // The JSON gives x, y, width, height, and RECT wants edges: 10, 20, 50, 14 becomes 10, 20, 60,
    // 34.
    ct.rect = RECT{r.at(0).toInt(), r.at(1).toInt(), r.at(0).toInt() + r.at(2).toInt(),
                   r.at(1).toInt() + r.at(3).toInt()};
    // Controls are visible unless the word HIDDEN clears the bit, so this must precede the loop.
    ct.style = WS_VISIBLE;
    for (const auto& s : c.value("style").toArray()) {
      const QString word = s.toString();
      if (word == "HIDDEN") {
        ct.style &= ~WS_VISIBLE;
        continue;
      }
      bool known = false;
      for (const auto& w : kStyleWords) {
        if (word == w.word) {
          ct.style |= w.bits;
          known = true;
        }
      }
      if (!known) return std::nullopt;
    }
    if (ct.cls == ControlClass::GroupBox) ct.style |= BS_GROUPBOX;
    ct.bitmap = Str(c, "bitmap");
    ct.icon = static_cast<UINT>(c.value("icon").toInt());
    for (const auto& item : c.value("items").toArray()) ct.items.push_back(item.toString().toStdString());
    t.controls.push_back(std::move(ct));
  }
  return t;
}

std::optional<DialogTemplate> LoadDialogTemplate(UINT id) {
  auto doc = ReadJson(QString("dialogs/%1.json").arg(id));
  if (!doc) return std::nullopt;
  // Serialising and parsing again lets compiled-in dialogs and JSON text share one parser.
  return ParseDialogTemplate(doc->toJson().toStdString());
}

// Tries the exact face and size, then the table's MS Sans Serif 8, then a built-in record, so
// callers get usable metrics even without the font file.
DialogFont DialogFontOf(const std::string& face, int size) {
  static const std::vector<DialogFont> fonts = [] {
    std::vector<DialogFont> f;
    if (auto doc = ReadJson("dialogfonts.json"); doc && doc->isObject()) {
      for (const auto& v : doc->object().value("fonts").toArray()) {
        const QJsonObject o = v.toObject();
        f.push_back(DialogFont{Str(o, "face"), o.value("size").toInt(), o.value("cx").toInt(),
                               o.value("cy").toInt(), Str(o, "screenFace"),
                               o.value("pixelSize").toInt()});
      }
    }
    return f;
  }();
  for (const auto& f : fonts) {
    if (f.face == face && f.size == size) return f;
  }
  for (const auto& f : fonts) {
    if (f.face == "MS Sans Serif" && f.size == 8) return f;
  }
  return DialogFont{"MS Sans Serif", 8, 6, 13, "Liberation Sans", 11};
}

// A horizontal unit is a quarter of cx. Dividing by 4.0 keeps the fraction for rounding: 7 units
// at cx 6 are 10.5, hence 11 pixels, and -7 gives -11.
int DluToPixelsX(int dlu, const DialogFont& font) {
  return static_cast<int>(RoundHalfAway(dlu * font.cx / 4.0));
}
// A vertical unit is an eighth of cy: 14 units at cy 13 are 22.75, hence 23 pixels.
int DluToPixelsY(int dlu, const DialogFont& font) {
  return static_cast<int>(RoundHalfAway(dlu * font.cy / 8.0));
}

}  // namespace winui
