#pragma once
// The queries and fills that the terrain makes on the land-editing bar and the mob-editing bar.
// The bars implement it; tests fake it. Nothing here raises a control notification.
#include <vector>

#include "platform/win/CString.h"
#include "platform/win/Types.h"

class TerrainBars {
 public:
  virtual ~TerrainBars() = default;

  // The land-editing bar's height ceiling, read anew for every clamp.
  virtual float GetHeightCeiling() = 0;

  // Filling the land-editing bar from a loaded map.
  virtual void SetTileTypeItems(const std::vector<CString>& items) = 0;       // combo 1110
  virtual void SetAnimatedRangeItems(const std::vector<CString>& items) = 0;  // combo 1111
  virtual void SetSoftSlider(int low, int high, int position) = 0;            // slider 1152
  virtual void SetHardSlider(int low, int high, int position) = 0;            // slider 1115
  virtual void SetSoftPart(float value) = 0;
  virtual void SetHardPart(float value) = 0;
  virtual void ShowParts() = 0;  // UpdateData(FALSE): the two display edits
  virtual void SetHeightCeiling(float value) = 0;
  virtual void ClearMaterialColours() = 0;
  virtual void SetMaterialSlider(int low, int high, int position) = 0;  // slider 1113
  virtual void AddMaterialColour(float red, float green, float blue) = 0;
  virtual void SelectMaterialColour(int index) = 0;
  virtual void SetPageSliderPosition(int position) = 0;  // slider 1109
  virtual void LoadTextureBitmap(const CString& path) = 0;

  // The mob-editing bar's ambient sliders (1117, 1118, 1151, 1153), set without notification.
  virtual void SetAmbientSliders(int position) = 0;
};
