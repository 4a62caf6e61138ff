#pragma once
// The dialog bar of template 161, the land-editing bar: the map tools and their settings. The
// view reads its mode buttons and slider positions on every input event; the terrain reads its
// height ceiling for every clamp and fills it when a map is loaded (through TerrainBars). The
// tile picker shows the 64 tiles of one texture page, cut from the page's bitmap copy under the
// game folder's "\bmptextures".
#include <vector>

#include "platform/d3d/Gdi.h"
#include "platform/ui/DialogBar.h"
#include "platform/ui/ImageList.h"
#include "terrain/TerrainBars.h"

class CButton;
class CComboBox;
class CEdit;
class CListCtrl;
class CMobEditBar;
class CSliderCtrl;
class CStatic;
class EditBarsHost;

class CLandEditBar : public CDialogBar, public TerrainBars {
 public:
  static constexpr UINT kTemplate = 161;

  CLandEditBar();
  ~CLandEditBar() override;

  // Borrowed; set once after the bars exist. The mob-editing bar takes the ambient fill.
  void SetHost(EditBarsHost* host) { m_host = host; }
  void SetMobEditBar(CMobEditBar* bar) { m_mobBar = bar; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The LandEditMode of the checked surface button: Land, else Water, else None.
  int GetSurface() const;
  // The LandEditMode of the first checked tool button (Camera and Sector select first); None
  // when none is checked.
  int GetTool() const;
  // Unchecks every mode button but Cell edit and Vertex move.
  void ResetButtons();
  // A check set by the program: no click, no dialog-group rule.
  void CheckButton(int id);

  int GetStepPos() const;      // slider 1294, 1 to 10
  int GetBrushPos() const;     // slider 1112, 0 to 4
  int GetPagePos() const;      // slider 1109, 0 to 7
  int GetRadiusPos() const;    // slider 1353, 0 to 10
  int GetMaterialPos() const;  // slider 1113, 0 to the map's material count
  int GetChosenTile() const { return m_chosenTile; }
  // Makes the tile the picker's hot item and the chosen tile.
  void SetChosenTile(int tile);
  float GetSoftPart() const { return m_softPart; }
  float GetHardPart() const { return m_hardPart; }
  int GetShownPage() const { return m_shownPage; }
  const std::vector<COLORREF>& GetMaterialColours() const { return m_colours; }
  COLORREF GetSwatchColour() const { return m_swatch; }
  const CImageList& GetTileImages() const { return m_images; }

  // Shows a page in the picker, unless it shows it already and force is not set; only with a
  // map that loaded or was made new.
  void LoadTexturePage(int page, BOOL force);
  // Fills the picker from a bitmap file named the Windows way; a file that cannot be read
  // shows "Texture not found: <path>" and leaves the picker as it was.
  void LoadTextureBitmap(const char* path);
  void AddMaterialColour(float red, float green, float blue) override;
  void SelectMaterialColour(int index) override;

  // Handlers, by control.
  void OnModeButton(int id);
  void OnHeightSoft();
  void OnHeightHard();
  void OnVertexRadius();
  void OnTexturePage();
  void OnNumberTiles();
  void OnMaterialSlider();
  void OnTextureSelChanged(int item);
  void OnTileTypeChange();
  void OnEditMaterialColour();

  // TerrainBars.
  float GetHeightCeiling() override { return m_ceiling; }
  void SetTileTypeItems(const std::vector<CString>& items) override;
  void SetAnimatedRangeItems(const std::vector<CString>& items) override;
  void SetSoftSlider(int low, int high, int position) override;
  void SetHardSlider(int low, int high, int position) override;
  void SetSoftPart(float value) override { m_softPart = value; }
  void SetHardPart(float value) override { m_hardPart = value; }
  void ShowParts() override { UpdateData(FALSE); }
  void SetHeightCeiling(float value) override { m_ceiling = value; }
  void ClearMaterialColours() override { m_colours.clear(); }
  void SetMaterialSlider(int low, int high, int position) override;
  void SetPageSliderPosition(int position) override;
  void LoadTextureBitmap(const CString& path) override;
  void SetAmbientSliders(int position) override;

 private:
  BOOL IsChecked(int id) const;
  CSliderCtrl* Slider(int id) const;
  void SetSlider(int id, int low, int high, int position);
  static int PositionOf(const CSliderCtrl* slider);
  // The global tile index of the chosen tile on the page slider's page, or -1 when no tile is
  // chosen.
  int ChosenGlobalTile() const;

  EditBarsHost* m_host = nullptr;
  CMobEditBar* m_mobBar = nullptr;
  CListCtrl* m_picker = nullptr;
  CImageList m_images;
  CComboBox* m_tileTypes = nullptr;
  CComboBox* m_ranges = nullptr;
  CStatic* m_swatchStatic = nullptr;
  CEdit* m_tileTypeEdit = nullptr;
  int m_chosenTile = -1;
  float m_ceiling = 0.0f;
  COLORREF m_swatch = RGB(255, 255, 255);
  std::vector<COLORREF> m_colours;
  float m_softPart = 0.0f;
  float m_hardPart = 0.0f;
  int m_shownPage = -1;
};
