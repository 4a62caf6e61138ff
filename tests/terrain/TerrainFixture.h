#pragma once
// A terrain on the recording device with a fake host and fake bars, and helpers that write maps
// built by the tests' own builder and load them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/RecordingDevice.h"
#include "platform/win/File.h"
#include "render/Camera.h"
#include "services/IndexesResource.h"
#include "services/MemResource.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBars.h"
#include "terrain/TerrainHost.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {

class FakeBars : public TerrainBars {
 public:
  float GetHeightCeiling() override { return ceiling; }
  void SetTileTypeItems(const std::vector<CString>& items) override {
    if (onFill) onFill();
    tileTypes = items;
  }
  void SetAnimatedRangeItems(const std::vector<CString>& items) override { ranges = items; }
  void SetSoftSlider(int, int high, int position) override { soft = {high, position}; }
  void SetHardSlider(int, int high, int position) override { hard = {high, position}; }
  void SetSoftPart(float value) override { softPart = value; }
  void SetHardPart(float value) override { hardPart = value; }
  void ShowParts() override {}
  void SetHeightCeiling(float value) override { ceiling = value; }
  void ClearMaterialColours() override { colours.clear(); }
  void SetMaterialSlider(int, int high, int position) override { material = {high, position}; }
  void AddMaterialColour(float r, float g, float b) override { colours.push_back({r, g, b}); }
  void SelectMaterialColour(int) override {}
  void SetPageSliderPosition(int) override {}
  void LoadTextureBitmap(const CString& path) override { bitmap = path.str(); }
  void SetAmbientSliders(int position) override { ambient = position; }

  float ceiling = 100.0f;
  std::vector<CString> tileTypes, ranges;
  std::pair<int, int> soft{}, hard{}, material{};
  float softPart = 0, hardPart = 0;
  std::vector<std::vector<float>> colours;
  std::string bitmap;
  int ambient = -1;
  // Run when a load starts to fill the bar, after its pages and sectors are made.
  std::function<void()> onFill;
};

class FakeHost : public TerrainHost {
 public:
  FakeHost() : recorder(std::make_shared<D3DRecorder>()) {
    device = CreateRecordingDevice(recorder);
    camera.SetProjection(0.785f, 4.0f / 3.0f, 1.0f, 5000.0f);
    LookAt(16, 16);
  }
  ~FakeHost() override { device->Release(); }

  // A camera high above (x, y) that sees a map of some 30 by 30 sectors around it.
  void LookAt(float x, float y) { camera.SetView(x, y - 60, 400, x, y, 0, 0, 0, 1); }

  IDirect3DDevice9* GetDevice() override { return device; }
  CMapCamera* GetCamera() override { return &camera; }
  CIndexesResource* GetTexturesArchive() override { return textures.get(); }
  BOOL IsDrawSwitchChecked(UINT id) override { return switches.count(id) ? switches[id] : TRUE; }
  CString GetGamePath() override { return CString(gamePath); }
  TerrainBars* GetBars() override { return &bars; }

  std::shared_ptr<D3DRecorder> recorder;
  IDirect3DDevice9* device = nullptr;
  CMapCamera camera;
  std::unique_ptr<CIndexesResource> textures;
  std::map<UINT, BOOL> switches;
  std::string gamePath = TempDir();
  FakeBars bars;
};

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override { Boxes().Clear(); }

  // Writes the bytes as a file in a fresh folder and loads it into a new terrain.
  BOOL LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "m1.mpr") {
    folder = TempDir();
    path = folder + "/" + name;
    WriteBytes(path, bytes);
    return LoadPath(path);
  }
  BOOL LoadPath(const std::string& file) {
    terrain = std::make_unique<CTerrain>(&host);
    CFile f;
    if (!f.Open(file.c_str(), CFile::modeRead | CFile::typeBinary)) return FALSE;
    return terrain->Load(&f);
  }
  // A textures archive holding the given members, opened as the host's.
  void SetTextures(const std::vector<ArchiveMember>& members) {
    const std::string file = TempDir() + "/textures.res";
    WriteBytes(file, BuildArchive(members));
    host.textures = std::make_unique<CIndexesResource>();
    ASSERT_TRUE(host.textures->Open(CString(file)));
  }
  std::vector<TerrainVertex> Vertices(int sector, int surface) {
    const TerrainVertex* v = terrain->LockSectorVB(sector, surface);
    std::vector<TerrainVertex> copy(v, v + kSectorVertices);
    terrain->UnlockSectorVB(sector, surface);
    return copy;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes().Boxes()) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }

  FakeHost host;
  std::unique_ptr<CTerrain> terrain;
  std::string folder, path;
};

// Every entry of an archive file by name, in table order, read with the in-memory reader.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ArchiveEntries(
    const std::string& file) {
  const std::vector<std::uint8_t> image = ReadBytes(file);
  CMemResource reader;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
  if (!reader.Open(image.data(), static_cast<DWORD>(image.size()), "archive")) return entries;
  for (BOOL more = reader.First(); more; more = reader.Next()) {
    char name[260];
    if (!reader.GetName(name, sizeof name)) continue;
    const ResourceEntry* entry = reader.FindEntry(name);
    const BYTE* data = reader.GetData(name);
    entries.emplace_back(name, std::vector<std::uint8_t>(data, data + entry->dataSize));
  }
  return entries;
}

// A one-page map of x by y flat land sectors with its page beside it.
inline std::vector<std::uint8_t> FlatMap(std::uint32_t x, std::uint32_t y, MapSpec spec = {}) {
  spec.sectorsX = x;
  spec.sectorsY = y;
  return MapArchive("m1", spec, std::vector<SectorSpec>(x * y));
}

}  // namespace lwtest

namespace lwtest {

// A terrain made new (flat, at height 0) whose heights the tests then set by hand.
class EditTest : public TerrainTest {
 protected:
  void Make(int x, int y) {
    terrain = std::make_unique<CTerrain>(&host);
    host.LookAt(16.0f * x, 16.0f * y);
    ASSERT_TRUE(terrain->CreateFlat("m", x, y));
  }
  void SetHeight(int sector, int column, int row, float z, int surface = LandSurface) {
    TerrainVertex* v = terrain->LockSectorVB(sector, surface);
    v[row * 33 + column].z = z;
    terrain->UnlockSectorVB(sector, surface);
  }
  float Height(int sector, int column, int row, int surface = LandSurface) {
    return Vertices(sector, surface)[static_cast<std::size_t>(row * 33 + column)].z;
  }
};

}  // namespace lwtest
