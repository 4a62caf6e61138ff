#pragma once
// The objects in the view: a level of one object of each kind loaded on a recording device, a
// camera over it, and the draws of a frame sorted into figures, marker sprites, labels and lines.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mob/Mob.h"
#include "platform/d3d/RecordingDevice.h"
#include "render/Camera.h"
#include "render/ColorVertex.h"
#include "render/Figure.h"
#include "tests/mob/MobFixture.h"
#include "tests/support/MapBuilder.h"

namespace lwtest {

// Where the level's objects stand: object i at (10 i, 20); markers one above the ground.
inline MobVec3 Spot(std::uint32_t id) { return {10.0f * float(id), 20.0f, id >= 6 ? 1.0f : 0.0f}; }

// One object of each kind, IDs 1 to 8: object, unit, lever, trap, flame, light, sound, particle
// source. The unit's first record guards its place (radius 3, alert 5), its second patrols two
// points; it plays for player 3.
inline MobFileSpec ViewLevel() {
  MobFileSpec spec;
  ObjectSpec object;
  object.world.id = 1;
  object.world.position = Spot(1);
  spec.blocks.push_back(ObjectBlock(object));
  UnitSpec unit;
  unit.world.id = 2;
  unit.world.position = Spot(2);
  unit.world.player = 3;
  unit.logics[0].type = 1;
  unit.logics[0].radius = 3;
  unit.logics[0].alertRadius = 5;
  unit.logics[1].type = 2;
  unit.logics[1].guardPosition = Spot(2);
  unit.logics[1].points = {{{22, 24, 0}, {{{22, 27, 0}, 4, 0, 0}}}, {{16, 24, 0}, {}}};
  spec.blocks.push_back(ObjectBlock(unit));
  LeverSpec lever;
  lever.world.id = 3;
  lever.world.position = Spot(3);
  spec.blocks.push_back(ObjectBlock(lever));
  TrapSpec trap;
  trap.world.id = 4;
  trap.world.position = Spot(4);
  spec.blocks.push_back(ObjectBlock(trap));
  FlameSpec flame;
  flame.world.id = 5;
  flame.world.position = Spot(5);
  spec.blocks.push_back(ObjectBlock(flame));
  LightSpec light;
  light.id = 6;
  light.position = Spot(6);
  light.colour[0] = 0.25f;
  light.colour[1] = 0.5f;
  light.colour[2] = 0.75f;
  light.size = 12;
  spec.blocks.push_back(ObjectBlock(light));
  SoundSpec sound;
  sound.id = 7;
  sound.position = Spot(7);
  spec.blocks.push_back(ObjectBlock(sound));
  ParticleSpec source;
  source.id = 8;
  source.position = Spot(8);
  spec.blocks.push_back(ObjectBlock(source));
  return spec;
}

class MobViewTest : public MobTest {
 protected:
  void SetUp() override {
    MobTest::SetUp();
    device = CreateRecordingDevice(recorder, 640, 480);
    host.device = device;
    camera.SetProjection(0.785f, 640.0f / 480.0f, 1.0f, 5000.0f);
    LookAt(45, 20, 120);
    host.camera = &camera;
    host.ground = &ground;
  }
  void TearDown() override {
    mob.reset();
    if (device) device->Release();
  }

  // The camera straight above (x, y - 1), looking down at (x, y).
  void LookAt(float x, float y, float height) {
    camera.SetView(x, y - 1, height, x, y, 0, 0, 0, 1);
    device->SetTransform(D3DTS_VIEW, &camera.GetViewMatrix());
    device->SetTransform(D3DTS_PROJECTION, &camera.GetProjectionMatrix());
  }

  // The figures archive: the model "box" of one part "bd" (the quad figure, box (0,0,0) to
  // (1,1,1)) and the three marker figures; the textures "wood" and "stun".
  void UseLevelArchives(const std::vector<PartData>& boxParts = {{"bd"}}) {
    Links table;
    for (const PartData& p : boxParts) table.push_back({p.name, ""});
    std::vector<ArchiveMember> members = ModelMembers("box", table, boxParts);
    for (const char* marker : {"initqu52item.fig", "initqu71item.fig", "ingm6arrow.fig"})
      members.push_back({marker, BuildFigure(QuadFigure())});
    UseFigures(members);
    UseTextures({{"wood.mmp", MmpPage(4, 0xFF8040C0)}, {"stun.mmp", MmpPage(4, 0xFFFFFFFF)}});
  }

  void LoadLevel(const MobFileSpec& spec = ViewLevel()) {
    if (!figures) UseLevelArchives();
    mob = std::make_unique<Mob>(&host);
    ASSERT_TRUE(Load(*mob, BuildMobFile(spec)));
    ASSERT_EQ(mob->GetObjectMap().size(), spec.blocks.size());
  }

  // Draws one frame of the objects and gives its draws.
  const std::vector<D3DDrawRecord>& Frame() {
    recorder->ClearLog();
    recorder->draws.clear();
    device->BeginScene();
    mob->Render();
    device->EndScene();
    return recorder->draws;
  }

  WorldObject& World(std::uint32_t id) { return *mob->GetEntry(id)->GetWorldObject(); }
  MobUnit& Unit() { return *mob->GetEntry(2)->AsUnit(); }

  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  IDirect3DDevice9* device = nullptr;
  CMapCamera camera;
  FlatGround ground;
  std::unique_ptr<Mob> mob;
};

// A frame's draws by what they show.
struct DrawSummary {
  std::set<std::uint32_t> figures;  // the IDs whose figure (part or marker) was drawn
  int sprites = 0;                  // marker sprite batches (circles, routes)
  int labels = 0;                   // player labels
  int lines = 0;                    // bounding boxes
};

inline bool IsFigureDraw(const D3DDrawRecord& d) { return d.fvf == kFigureVertexFvf; }
inline bool IsSpriteDraw(const D3DDrawRecord& d) {
  return d.fvf == kColorVertexFvf && d.type == D3DPT_TRIANGLELIST;
}
inline bool IsLineDraw(const D3DDrawRecord& d) { return d.type == D3DPT_LINELIST; }
inline bool IsLabelDraw(const D3DDrawRecord& d) { return d.call == "DrawIndexedPrimitive"; }

// The ID of the object a figure draw stands at (parts without offsets stand at the object).
inline std::uint32_t DrawnId(const D3DDrawRecord& d) {
  return std::uint32_t(std::lround(d.state.world._41 / 10.0f));
}

inline DrawSummary Summarise(const std::vector<D3DDrawRecord>& draws) {
  DrawSummary s;
  for (const D3DDrawRecord& d : draws) {
    if (IsFigureDraw(d)) s.figures.insert(DrawnId(d));
    if (IsSpriteDraw(d)) ++s.sprites;
    if (IsLineDraw(d)) ++s.lines;
    if (IsLabelDraw(d)) ++s.labels;
  }
  return s;
}

}  // namespace lwtest
