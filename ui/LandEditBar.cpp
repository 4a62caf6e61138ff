/*
 * Runs the terrain side of the editor's tool bar: mode buttons, height sliders, the texture tile
 * picker, tile types and material colours. The loader fills the lists and sets the slider ranges,
 * and the getters then read the controls afresh. Picking a tile joins it with the page slider into
 * a global index, under which its type is shown and stored. Terrain is read through the host and
 * edits go back through it, so handlers that need a map do nothing while no host or terrain is
 * there.
 */
#include "ui/LandEditBar.h"

#include <QColor>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/Static.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Numbers.h"
#include "platform/win/Paths.h"
#include "terrain/Terrain.h"
#include "ui/DlgMaterialEdit.h"
#include "ui/EditBarsHost.h"
#include "ui/EditModes.h"
#include "ui/MobEditBar.h"
#include "ui/TilePicker.h"

namespace {

namespace id {
constexpr int kPicker = 1102;
constexpr int kStep = 1294;
constexpr int kPage = 1109;
constexpr int kBrush = 1112;
constexpr int kSoft = 1152;
constexpr int kHard = 1115;
constexpr int kRadius = 1353;
constexpr int kMaterial = 1113;
constexpr int kTileTypes = 1110;
constexpr int kRanges = 1111;
constexpr int kNumberTiles = 1114;
constexpr int kSwatch = 1146;
constexpr int kSoftEdit = 1143;
constexpr int kHardEdit = 1144;
constexpr int kTileTypeEdit = 1155;
}  // namespace id

using namespace landbutton;

// The tools, in the order in which GetTool answers them.
constexpr std::pair<int, int> kToolOrder[] = {
    {kCamera, landmode::kCamera},           {kSectorSelect, landmode::kSectorSelect},
    {kTileEdit, landmode::kTileEdit},       {kCellEdit, landmode::kCellEdit},
    {kVertexEdit, landmode::kVertexEdit},   {kVertexMove, landmode::kVertexMove},
    {kTextureTile, landmode::kTextureTile}, {kAddWater, landmode::kAddWater},
    {kMaterial, landmode::kMaterial}};

constexpr int kSevenTools[] = {kTileEdit,    kCellEdit, kVertexEdit, kVertexMove,
                               kTextureTile, kAddWater, kMaterial};

// What each mode button's handler unchecks besides what its dialog group unchecks.
std::vector<int> UncheckedBy(int clicked) {
  switch (clicked) {
    case kCamera:
      return {kSectorSelect, kLand,        kWater,    kTileEdit, kCellEdit,
              kVertexEdit,   kTextureTile, kAddWater, kMaterial};
    case kSectorSelect:
      return {kCamera, kLand, kWater, kTileEdit, kCellEdit, kTextureTile, kMaterial};
    // A surface click leaves the seven tools alone, so a surface and a tool can be checked
    // together; GetSurface and GetTool each report their own half.
    case kLand:
      return {kWater, kCamera, kSectorSelect};
    case kWater:
      return {kLand, kCamera, kSectorSelect};
    // Clicking one of the seven tools clears the other six and keeps the surface. Camera and
    // sector select are not in this list, so clearing them is left to the dialog group.
    default: {
      std::vector<int> others;
      for (int tool : kSevenTools)
        if (tool != clicked) others.push_back(tool);
      return others;
    }
  }
}

// InsertString places items by index and does not sort, so item i stays at index i.
// OnTextureSelChanged depends on that when it selects a tile type by global tile index.
void FillCombo(CComboBox* combo, const std::vector<CString>& items) {
  if (combo == nullptr) return;
  combo->ResetContent();
  combo->InitStorage(static_cast<int>(items.size()), 4);
  for (std::size_t i = 0; i < items.size(); ++i)
    combo->InsertString(static_cast<int>(i), items[i].GetString());
}

}  // namespace

CLandEditBar::CLandEditBar() = default;
CLandEditBar::~CLandEditBar() = default;

BOOL CLandEditBar::OnInitDialog() {
  CDialogBar::OnInitDialog();
  m_picker = GetDlgItemAs<CListCtrl>(id::kPicker);
  m_tileTypes = GetDlgItemAs<CComboBox>(id::kTileTypes);
  m_ranges = GetDlgItemAs<CComboBox>(id::kRanges);
  m_swatchStatic = GetDlgItemAs<CStatic>(id::kSwatch);
  m_tileTypeEdit = GetDlgItemAs<CEdit>(id::kTileTypeEdit);

  // Only the fixed ranges are set here. The soft, hard and material sliders get theirs through
  // SetSoftSlider, SetHardSlider and SetMaterialSlider.
  if (CSliderCtrl* step = Slider(id::kStep)) step->SetRange(1, 10);
  if (CSliderCtrl* brush = Slider(id::kBrush)) brush->SetRange(0, 4);
  if (CSliderCtrl* page = Slider(id::kPage)) page->SetRange(0, 7);
  if (CSliderCtrl* radius = Slider(id::kRadius)) {
    radius->SetRange(0, 10);
    radius->SetPos(0);
  }
  LoadTemplateBitmaps();
  if (m_swatchStatic) m_swatchStatic->SetBackgroundColor(QColor(255, 255, 255));

  for (const auto& [button, mode] : kToolOrder) {
    // A lambda cannot portably capture a structured binding before C++20, hence the named copy.
    const int buttonId = button;
    OnCommandCode(buttonId, BN_CLICKED, [this, buttonId] { OnModeButton(buttonId); });
  }
  for (int surface : {kLand, kWater})
    OnCommandCode(surface, BN_CLICKED, [this, surface] { OnModeButton(surface); });

  // These handlers run when the mouse lets go of a slider, not while it is dragged. Step and brush
  // have no entry because their positions are just read on demand.
  const std::pair<int, void (CLandEditBar::*)()> released[] = {
      {id::kSoft, &CLandEditBar::OnHeightSoft},
      {id::kHard, &CLandEditBar::OnHeightHard},
      {id::kRadius, &CLandEditBar::OnVertexRadius},
      {id::kPage, &CLandEditBar::OnTexturePage},
      {id::kMaterial, &CLandEditBar::OnMaterialSlider}};
  for (const auto& [slider, handler] : released) {
    OnNotifyCode(slider, NM_RELEASEDCAPTURE, [this, handler = handler](NMHDR*) -> LRESULT {
      (this->*handler)();
      return 0;
    });
  }
  OnCommandCode(id::kNumberTiles, BN_CLICKED, [this] { OnNumberTiles(); });
  OnNotifyCode(id::kPicker, LVN_ITEMCHANGED, [this](NMHDR* header) -> LRESULT {
    // The cast works because NMLISTVIEW begins with an NMHDR. The item may be -1 when a change
    // concerns the whole list, which the handler filters out.
    OnTextureSelChanged(reinterpret_cast<NMLISTVIEW*>(header)->iItem);
    return 0;
  });
  // EN_CHANGE also follows a SetWindowText from code, so showing a tile's type in
  // OnTextureSelChanged leads back into OnTileTypeChange.
  OnCommandCode(id::kTileTypeEdit, EN_CHANGE, [this] { OnTileTypeChange(); });
  OnCommandCode(id::kSwatch, STN_DBLCLK, [this] { OnEditMaterialColour(); });
  OnCommandCode(id::kSwatch, STN_CLICKED, [] {});
  return TRUE;
}

void CLandEditBar::DoDataExchange(CDataExchange* dx) {
  // The handlers compute the parts and then call UpdateData(FALSE), which writes both to their
  // edit fields.
  DDX_Text(dx, id::kSoftEdit, m_softPart);
  DDX_Text(dx, id::kHardEdit, m_hardPart);
}

BOOL CLandEditBar::IsChecked(int buttonId) const {
  // A button the dialog lacks counts as unchecked.
  const auto* button = GetDlgItemAs<CButton>(buttonId);
  return button != nullptr && button->GetCheck() == BST_CHECKED;
}

int CLandEditBar::GetSurface() const {
  if (IsChecked(kLand)) return landmode::kLand;
  if (IsChecked(kWater)) return landmode::kWater;
  return landmode::kNone;
}

int CLandEditBar::GetTool() const {
  // The first checked button in kToolOrder wins: with vertex edit and texture tile both checked,
  // the answer is kVertexEdit.
  for (const auto& [button, mode] : kToolOrder)
    if (IsChecked(button)) return mode;
  return landmode::kNone;
}

void CLandEditBar::ResetButtons() {
  for (int button : {kCamera, kSectorSelect, kLand, kWater, kTileEdit, kVertexEdit, kTextureTile,
                     kAddWater, kMaterial}) {
    if (auto* b = GetDlgItemAs<CButton>(button)) b->SetCheck(BST_UNCHECKED);
  }
}

void CLandEditBar::CheckButton(int buttonId) {
  if (auto* button = GetDlgItemAs<CButton>(buttonId)) button->SetCheck(BST_CHECKED);
}

void CLandEditBar::OnModeButton(int clicked) {
  // The clicked button is set explicitly, so a second click on it leaves it on. SetCheck sends no
  // BN_CLICKED, so clearing the others does not re-enter this handler.
  CheckButton(clicked);
  for (int other : UncheckedBy(clicked))
    if (auto* button = GetDlgItemAs<CButton>(other)) button->SetCheck(BST_UNCHECKED);
}

CSliderCtrl* CLandEditBar::Slider(int sliderId) const {
  return GetDlgItemAs<CSliderCtrl>(sliderId);
}

void CLandEditBar::SetSlider(int sliderId, int low, int high, int position) {
  if (CSliderCtrl* slider = Slider(sliderId)) {
    // The range goes first, because a trackbar limits a new position to the range it has at that
    // moment.
    slider->SetRange(low, high);
    slider->SetPos(position);
  }
}

int CLandEditBar::PositionOf(const CSliderCtrl* slider) { return slider ? slider->GetPos() : 0; }

int CLandEditBar::GetStepPos() const { return PositionOf(Slider(id::kStep)); }
int CLandEditBar::GetBrushPos() const { return PositionOf(Slider(id::kBrush)); }
int CLandEditBar::GetPagePos() const { return PositionOf(Slider(id::kPage)); }
int CLandEditBar::GetRadiusPos() const { return PositionOf(Slider(id::kRadius)); }
int CLandEditBar::GetMaterialPos() const { return PositionOf(Slider(id::kMaterial)); }

void CLandEditBar::SetChosenTile(int tile) {
  if (m_picker) m_picker->SetHotItem(tile);
  // The tile is stored unchecked; ChosenGlobalTile answers -1 for one outside the page.
  m_chosenTile = tile;
}

// The ceiling is the hard slider's whole units plus a tenth of the soft slider's position.
void CLandEditBar::OnHeightSoft() {
  // With the hard slider at 12 and the soft one at 7, the soft part is 0.7 and the ceiling 12.7.
  m_softPart = static_cast<float>(PositionOf(Slider(id::kSoft)) * 0.1);
  m_ceiling = static_cast<float>(PositionOf(Slider(id::kHard))) + m_softPart;
  UpdateData(FALSE);
}

void CLandEditBar::OnHeightHard() {
  m_hardPart = static_cast<float>(PositionOf(Slider(id::kHard)));
  // The soft part is read from its slider rather than from m_softPart, because SetSoftSlider moves
  // the slider without updating that member.
  m_ceiling = static_cast<float>(PositionOf(Slider(id::kSoft)) * 0.1) + m_hardPart;
  UpdateData(FALSE);
}

// The radius itself is not stored; GetRadiusPos reads it from the slider when it is needed.
void CLandEditBar::OnVertexRadius() { UpdateData(FALSE); }

void CLandEditBar::OnTexturePage() { LoadTexturePage(GetPagePos(), FALSE); }

// The page is the same and only the numbering differs, so the reload must be forced past the
// shown-page test.
void CLandEditBar::OnNumberTiles() { LoadTexturePage(GetPagePos(), TRUE); }

void CLandEditBar::OnMaterialSlider() { SelectMaterialColour(GetMaterialPos()); }

void CLandEditBar::LoadTexturePage(int page, BOOL force) {
  CTerrain* terrain = m_host ? m_host->GetLoadedTerrain() : nullptr;
  if (terrain == nullptr) return;
  // Releasing the slider on the page already shown keeps the picker and its selection as they are.
  if (!force && page == m_shownPage) return;
  // The page is noted before its picture loads, so a page whose picture is missing is not tried
  // again, nor warned about again, until another page is shown or the load is forced.
  m_shownPage = page;
  CSliderCtrl* slider = Slider(id::kPage);
  // The slider must agree before the picture loads: the picker's heading and ChosenGlobalTile both
  // take the page from it.
  if (slider && slider->GetPos() != page) slider->SetPos(page);
  CString path;
  // The page number is padded to three digits: page 3 of a map named abc gives
  // bmptextures\abc003.bmp under the game folder.
  path.Format("%s\\bmptextures\\%s%3.3i.bmp", m_host->GetGamePath().GetString(),
              terrain->GetMapName().GetString(), page);
  LoadTextureBitmap(path.GetString());
}

void CLandEditBar::LoadTextureBitmap(const char* path) {
  const std::string windowsPath = path ? path : "";
  // The picture is read before the picker is touched, so a failed load leaves the old tiles on
  // show.
  const std::optional<QImage> picture = tilepicker::LoadPicture(win::HostPath(windowsPath));
  if (!picture) {
    const std::string text = "Texture not found: " + windowsPath;
    MessageBoxA(GetSafeHwnd(), text.c_str(), "Warning", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (m_picker == nullptr) return;
  const int cellWidth = picture->width() / tilepicker::kCellsPerSide;
  const int cellHeight = picture->height() / tilepicker::kCellsPerSide;
  // The control only refers to m_images, so the list is detached before it is destroyed and
  // attached again once refilled.
  m_picker->SetImageList(nullptr, LVSIL_SMALL);
  m_images.DeleteImageList();
  m_picker->DeleteAllItems();
  // The column is rebuilt with each picture because its heading is the page number and its width
  // the cell width.
  m_picker->DeleteColumn(0);
  m_images.Create(cellWidth, cellHeight, ILC_COLORDDB, tilepicker::kCells, 1);
  const auto* numbering = GetDlgItemAs<CButton>(id::kNumberTiles);
  const bool numbered = numbering != nullptr && numbering->GetCheck() == BST_CHECKED;
  for (const QPixmap& cell : tilepicker::CutCells(*picture, numbered)) m_images.Add(cell);
  m_picker->SetImageList(&m_images, LVSIL_SMALL);
  CString heading;
  heading.Format("%i", GetPagePos());
  m_picker->InsertColumn(0, heading.GetString(), LVCFMT_CENTER, cellWidth);
  // Item i shows image i, so an item's index is also its cell number on the page, which is what
  // m_chosenTile holds.
  for (int i = 0; i < tilepicker::kCells; ++i) m_picker->InsertItem(i, "", i);
  m_picker->RedrawWindow();
}

int CLandEditBar::ChosenGlobalTile() const {
  if (m_chosenTile < 0 || m_chosenTile >= tilepicker::kCells) return -1;
  // Cell 5 on page 2 is global tile 2 * 64 + 5 = 133.
  return GetPagePos() * tilepicker::kCells + m_chosenTile;
}

void CLandEditBar::OnTextureSelChanged(int item) {
  // Only the picker's own 64 items name a tile.
  if (item < 0 || item >= tilepicker::kCells) return;
  // The tile is recorded before the edit text is set below, because the change notice for that
  // text stores its value under the tile chosen at that moment.
  m_chosenTile = item;
  const int global = ChosenGlobalTile();
  if (m_tileTypes) m_tileTypes->SetCurSel(global);
  CTerrain* terrain = m_host ? m_host->GetLoadedTerrain() : nullptr;
  if (terrain == nullptr || m_tileTypeEdit == nullptr) return;
  CString text;
  text.Format("%d", terrain->GetTileType(global));
  m_tileTypeEdit->SetWindowText(text.GetString());
}

void CLandEditBar::OnTileTypeChange() {
  CTerrain* terrain = m_host ? m_host->GetLoadedTerrain() : nullptr;
  if (terrain == nullptr || m_tileTypeEdit == nullptr) return;
  const int global = ChosenGlobalTile();
  // Only an entry the map's table holds is written: without a chosen tile, on a page beyond the
  // map's tiles or on a map without a table (where the edit echoes the lookup's -1) nothing is.
  if (global < 0 || !terrain->HasTileTypes() ||
      global >= static_cast<int>(terrain->GetHeader().tileCount))
    return;
  // The C library's decimal conversion of at most 15 characters: leading digits, 0 without any.
  const std::string text = m_tileTypeEdit->GetWindowText().substr(0, 15);
  // Each keystroke is stored: typing 12 writes type 1 and then 12, and clearing the field writes
  // 0.
  m_host->StoreTileType(global, win::ParseInt(text.c_str()));
}

void CLandEditBar::AddMaterialColour(float red, float green, float blue) {
  // Colours are kept in the order they are added, since the material slider's position indexes
  // this list directly. A part of 0.5 becomes 127.
  m_colours.push_back(RGB(win::UnitToByte(red), win::UnitToByte(green),
                          win::UnitToByte(blue)));
}

void CLandEditBar::SelectMaterialColour(int index) {
  if (m_colours.empty()) return;
  // Only the slider's range, which the loader sets from the same list, names a colour.
  if (index < 0 || index >= static_cast<int>(m_colours.size())) return;
  m_swatch = m_colours[static_cast<std::size_t>(index)];
  if (m_swatchStatic) {
    // RGB packs red in the lowest byte: 0x000080FF unpacks to red 255, green 128, blue 0.
    m_swatchStatic->SetBackgroundColor(
        QColor(m_swatch & 0xFF, (m_swatch >> 8) & 0xFF, (m_swatch >> 16) & 0xFF));
  }
  RedrawWindow();
}

void CLandEditBar::OnEditMaterialColour() {
  CTerrain* terrain = m_host ? m_host->GetLoadedTerrain() : nullptr;
  if (terrain == nullptr) return;
  // Slider position p stands for colour entry p but material p - 1, as entry 0 has no material
  // behind it. Position 3 edits material 2.
  const int p = GetMaterialPos();
  // Material p - 1 only when the map has it: a map without materials opens nothing.
  if (p <= 0 || p > terrain->GetMaterialCount()) return;
  // The colour list is filled separately from the map's materials, so its length needs its own
  // check before the write below.
  if (p >= static_cast<int>(m_colours.size())) return;
  const TerrainMaterial material = terrain->GetMaterial(p - 1);
  CDlgMaterialEdit dialog(this);
  dialog.SetColour(material.red, material.green, material.blue, material.alpha);
  // Cancel leaves both the colour list and the map's material unchanged.
  if (dialog.DoModal() != IDOK) return;
  m_colours[static_cast<std::size_t>(p)] = RGB(dialog.m_red, dialog.m_green, dialog.m_blue);
  constexpr float kByte = 0.003921569f;  // 1/255
  // The bytes return to the 0 to 1 scale: 128 becomes about 0.502. Alpha is stored too, although
  // the colour list does not keep it.
  m_host->StoreMaterial(p - 1, dialog.m_red * kByte, dialog.m_green * kByte, dialog.m_blue * kByte,
                        dialog.m_alpha * kByte);
  // The swatch is repainted from the list, so the new colour has to be in m_colours by now.
  SelectMaterialColour(p);
}

void CLandEditBar::SetTileTypeItems(const std::vector<CString>& items) {
  FillCombo(m_tileTypes, items);
}

void CLandEditBar::SetAnimatedRangeItems(const std::vector<CString>& items) {
  FillCombo(m_ranges, items);
}

void CLandEditBar::SetSoftSlider(int low, int high, int position) {
  SetSlider(id::kSoft, low, high, position);
}

void CLandEditBar::SetHardSlider(int low, int high, int position) {
  SetSlider(id::kHard, low, high, position);
}

void CLandEditBar::SetMaterialSlider(int low, int high, int position) {
  SetSlider(id::kMaterial, low, high, position);
}

void CLandEditBar::SetPageSliderPosition(int position) {
  // This moves the slider without loading a page, because the page handler answers only to a mouse
  // release.
  if (CSliderCtrl* slider = Slider(id::kPage)) slider->SetPos(position);
}

// The loader shows page 0 through here, so the picker's page is then 0.
void CLandEditBar::LoadTextureBitmap(const CString& path) {
  m_shownPage = 0;
  // GetString selects the const char* overload; passing path itself would call this function again
  // without end.
  LoadTextureBitmap(path.GetString());
}

void CLandEditBar::SetAmbientSliders(int position) {
  // The ambient sliders belong to the mob-editing bar, so the call has no effect until
  // SetMobEditBar has supplied it.
  if (m_mobBar) m_mobBar->SetAmbientSliders(position);
}
