/*
 * Checks the resources the window layer is built from: dialog templates, the string table and the
 * conversion of dialog units to pixels. Templates are loaded by id or parsed from JSON text, and a
 * faulty one gives an empty optional rather than a partly filled template. The expected values
 * mirror the stored resources, so a change to a resource needs a matching change here.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/Resources.h"
#include "platform/ui/Styles.h"

using namespace winui;

TEST(Resources, EveryDialogTemplateLoadsWithDistinctControlIds) {
  for (UINT id : {100u, 138u, 143u, 156u, 159u, 161u, 162u, 173u, 175u, 176u}) {
    SCOPED_TRACE(id);
    auto t = LoadDialogTemplate(id);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->id, id);
    EXPECT_FALSE(t->controls.empty());
    std::set<int> ids;
    for (const auto& c : t->controls) {
      // Controls that are never addressed may share the id -1; the others need their own, because
      // lookups go by id.
      if (c.id != -1) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
      }
      EXPECT_LE(c.rect.right, t->size.cx) << c.id;
    }
  }
}

TEST(Resources, TemplatesKeepLayoutOrderStylesAndCaptions) {
  auto bar = LoadDialogTemplate(143);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->controls.front().id, 1078);  // layout order, not id order
  EXPECT_EQ(bar->size.cx, 36);
  EXPECT_EQ(bar->size.cy, 577);
  const ControlTemplate* patrolAdd = bar->Find(1082);
  ASSERT_TRUE(patrolAdd);
  // This button starts hidden, yet the template still lists it along with its bitmap.
  EXPECT_EQ(patrolAdd->style & WS_VISIBLE, 0u);
  EXPECT_EQ(patrolAdd->bitmap, "res\\point_add.bmp");
  const ControlTemplate* type = bar->Find(1088);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->items, (std::vector<std::string>{"BZ", "Radius", "Points", "Place", "Brif"}));
  for (const auto& c : bar->controls) EXPECT_EQ(c.style & WS_GROUP, 0u) << c.id;

  auto about = LoadDialogTemplate(100);
  ASSERT_TRUE(about);
  EXPECT_EQ(about->caption, "About Landwright");
  EXPECT_TRUE(about->Find(1));
  auto settings = LoadDialogTemplate(176);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->caption, "Settings");
  // The kind of button occupies only some bits of the style word, so the others are masked off
  // before comparing.
  EXPECT_EQ(settings->Find(1)->style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST(Resources, MalformedTemplatesReadAsAbsent) {
  EXPECT_FALSE(ParseDialogTemplate("{"));
  // The faults here are an unknown control class, a rectangle with two numbers instead of four,
  // and an unknown style name. One bad control is enough to reject the whole template.
  EXPECT_FALSE(ParseDialogTemplate(R"({"controls":[{"class":"NOPE","rect":[0,0,1,1]}]})"));
  EXPECT_FALSE(ParseDialogTemplate(R"({"controls":[{"class":"EDIT","rect":[0,0]}]})"));
  EXPECT_FALSE(ParseDialogTemplate(R"({"controls":[{"class":"EDIT","rect":[0,0,1,1],"style":["X"]}]})"));
  EXPECT_FALSE(LoadDialogTemplate(9999));
}

TEST(Resources, StringTablePromptsAndTooltips) {
  struct Case {
    UINT id;
    const char* prompt;
    const char* tooltip;
  };
  // Prompt and tooltip are looked up separately: 57345 has a prompt but no tooltip, and an id
  // without a string gives two empty texts instead of failing.
  const Case cases[] = {
      {32772, "Mesh", "Mesh"},
      {1075, "Camera move and rotate", " Camera"},  // leading blank kept
      {1093, "Patrol type", "Patrol type"},
      {32807, "Diplomacy", "Diplomacy"},
      {32815, "", ""},  // no string of its own
      {57345, "Ready", ""},
      {57600, "Create a new document", "New"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PromptOf(c.id), c.prompt);
    EXPECT_EQ(TooltipOf(c.id), c.tooltip);
  }
  EXPECT_EQ(AppName(), "Landwright");
  EXPECT_EQ(LoadString(128).value_or(""),
            "VH Level Editor\n\nLandwright\nMpr Files (*.mpr)\n.mpr\nLandwright.Document\nLandwright Document");
}

TEST(Resources, DialogUnitsRoundHalvesAwayFromZero) {
  const DialogFont font = DialogFontOf("MS Sans Serif", 8);
  EXPECT_EQ(font.cx, 6);
  EXPECT_EQ(font.cy, 13);
  struct Case {
    int dlu, x, y;
  };
  // x = round(dlu * 6 / 4), y = round(dlu * 13 / 8)
  const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {4, 6, 7}, {8, 12, 13}, {15, 23, 24}, {36, 54, 59}, {577, 866, 938}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dlu);
    EXPECT_EQ(DluToPixelsX(c.dlu, font), c.x);
    EXPECT_EQ(DluToPixelsY(c.dlu, font), c.y);
  }
  // Fonts of our own choice, and the fallback for an unknown one.
  EXPECT_EQ(DialogFontOf("MS Sans Serif", 7).cy, 11);
  EXPECT_EQ(DialogFontOf("Small Fonts", 7).cx, 4);
  EXPECT_EQ(DialogFontOf("Nope", 3).cx, 6);
}
