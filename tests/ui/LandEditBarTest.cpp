// The land-editing bar on the offscreen platform: its start state, the sliders' release rule and
// the height ceiling, the fill from a loaded map, the tile picker against a page bitmap with one
// colour per cell, the tile-type edit, the material swatch and the tooltips.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/Static.h"
#include "tests/ui/BarsFixture.h"
#include "ui/DlgMaterialEdit.h"

namespace {

using lwtest::BarsTest;
using lwtest::MapSpec;

// The colour that the fixture pages give tile k of page p.
QRgb CellColour(int page, int k) { return qRgb(k * 4, 255 - k * 3, page * 30); }

// A page bitmap of side pixels whose tile k (column k mod 8, row k div 8 from the bottom) is
// one colour, written where the terrain keeps its page bitmaps.
void WritePageBitmap(const std::string& gamePath, const std::string& map, int page, int side = 64) {
  // The side must be a multiple of 8, or the cells would not cover the whole image. The default of
  // 64 gives cells of 8 pixels.
  QImage image(side, side, QImage::Format_RGB32);
  const int cell = side / 8;
  for (int k = 0; k < 64; ++k) {
    // Image rows run downward while tile rows count from the bottom, hence the 7 - k / 8. With
    // cells of 8 pixels, tile 0 starts at (0, 56), the bottom left, and tile 63 at (56, 0), the
    // top right.
    const int x = (k % 8) * cell, y = (7 - k / 8) * cell;
    for (int yy = 0; yy < cell; ++yy)
      for (int xx = 0; xx < cell; ++xx) image.setPixel(x + xx, y + yy, CellColour(page, k));
  }
  QDir().mkpath(QString::fromStdString(gamePath + "/bmptextures"));
  char name[16];
  // The page number is padded to three digits and follows the map name directly, so page 5 of map
  // m1 is m1005.bmp.
  std::snprintf(name, sizeof name, "%03d", page);
  ASSERT_TRUE(
      image.save(QString::fromStdString(gamePath + "/bmptextures/" + map + name + ".bmp"), "BMP"));
}

class LandEditBar : public BarsTest {
 protected:
  // The pointer is used without a check, so the id must be that of a slider on the land bar.
  CSliderCtrl& Slider(int id) { return *land.GetDlgItemAs<CSliderCtrl>(id); }
  // The user lets go of the slider at a position.
  void Release(int id, int position) {
    // Moving and letting go are two separate events. The position has to be set first because the
    // release handler is what reads it; tests that call SetPos alone rely on nothing else
    // happening.
    Slider(id).SetPos(position);
    Slider(id).OnReleasedCapture();
  }
  CListCtrl& Picker() { return *land.GetDlgItemAs<CListCtrl>(1102); }
  std::string Text(int id) { return land.GetDlgItem(id)->GetWindowText(); }
  // The colour at the centre of the picker's image k.
  QRgb PickerColour(int k) {
    // The centre pixel is far from the cell's edges, where stretching a small page could blend in
    // a neighbour. The alpha bits are forced on because qRgb sets them and the image's format may
    // not.
    const QImage image = set.land.GetTileImages().GetImage(k).toImage();
    return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
  }
  // Setting the selected state raises the same change that a click on the item does, and the bar's
  // chosen tile follows from it.
  void UserPicksTile(int item) { Picker().SetItemState(item, LVIS_SELECTED, LVIS_SELECTED); }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> items;
    auto* combo = land.GetDlgItemAs<CComboBox>(id);
    for (int i = 0; i < combo->GetCount(); ++i) items.push_back(combo->GetLBText(i));
    return items;
  }
  const std::string& GamePath() const { return set.terrainHost.gamePath; }
};

TEST_F(LandEditBar, StartsWithTheSlidersAtTheirFirstPositionsAndNoTile) {
  EXPECT_EQ(land.GetStepPos(), 1);
  EXPECT_EQ(land.GetBrushPos(), 0);
  EXPECT_EQ(land.GetPagePos(), 0);
  EXPECT_EQ(land.GetRadiusPos(), 0);
  EXPECT_EQ(land.GetHeightCeiling(), 0.0f);
  EXPECT_EQ(land.GetChosenTile(), -1);
  // Pairs of a slider's id and its lowest and highest position before a map is loaded. Loading a
  // map changes some of them, such as 1113 and 1115.
  const std::pair<int, std::pair<int, int>> ranges[] = {
      {1294, {1, 10}},  {1112, {0, 4}},   {1109, {0, 7}},  {1353, {0, 10}},
      {1152, {0, 100}}, {1115, {0, 100}}, {1113, {0, 100}}};
  for (const auto& [id, range] : ranges) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Slider(id).GetRangeMin(), range.first);
    EXPECT_EQ(Slider(id).GetRangeMax(), range.second);
  }
  EXPECT_EQ(land.GetSwatchColour(), RGB(255, 255, 255));
}

TEST_F(LandEditBar, TheCeilingFollowsTheHeightSlidersOnlyWhenTheyAreLetGo) {
  Slider(1152).SetPos(10);
  Slider(1115).SetPos(20);
  EXPECT_EQ(land.GetHeightCeiling(), 0.0f) << "moving without letting go changes nothing";
  Slider(1115).OnReleasedCapture();
  EXPECT_FLOAT_EQ(land.GetHeightCeiling(), 21.0f);
  EXPECT_EQ(Text(1144), "20");
  Release(1152, 3);
  Release(1115, 0);
  EXPECT_EQ(land.GetHeightCeiling(), 0.3f);
  Release(1152, 3);
  EXPECT_EQ(land.GetHeightCeiling(), 0.3f) << "both sliders give the same ceiling";
  EXPECT_EQ(Text(1143), "0.3");
  EXPECT_EQ(Text(1144), "0");

  // Either slider let go gives the hard slider's whole units plus a tenth of the soft slider's
  // position, also while the other one is away from 0.
  const struct {
    int slider;
    int position;
    float ceiling;
    const char* soft;
    const char* hard;
  } steps[] = {
      {1115, 20, 20.3f, "0.3", "20"}, {1152, 7, 20.7f, "0.7", "20"}, {1152, 0, 20.0f, "0", "20"},
      {1152, 4, 20.4f, "0.4", "20"},  {1115, 5, 5.4f, "0.4", "5"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.slider) + " at " + std::to_string(step.position));
    Release(step.slider, step.position);
    EXPECT_FLOAT_EQ(land.GetHeightCeiling(), step.ceiling);
    EXPECT_EQ(Text(1143), step.soft);
    EXPECT_EQ(Text(1144), step.hard);
  }
}

TEST_F(LandEditBar, ALoadedMapFillsTheBarAndItsCeilingFitsTheMaximumHeight) {
  MapSpec spec;
  // A height that is not a whole number shows how the sliders, which hold only whole positions,
  // deal with the fraction.
  spec.maxHeight = 37.8f;
  spec.tileTypes = std::vector<std::uint32_t>(64, 0);
  spec.tileTypes[12] = 3;
  // The low 16 bits hold the first tile and the high 16 bits the number of tiles. Here 4 tiles
  // from 8 on end at 8 + 4 - 1 = 11, which the list shows as "8->11=4".
  spec.ranges = {(4u << 16) | 8u};
  spec.materials = {{0, 1.0f, 0.5f, 0.0f, 1.0f}, {0, 0.2f, 0.4f, 0.6f, 1.0f}};
  LoadMap("river", spec);
  // The map's 37.8 is cut to 37 for the range and the position of slider 1115, and 1152 goes to
  // its end at 10.
  EXPECT_EQ(Slider(1115).GetRangeMax(), 37);
  EXPECT_EQ(Slider(1115).GetPos(), 37);
  EXPECT_EQ(Slider(1152).GetRangeMax(), 10);
  EXPECT_EQ(Slider(1152).GetPos(), 10);
  EXPECT_FLOAT_EQ(land.GetHardPart(), 37.8f);
  // After loading, the ceiling is the map's own height and not the sum of the sliders, which would
  // be 37 + 1 = 38.
  EXPECT_FLOAT_EQ(land.GetHeightCeiling(), 37.8f);
  EXPECT_EQ(Text(1143), "1");
  EXPECT_EQ(Text(1144), "37.8");
  const std::vector<std::string> types = Items(1110);
  ASSERT_EQ(types.size(), 64u);
  // An entry is the tile's index, a less-than sign and the tile's type.
  EXPECT_EQ(types[12], "12<3");
  EXPECT_EQ(Items(1111), std::vector<std::string>{"8->11=4"});
  // The list starts with white for position 0, which stands for no material, so material n of the
  // map sits at n + 1. The bytes are truncated: 0.5 * 255 = 127.5 gives 127.
  EXPECT_EQ(land.GetMaterialColours(),
            (std::vector<COLORREF>{RGB(255, 255, 255), RGB(255, 127, 0), RGB(51, 102, 153)}));
  // Two materials and the leading "none" make the positions 0 to 2.
  EXPECT_EQ(Slider(1113).GetRangeMax(), 2);
  EXPECT_EQ(land.GetSwatchColour(), RGB(255, 255, 255));

  // Loading a map also sets these sliders on the mob bar, not just the land bar's own controls.
  for (int id : {1117, 1118, 1151, 1153})
    EXPECT_EQ(mob.GetDlgItemAs<CSliderCtrl>(id)->GetPos(), 255) << "ambient " << id;

  // The release computes the ceiling from the two positions, 37 + 10 / 10, so the exact 37.8 from
  // the map is lost even though nothing moved.
  Release(1152, 10);
  EXPECT_FLOAT_EQ(land.GetHeightCeiling(), 38.0f) << "letting go without moving recomputes it";

  // A second map replaces every list.
  MapSpec plain;
  LoadMap("plain", plain);
  EXPECT_TRUE(Items(1110).empty());
  EXPECT_TRUE(Items(1111).empty());
  EXPECT_EQ(land.GetMaterialColours(), std::vector<COLORREF>{RGB(255, 255, 255)});
  EXPECT_EQ(Slider(1113).GetRangeMax(), 0);
}

TEST_F(LandEditBar, ThePickerCutsThePageFromTheBottomRowUp) {
  WritePageBitmap(GamePath(), "m1", 0);  // 64 pixels: stretched to 256
  // The page bitmap has to be on disk before the map is loaded, because loading already reads page
  // 0 into the picker.
  LoadMap("m1", MapSpec{});
  ASSERT_EQ(Picker().GetItemCount(), 64);
  ASSERT_EQ(land.GetTileImages().GetImageCount(), 64);
  // The page is cut after stretching: 256 pixels over 8 tiles gives 32 for each side.
  EXPECT_EQ(land.GetTileImages().GetImageSize(), QSize(32, 32));
  // The fixture gives each tile of a page a colour of its own, so a flipped row order or a shifted
  // cut fails for the tiles it moves.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(PickerColour(k), CellColour(0, k)) << "tile " << k;
  EXPECT_EQ(Picker().GetColumnCount(), 1);
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
}

TEST_F(LandEditBar, PagesReloadOnlyWhenAnotherPageIsShownOrNumberingIsClicked) {
  MapSpec spec;
  // Four pages of 64 tiles make the 256 tiles set on the next line; the two values have to agree.
  spec.pageCount = 4;
  spec.tileCount = 256;
  for (int p = 0; p < 4; ++p) {
    WritePageBitmap(GamePath(), "a", p);
    WritePageBitmap(GamePath(), "b", p);
  }
  LoadMap("a", spec);
  Release(1109, 3);
  EXPECT_EQ(PickerColour(5), CellColour(3, 5));
  EXPECT_EQ(land.GetShownPage(), 3);

  // The same page again reloads nothing: a bitmap changed meanwhile is not read.
  WritePageBitmap(GamePath(), "a", 2);
  // The rename puts page 2's picture in the place of map a's page 3. From here on the colours tell
  // whether the picker shows the earlier reading or the file as it is now.
  std::rename((GamePath() + "/bmptextures/a002.bmp").c_str(),
              (GamePath() + "/bmptextures/a003.bmp").c_str());
  Release(1109, 3);
  EXPECT_EQ(PickerColour(5), CellColour(3, 5));
  // Page 3 is still the one shown, but its file now holds page 2's colours, and those appear
  // because the click reads the file again.
  land.GetDlgItemAs<CButton>(1114)->Click();
  EXPECT_EQ(PickerColour(40), CellColour(2, 40)) << "numbering always reloads";

  // After map b, page 3 is map b's.
  LoadMap("b", spec);
  // Loading a map goes back to page 0 for both the slider and the picker, so the release at 3
  // below is a change of page and does read a file.
  EXPECT_EQ(land.GetShownPage(), 0);
  EXPECT_EQ(land.GetPagePos(), 0);
  Release(1109, 3);
  // Map a's page 3 file has page 2's colours by now, so seeing page 3's colours proves that the
  // file of map b was read.
  EXPECT_EQ(PickerColour(5), CellColour(3, 5));
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
}

TEST_F(LandEditBar, AMissingPageBitmapWarnsAndKeepsThePicker) {
  WritePageBitmap(GamePath(), "m1", 0);
  LoadMap("m1", MapSpec{});
  // The recorder is emptied after the load, so the count below covers the release alone.
  lwtest::Boxes().Clear();
  Release(1109, 5);  // a page the map lacks
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  const win::MessageBoxRequest& box = lwtest::Boxes().Boxes()[0];
  // The message shows the path with backslashes after the game folder, although the fixture writes
  // its bitmaps with forward slashes.
  EXPECT_EQ(box.text, "Texture not found: " + GamePath() + "\\bmptextures\\m1005.bmp");
  EXPECT_EQ(box.caption, "Warning");
  EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
  // The picker still holds page 0: a failed load must not clear or replace the images already
  // there.
  EXPECT_EQ(PickerColour(9), CellColour(0, 9));
}

TEST_F(LandEditBar, WithoutAMapThePageSliderShowsNothing) {
  Release(1109, 2);
  // -1 means that no page has been shown yet. Without a map there is no name to look for, so no
  // warning comes up either.
  EXPECT_EQ(land.GetShownPage(), -1);
  EXPECT_EQ(Picker().GetItemCount(), 0);
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
}

TEST_F(LandEditBar, ThePickedTileShowsAndStoresItsTypeWithinTheMapsTable) {
  MapSpec spec;
  spec.pageCount = 8;
  spec.tileCount = 512;
  spec.tileTypes = std::vector<std::uint32_t>(512, 1);
  spec.tileTypes[511] = 7;
  spec.tileTypes[5] = 2;
  LoadMap("m1", spec);
  host.storedTypes.clear();
  UserPicksTile(5);
  EXPECT_EQ(land.GetChosenTile(), 5);
  EXPECT_EQ(Text(1155), "2");
  EXPECT_EQ(land.GetDlgItemAs<CComboBox>(1110)->GetCurSel(), 5);

  struct Typed {
    const char* text;
    int stored;
  };
  // The C library's reading of at most 15 characters: leading blanks, a sign, digits.
  const Typed typed[] = {{"12abc", 12},
                         {"", 0},
                         {"-4", -4},
                         {"  +8", 8},
                         {"1e3", 1},
                         {"2.9", 2},
                         {"x5", 0},
                         {"0000000000000017", 1},
                         {"9999999999999999999", 2147483647}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    host.storedTypes.clear();
    land.GetDlgItem(1155)->SetWindowText(t.text);
    EXPECT_EQ(host.storedTypes, (std::vector<std::pair<int, int>>{{5, t.stored}}));
  }

  Slider(1109).SetPos(7);
  UserPicksTile(63);
  EXPECT_EQ(Text(1155), "7") << "page 7, tile 63: global index 511";
}

TEST_F(LandEditBar, TheTileTypeEditWritesNothingPastTheMapsTable) {
  const struct {
    const char* name;
    std::uint32_t tileCount;
    bool table;
  } cases[] = {{"a page the map lacks", 64, true}, {"a map without a table", 64, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapSpec spec;
    spec.tileCount = c.tileCount;
    if (c.table) spec.tileTypes = std::vector<std::uint32_t>(c.tileCount, 1);
    LoadMap("m1", spec);
    // In the first case page 3 and tile 10 give the index 3 * 64 + 10 = 202, past a table of 64.
    // In the second case the index 10 would fit, but there is no table at all.
    Slider(1109).SetPos(c.table ? 3 : 0);
    // Must come before the pick, so that a store caused by showing the type would be noticed too.
    host.storedTypes.clear();
    UserPicksTile(10);
    // -1 is shown for a tile without an entry in the table.
    EXPECT_EQ(Text(1155), "-1");
    land.GetDlgItem(1155)->SetWindowText("9");
    EXPECT_TRUE(host.storedTypes.empty());
  }
  host.terrain = nullptr;
  land.GetDlgItem(1155)->SetWindowText("9");
  EXPECT_TRUE(host.storedTypes.empty()) << "no map, no store";
}

// Runs the Material edit dialog with the steps instead of its modal loop; answers how often it
// opened.
class MaterialDialogScript {
 public:
  explicit MaterialDialogScript(std::function<void(CDialog&)> steps) {
    // The lambda holds this, so the object must stay in place until its destructor puts the old
    // runner back. The steps are copied and may be a temporary.
    m_previous = CDialog::SetModalRunner([this, steps](CDialog& dialog) {
      ++opened;
      // The cast to a reference throws if some other dialog opens while the script is installed,
      // so a wrong dialog cannot pass unnoticed.
      const auto& edit = dynamic_cast<CDlgMaterialEdit&>(dialog);
      // The members are read before the steps run, so these are the values the dialog was opened
      // with and not the edited ones.
      shown = {edit.m_red, edit.m_green, edit.m_blue, edit.m_alpha};
      steps(dialog);
    });
  }
  // Scripts that overlap must end in the reverse order of their creation, as locals in one scope
  // do; otherwise an earlier script's runner would come back after it is gone.
  ~MaterialDialogScript() { CDialog::SetModalRunner(m_previous); }
  int opened = 0;
  // Red, green, blue and alpha from the latest opening; empty if the dialog has not opened.
  std::vector<int> shown;

 private:
  CDialog::ModalRunner m_previous;
};

TEST_F(LandEditBar, DoubleClickingTheSwatchEditsTheSlidersMaterialOnly) {
  auto* swatch = land.GetDlgItemAs<CStatic>(1146);
  // Stays installed for the whole test, so opened adds up over all the presses and each check
  // compares the running total.
  MaterialDialogScript cancel([](CDialog& d) { d.GetDlgItemAs<CButton>(IDCANCEL)->Click(); });
  LoadMap("bare", MapSpec{});
  Slider(1113).SetPos(1);  // past the range a map without materials gives
  swatch->OnPress(true);
  EXPECT_EQ(cancel.opened, 0) << "a map without materials opens nothing";

  MapSpec spec;
  spec.materials = {{0, 1, 1, 1, 1}, {0, 1.0f, 0.5f, 0.0f, 0.25f}};
  spec.tileTypes = std::vector<std::uint32_t>(64, 0);  // a map with materials holds the table
  LoadMap("m1", spec);
  Slider(1113).SetPos(0);
  swatch->OnPress(true);
  EXPECT_EQ(cancel.opened, 0) << "material 0 is none";

  // Position 2 is the map's second material, because position 0 is none. Its bytes are truncated:
  // 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives 63.
  Slider(1113).SetPos(2);
  // The flag tells a double click from a single one.
  swatch->OnPress(false);
  EXPECT_EQ(cancel.opened, 0) << "a single click does nothing";
  swatch->OnPress(true);
  EXPECT_EQ(cancel.opened, 1);
  EXPECT_EQ(cancel.shown, (std::vector<int>{255, 127, 0, 63}));
  EXPECT_EQ(land.GetMaterialColours()[2], RGB(255, 127, 0));
  EXPECT_TRUE(host.storedMaterials.empty()) << "cancel changes nothing";
}

// The swatch list and the Material edit dialog make colour bytes by one rule: times 255,
// truncated toward zero, the low 8 bits kept, so a colour out of 0 to 1 shows alike in both.
TEST_F(LandEditBar, TheSwatchAndTheMaterialDialogShareOneColourByteRule) {
  MapSpec spec;
  // The values are chosen to leave the range 0 to 1 on both sides, plus one that is not a number
  // and one just below 1, which rounding would turn into 255.
  spec.materials = {{0, 1.2f, -0.1f, std::nanf(""), 0.999f}};
  spec.tileTypes = std::vector<std::uint32_t>(64, 0);
  LoadMap("m1", spec);
  // 1.2 gives 306, whose low byte is 50; -0.1 gives -25, low byte 231; NaN 0; 0.999 gives 254.
  EXPECT_EQ(land.GetMaterialColours()[1], RGB(50, 231, 0));
  MaterialDialogScript cancel([](CDialog& d) { d.GetDlgItemAs<CButton>(IDCANCEL)->Click(); });
  Slider(1113).SetPos(1);
  land.GetDlgItemAs<CStatic>(1146)->OnPress(true);
  ASSERT_EQ(cancel.opened, 1);
  EXPECT_EQ(cancel.shown, (std::vector<int>{50, 231, 0, 254}));
}

TEST_F(LandEditBar, AMaterialEditedAndAcceptedGivesTheSwatchAndTheMapItsColour) {
  MapSpec spec;
  spec.materials = {{0, 0, 0, 1, 1}};
  spec.tileTypes = std::vector<std::uint32_t>(64, 0);
  LoadMap("m1", spec);
  MaterialDialogScript accept([](CDialog& d) {
    // The sliders in the order red, green, blue, alpha. The alpha of 51 is chosen because 51 / 255
    // is 0.2, which is easy to check in the stored material.
    const std::pair<int, int> moves[] = {{1162, 10}, {1163, 20}, {1164, 30}, {1165, 51}};
    for (const auto& [id, position] : moves) {
      auto* slider = d.GetDlgItemAs<CSliderCtrl>(id);
      slider->SetPos(position);
      // As on the land bar, the dialog takes a slider's value when it is let go, so setting the
      // position is not enough.
      slider->OnReleasedCapture();
    }
    // The dialog's own swatch has to follow the sliders before OK is clicked.
    EXPECT_EQ(d.GetDlgItemAs<CStatic>(1156)->GetBackgroundColor(), QColor(10, 20, 30));
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  });
  Slider(1113).SetPos(1);
  land.GetDlgItemAs<CStatic>(1146)->OnPress(true);
  // Accepting has to reach three places: the bar's colour list, the swatch with its control, and
  // the map through the host.
  EXPECT_EQ(land.GetMaterialColours()[1], RGB(10, 20, 30));
  EXPECT_EQ(land.GetSwatchColour(), RGB(10, 20, 30));
  EXPECT_EQ(land.GetDlgItemAs<CStatic>(1146)->GetBackgroundColor(), QColor(10, 20, 30));
  ASSERT_EQ(host.storedMaterials.size(), 1u);
  const std::vector<float>& stored = host.storedMaterials[0];
  // The first of the stored values is not part of the colour and keeps what the map had. Red to
  // alpha follow at 1 to 4, turned back into fractions of 255.
  EXPECT_EQ(stored[0], 0.0f);
  EXPECT_FLOAT_EQ(stored[1], 10 / 255.0f);
  EXPECT_FLOAT_EQ(stored[4], 0.2f);
}

TEST_F(LandEditBar, TheMaterialSliderPaintsTheSwatchWhenLetGo) {
  MapSpec spec;
  spec.materials = {{0, 0.0f, 1.0f, 0.0f, 1.0f}};
  spec.tileTypes = std::vector<std::uint32_t>(64, 0);
  LoadMap("m1", spec);
  Slider(1113).SetPos(1);
  // The position is already 1, but the swatch keeps the white of position 0 until the release.
  EXPECT_EQ(land.GetSwatchColour(), RGB(255, 255, 255));
  Slider(1113).OnReleasedCapture();
  EXPECT_EQ(land.GetSwatchColour(), RGB(0, 255, 0));
  EXPECT_EQ(land.GetDlgItemAs<CStatic>(1146)->GetBackgroundColor(), QColor(0, 255, 0));
}

TEST(EditBarTooltips, AreTheStringTablesTextsVerbatim) {
  lwtest::BarSet set;
  ASSERT_TRUE(set.created);
  // Each bar with its control ids and expected texts. The texts are compared byte for byte, so
  // leading blanks and odd spellings are part of the expectation. An empty text means that the
  // control must exist but have no tooltip.
  const std::pair<CWnd*, std::vector<std::pair<int, const char*>>> bars[] = {
      {&set.mode, {{1190, "Mob edit"}, {1192, "Map edit"}}},
      {&set.land,
       {{1193, "Camera"},
        {1191, "Sector select"},
        {1103, "Land edit"},
        {1072, "Water edit"},
        {1099, "Tile edit"},
        {1106, "Cell edit"},
        {1100, "Vertex edit"},
        {1104, "Vertex move"},
        {1101, "Texture tile change"},
        {1105, "Add sector of water"},
        {1108, "Switching the textures"},
        {1294, "Value edit"},
        {1109, "Textures switching"},
        {1110, "Terrian type ID's"},
        {1111, "Tile animation info"},
        {1112, "Cursor grid"},
        {1152, "Switch of the height soft"},
        {1115, "Switch of the height hard"},
        {1113, "Switch material texture tile for only water"},
        {1146, "Colour of the material texture tile"},
        {1155, "Texture tile IDs"},
        {1353, "Radius of the vertices for editing"},
        {1107, ""},
        {1102, ""},
        {1114, ""}}},
      {&set.mob,
       {{1075, " Camera"},
        {1076, " Object"},
        {1078, " Patrol point"},
        {1093, "Patrol type"},
        {1080, " Look time"},
        {1090, "Patrol bahaviour"},
        {1153, "Sun light ambient alfa"},
        {1354, "Patrols switching"}}}};
  for (const auto& [bar, tips] : bars) {
    for (const auto& [id, tip] : tips) {
      SCOPED_TRACE(id);
      // Fatal, because the next line goes through the pointer.
      ASSERT_NE(bar->GetDlgItem(id), nullptr);
      EXPECT_EQ(bar->GetDlgItem(id)->GetWidget()->toolTip().toStdString(), tip);
    }
  }
}

// Every mode button of the three bars, and the patrol push buttons, find their picture among
// the program's files whatever the letter case of the name ("res\\Camera.bmp" is camera.bmp).
TEST(EditBarBitmaps, EveryBitmapButtonHasItsPicture) {
  lwtest::BarSet set;
  ASSERT_TRUE(set.created);
  int buttons = 0;
  for (const CWnd* bar : {static_cast<CWnd*>(&set.mode), static_cast<CWnd*>(&set.mob),
                          static_cast<CWnd*>(&set.land)}) {
    for (const auto& child : bar->Children()) {
      const auto* button = dynamic_cast<const CButton*>(child.get());
      // The bars hold other controls too; only buttons styled to carry a bitmap are expected to
      // have a picture.
      if (button == nullptr || !button->IsBitmapStyled()) continue;
      const int id = button->GetDlgCtrlID();
      if (id == 1107 || id == 1108) continue;  // hidden and disabled, with no picture
      SCOPED_TRACE(id);
      // Counted after the two exceptions above are skipped, so they are not part of the total.
      ++buttons;
      const auto* face = qobject_cast<const QAbstractButton*>(button->GetWidget());
      ASSERT_NE(face, nullptr);
      EXPECT_FALSE(face->icon().isNull());
    }
  }
  // The total guards the loop itself: if the buttons were not found or lost their bitmap style,
  // the checks inside would pass by never running. Adding a bitmap button to a bar means raising
  // its number here.
  EXPECT_EQ(buttons, 2 + 8 + 10) << "mode bar, mob-editing bar, land-editing bar";
}

}  // namespace
