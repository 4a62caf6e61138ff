#pragma once
// The mode bar and the two editing bars built from their templates on a parent widget, joined
// as the frame joins them, with a fake host for the open map; and a terrain host whose bars are
// the real land-editing bar, so that loading a map fills it.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d/RecordingDevice.h"
#include "platform/ui/Styles.h"
#include "platform/win/File.h"
#include "render/Camera.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainHost.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "ui/EditBars.h"
#include "ui/EditBarsHost.h"
#include "ui/LandEditBar.h"
#include "ui/MobEditBar.h"
#include "ui/ModeBar.h"

namespace lwtest {

class FakeEditHost : public EditBarsHost {
 public:
  CTerrain* GetLoadedTerrain() override { return terrain; }
  Mob* GetMob() const override { return mob; }
  IDirect3DDevice9* GetDevice() override { return device; }
  CString GetGamePath() override { return CString(gamePath); }
  void RenderView() override { ++frames; }
  void StoreTileType(int index, int type) override { storedTypes.emplace_back(index, type); }
  void StoreMaterial(int material, float r, float g, float b, float a) override {
    storedMaterials.push_back({float(material), r, g, b, a});
  }

  CTerrain* terrain = nullptr;
  Mob* mob = nullptr;
  IDirect3DDevice9* device = nullptr;
  std::string gamePath;
  int frames = 0;
  std::vector<std::pair<int, int>> storedTypes;
  std::vector<std::vector<float>> storedMaterials;  // index, red, green, blue, alpha
};

// The terrain's side: a recording device, a camera, the game folder and the real bars.
class BarsTerrainHost : public TerrainHost {
 public:
  explicit BarsTerrainHost(TerrainBars* bars) : m_bars(bars) {
    device = CreateRecordingDevice(std::make_shared<D3DRecorder>());
    camera.SetProjection(0.785f, 4.0f / 3.0f, 1.0f, 5000.0f);
    camera.SetView(16, -44, 400, 16, 16, 0, 0, 0, 1);
  }
  ~BarsTerrainHost() override { device->Release(); }
  IDirect3DDevice9* GetDevice() override { return device; }
  CMapCamera* GetCamera() override { return &camera; }
  CIndexesResource* GetTexturesArchive() override { return nullptr; }
  BOOL IsDrawSwitchChecked(UINT) override { return TRUE; }
  CString GetGamePath() override { return CString(gamePath); }
  TerrainBars* GetBars() override { return m_bars; }

  IDirect3DDevice9* device = nullptr;
  CMapCamera camera;
  std::string gamePath;

 private:
  TerrainBars* m_bars;
};

// The three bars as the frame makes them: the mode bar on "Mob", the land-editing bar hidden.
struct BarSet {
  BarSet() {
    host.gamePath = terrainHost.gamePath = TempDir();
    created = mode.Create(&parent, CModeBar::kTemplate, CBRS_TOOLTIPS, CModeBar::kTemplate) &&
              mob.Create(&parent, CMobEditBar::kTemplate, CBRS_TOOLTIPS, CMobEditBar::kTemplate) &&
              land.Create(&parent, CLandEditBar::kTemplate, CBRS_TOOLTIPS, CLandEditBar::kTemplate);
    ConnectEditBars(mode, mob, land, &host);
    land.ShowWindow(SW_HIDE);
  }

  QWidget parent;
  FakeEditHost host;
  CModeBar mode;
  CMobEditBar mob;
  CLandEditBar land;
  BarsTerrainHost terrainHost{&land};
  bool created = false;
};

class BarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Boxes().Clear();
    ASSERT_TRUE(set.created);
  }

  // Writes a map of one flat sector with its pages beside it and loads it, which fills the bar.
  void LoadMap(const std::string& name, MapSpec spec) {
    const std::string folder = TempDir();
    for (std::uint32_t p = 0; p < spec.pageCount; ++p)
      WriteBytes(folder + "/" + PageName(name, static_cast<int>(p)), MmpPage(64, 0xFF808080));
    const std::string file = folder + "/" + name + ".mpr";
    WriteBytes(file, MapArchive(name, spec, std::vector<SectorSpec>(1)));
    host.terrain = nullptr;  // as the document: the terrain being read is not loaded yet
    terrain = std::make_unique<CTerrain>(&set.terrainHost);
    CFile f;
    ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead | CFile::typeBinary));
    ASSERT_TRUE(terrain->Load(&f)) << (Boxes().Boxes().empty() ? "" : Boxes().Boxes().back().text);
    host.terrain = terrain.get();
  }

  BarSet set;
  FakeEditHost& host = set.host;
  CModeBar& mode = set.mode;
  CMobEditBar& mob = set.mob;
  CLandEditBar& land = set.land;
  std::unique_ptr<CTerrain> terrain;
};

}  // namespace lwtest
