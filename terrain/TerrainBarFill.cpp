// Filling the land-editing bar from a loaded map, and the page bitmaps its tile picker shows.
#include <vector>

#include "platform/d3d/D3DX9.h"
#include "platform/win/Paths.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBars.h"
#include "terrain/TerrainHost.h"

// Fills the land-editing bar from the loaded map in one run: tile types, animated ranges, height
// limits, material colours and page bitmaps. The terrain's own data is formatted here and handed
// to the bar, which only receives finished values. Both host and bar must exist, or nothing is
// touched. Page bitmaps are written to disk before the last call, because that call loads the
// first of them back.
void CTerrain::FillLandEditBar() {
  TerrainHost* host = Host();
  TerrainBars* bars = Bars();
  if (host == nullptr || bars == nullptr) return;

  std::vector<CString> types;
  if (m_tileTypes) {
    types.reserve(m_header.tileCount);
    for (DWORD i = 0; i < m_header.tileCount; ++i) {
      CString item;
      item.Format("%u<%d", i, static_cast<int>(GetTileTypeEntry(i)));
      types.push_back(item);
    }
  }
  bars->SetTileTypeItems(types);

  std::vector<CString> ranges;
  for (int i = 0; i < GetRangeCount(); ++i) {
    const AnimatedTileRange range = GetRange(i);
    const int first = static_cast<int>(range & 0xFFFF);
    // The count sits in the high 16 bits, the first tile in the low 16: 0x00040010 gives first 16
    // and count 4, shown as "16->19=4".
    const int count = static_cast<int>(range >> 16);
    CString item;
    item.Format("%i->%i=%i", first, first + count - 1, count);
    ranges.push_back(item);
  }
  bars->SetAnimatedRangeItems(ranges);

  bars->SetSoftSlider(0, 10, 10);
  bars->SetSoftPart(1.0f);
  const float maxHeight = m_header.maxHeight;
  // Casting a float beyond int's range is undefined, so such a ceiling, a negative one or NaN
  // gives the slider 0.
  const int hard = maxHeight >= 0.0f && maxHeight < 2147483647.0f ? static_cast<int>(maxHeight) : 0;
  bars->SetHardSlider(0, hard, hard);
  bars->SetHardPart(maxHeight);
  bars->ShowParts();
  bars->SetHeightCeiling(maxHeight);

  bars->ClearMaterialColours();
  bars->SetMaterialSlider(0, GetMaterialCount(), 0);
  // White takes index 0, so material i sits at index i + 1 and the slider runs up to the count
  // itself.
  bars->AddMaterialColour(1.0f, 1.0f, 1.0f);
  for (int i = 0; i < GetMaterialCount(); ++i) {
    const TerrainMaterial m = GetMaterial(i);
    bars->AddMaterialColour(m.red, m.green, m.blue);
  }
  bars->SelectMaterialColour(0);

  const CString folder = host->GetGamePath() + "\\bmptextures";
  CreateDirectoryA(folder, nullptr);
  for (int p = 0; p < GetPageCount(); ++p) {
    CString file;
    // Page 7 becomes "007"; the load at the end relies on this padding for "000".
    file.Format("%s\\%s%3.3i.bmp", folder.GetString(), m_mapName.GetString(), p);
    // A bitmap already there is never replaced.
    if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES) continue;
    D3DXSaveTextureToFileA(file, D3DXIFF_BMP, m_pages[static_cast<std::size_t>(p)], nullptr);
  }
  bars->SetPageSliderPosition(0);
  bars->LoadTextureBitmap(folder + "\\" + m_mapName + "000.bmp");
}
