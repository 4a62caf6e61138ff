// The Diplomacy and Mass change templates as the resource data holds them: ids, kinds, captions,
// styles and where the controls lie.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/Resources.h"
#include "platform/ui/Styles.h"
#include "platform/win/MessageBox.h"

namespace {

using winui::ControlClass;
using winui::ControlTemplate;
using winui::DialogTemplate;

// Edges are inclusive, so a rectangle that touches the outer border, or equals it, counts as
// inside; one that only partly overlaps does not.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Returns the first group box with exactly this caption, or null. The pointer leads into
// t.controls, so it must not outlive the template.
const ControlTemplate* GroupBox(const DialogTemplate& t, const std::string& text) {
  for (const ControlTemplate& c : t.controls)
    if (c.cls == ControlClass::GroupBox && c.text == text) return &c;
  return nullptr;
}

TEST(DialogLayout, Diplomacy) {
  const auto t = winui::LoadDialogTemplate(138);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->caption, "Diplomacy");
  EXPECT_EQ(t->size.cx, 532);
  EXPECT_EQ(t->size.cy, 310);
  const ControlTemplate* list = t->Find(1087);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->cls, ControlClass::ListView);
  // The view kind is a number in the low two bits, not a flag: LVS_LIST is 3 and contains the bit
  // of LVS_REPORT, 1, so the masked value is compared whole.
  EXPECT_EQ(list->style & 0x3, LVS_REPORT);
  EXPECT_TRUE(list->style & LVS_SINGLESEL);
  // The list spans the full width of 532 and ends at 286 of 310, which leaves a strip 24 high
  // below it for the mirror check box.
  EXPECT_EQ(list->rect.left, 0);
  EXPECT_EQ(list->rect.top, 0);
  EXPECT_EQ(list->rect.right, 532);
  EXPECT_EQ(list->rect.bottom, 286);
  const ControlTemplate* ok = t->Find(IDOK);
  const ControlTemplate* cancel = t->Find(IDCANCEL);
  const ControlTemplate* mirror = t->Find(1150);
  ASSERT_TRUE(ok && cancel && mirror);
  EXPECT_EQ(ok->text, "OK");
  EXPECT_EQ(cancel->text, "Cancel");
  EXPECT_EQ(mirror->text, "Check1");
  EXPECT_EQ(mirror->style & BS_TYPEMASK, BS_AUTOCHECKBOX);
  // Together these two bounds fix the order from left to right as OK, check box, Cancel; shared
  // edges are allowed.
  EXPECT_GE(mirror->rect.left, ok->rect.right);
  EXPECT_LE(mirror->rect.right, cancel->rect.left);
  EXPECT_GE(mirror->rect.top, list->rect.bottom);
}

TEST(DialogLayout, MassChange) {
  const auto t = winui::LoadDialogTemplate(173);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->caption, "Mass change");
  EXPECT_EQ(t->size.cx, 287);
  EXPECT_EQ(t->size.cy, 261);
  const ControlTemplate* byObject = GroupBox(*t, "Change by object");
  const ControlTemplate* global = GroupBox(*t, "Global change");
  // Must hold before the rows are built, since they copy these pointers and the loop reads each
  // group's rect through them.
  ASSERT_TRUE(byObject && global);

  // Each check box with its caption, the fields it enables, and its group.
  struct Row {
    int check;
    const char* caption;
    std::set<int> fields;
    const ControlTemplate* group;
  };
  const Row rows[] = {
      {1133, "Name", {1095}, byObject},
      {1131, "ModelName", {1122}, byObject},
      {1132, "TextureName", {1123}, byObject},
      {1134, "Player", {1124}, byObject},
      {1135, "Complection", {1125, 1126, 1127}, byObject},
      {1136, "ComplectionTo", {1128, 1129, 1130}, byObject},
      {1139, "Change IDs", {1138}, global},
      {1142, "Player to Player", {1140, 1141}, global},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    const ControlTemplate* check = t->Find(row.check);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->cls, ControlClass::Button);
    EXPECT_EQ(check->text, row.caption);
    EXPECT_EQ(check->style & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_TRUE(Inside(check->rect, row.group->rect));
    for (int id : row.fields) {
      const ControlTemplate* field = t->Find(id);
      ASSERT_TRUE(field) << id;
      EXPECT_EQ(field->cls, ControlClass::Edit) << id;
      EXPECT_TRUE(field->style & WS_DISABLED) << id << " starts disabled";
      EXPECT_TRUE(Inside(field->rect, row.group->rect)) << id;
    }
  }
  const ControlTemplate* source = t->Find(1120);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->cls, ControlClass::ComboBox);
  // CBS_DROPDOWNLIST is 3 and includes the bits of CBS_DROPDOWN, 2, so only comparing both bits
  // proves that the box takes typed text.
  EXPECT_EQ(source->style & 0x3, CBS_DROPDOWN);
  EXPECT_TRUE(source->items.empty());

  // Only static controls are gathered, because "Name" and "Player" are also check box captions and
  // would otherwise be found without their labels. The set merges repeated captions, so how often
  // a label occurs is not checked.
  std::set<std::string> labels;
  for (const ControlTemplate& c : t->controls)
    if (c.cls == ControlClass::Static) labels.insert(c.text);
  for (const char* label : {"Source object", "Name", "Model", "Texture", "Player", "Strength", "Grace",
                            "Tall", "From", "To", "Change IDs from", "Change player to player", "From To"})
    EXPECT_TRUE(labels.count(label)) << label;

  const std::pair<int, const char*> buttons[] = {{3, "Apply"}, {IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  for (const auto& [id, text] : buttons) {
    const ControlTemplate* b = t->Find(id);
    ASSERT_TRUE(b) << id;
    EXPECT_EQ(b->text, text);
    EXPECT_FALSE(b->style & WS_DISABLED) << text;
    EXPECT_FALSE(Inside(b->rect, global->rect) || Inside(b->rect, byObject->rect)) << text;
  }
  // The loop above has already asserted that both ids exist, so Find is dereferenced directly.
  // BS_PUSHBUTTON is 0 and can only be recognised by comparing the masked type; testing it as a
  // bit would never succeed.
  EXPECT_EQ(t->Find(IDOK)->style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(t->Find(3)->style & BS_TYPEMASK, BS_PUSHBUTTON) << "Enter never applies";
}

}  // namespace
