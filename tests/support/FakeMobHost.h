#pragma once
// A host for the object set in tests: no device unless one is given, archives and ground heights
// as the test sets them, all draw switches checked, and a log of every call the object set makes
// to the bars.
#include <string>
#include <vector>

#include "mob/MobHost.h"
#include "render/TerrainHeights.h"

namespace lwtest {

// Ground of one height everywhere, or of height x + y when sloped.
class FlatGround : public TerrainHeights {
 public:
  explicit FlatGround(float height = 0.0f, bool sloped = false)
      : m_height(height), m_sloped(sloped) {}
  float GetHeightAt(float x, float y) override { return m_sloped ? x + y : m_height; }

 private:
  float m_height;
  bool m_sloped;
};

class FakeMobHost : public MobHost {
 public:
  IDirect3DDevice9* GetDevice() override { return device; }
  CMapCamera* GetCamera() override { return camera; }
  CIndexesResource* GetFiguresArchive() override { return figures; }
  CIndexesResource* GetTexturesArchive() override { return textures; }
  CIndexesResource* GetRedressArchive() override { return redress; }
  TerrainHeights* GetGroundHeights() override { return ground; }
  BOOL IsDrawSwitchChecked(UINT commandId) override {
    for (UINT off : switchesOff)
      if (off == commandId) return FALSE;
    return TRUE;
  }
  int GetPatrolSlot() override { return slot; }
  void ShowPatrol(MobUnit& unit) override { shownPatrols.push_back(&unit); }
  void SetLookTimeText(const CString& text) override { lookTimeTexts.push_back(text.str()); }
  void FillObjectTree(Mob& mob) override {
    calls.push_back("Fill");
    filledWith = &mob;
  }
  void ClearObjectTree() override { calls.push_back("Clear"); }
  void AddTreeObject(ObjectEntry* entry) override { Log("AddObject", entry); }
  void SortTreeCategories() override { calls.push_back("SortCategories"); }
  void SelectTreeObject(ObjectEntry* entry) override { Log("SelectObject", entry); }
  void RemoveTreeObject(ObjectEntry* entry) override { Log("RemoveObject", entry); }
  void ShowObjectProperties(ObjectEntry* entry) override { Log("ShowProperties", entry); }

  IDirect3DDevice9* device = nullptr;
  CMapCamera* camera = nullptr;
  CIndexesResource* figures = nullptr;
  CIndexesResource* textures = nullptr;
  CIndexesResource* redress = nullptr;
  TerrainHeights* ground = nullptr;
  std::vector<UINT> switchesOff;
  int slot = 0;

  // The tree calls in order ("AddObject", "SortCategories", ...), with the entries they named.
  std::vector<std::string> calls;
  std::vector<ObjectEntry*> entries;
  Mob* filledWith = nullptr;
  std::vector<MobUnit*> shownPatrols;
  std::vector<std::string> lookTimeTexts;

 private:
  void Log(const char* call, ObjectEntry* entry) {
    calls.push_back(call);
    entries.push_back(entry);
  }
};

}  // namespace lwtest
