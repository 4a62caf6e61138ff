// Drawing the objects on the recording device: what each kind draws under each draw switch, the
// states, materials and light slots of the draws, culling, placement and the player labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "mob/MobObjects.h"
#include "terrain/MenuChecks.h"
#include "tests/mob/MobViewFixture.h"

namespace lwtest {
namespace {

using M = CMenuChecks;

// One row of the switch table: the switches turned off, the selected object and the logic slot go
// in, and what one frame must draw comes out. Figures are compared by object id, so an object that
// draws several parts still counts once, while sprites, labels and lines are compared as plain
// counts.
struct SwitchCase {
  const char* name;
  std::vector<UINT> off;
  std::uint32_t selected;  // 0: nothing selected
  // Zero-based index of the unit's logic record on show: in this level slot 0 gives the guard
  // circle and slot 1 the patrol route.
  int slot;
  std::set<std::uint32_t> figures;
  int sprites, labels, lines;
};

TEST_F(MobViewTest, EachKindDrawsWhatItsSwitchesAllow) {
  // Id 4 is absent because the trap draws no figure. Ids 6, 7 and 8 are the light, sound and
  // source markers, which follow the particle switches and stay when units or objects are switched
  // off.
  const std::set<std::uint32_t> all = {1, 2, 3, 5, 6, 7, 8};
  // Lines: the box of every part of a WorldObject kind (the trap has none), switches or not.
  const SwitchCase cases[] = {
      {"everything on: no trap, guard and alert circles, a label", {}, 0, 0, all, 2, 1, 4},
      {"units off: no unit, circle or label, boxes stay",
       {M::kDrawUnits},
       0,
       0,
       {1, 3, 5, 6, 7, 8},
       0,
       0,
       4},
      {"units off hides the selected unit too", {M::kDrawUnits}, 2, 0, {1, 3, 5, 6, 7, 8}, 0, 0, 4},
      {"objects off: levers and flames stay", {M::kDrawObjects}, 0, 0, {2, 3, 5, 6, 7, 8}, 2, 1, 4},
      {"radius off: the guard circle goes", {M::kDrawRadius}, 0, 0, all, 1, 1, 4},
      {"radius off: the selected unit keeps its circle", {M::kDrawRadius}, 2, 0, all, 2, 1, 4},
      {"alert off", {M::kDrawAlert}, 0, 0, all, 1, 1, 4},
      {"radius, points and alert off: no unit logic",
       {M::kDrawRadius, M::kDrawPoints, M::kDrawAlert},
       0,
       0,
       all,
       0,
       1,
       4},
      {"radius, points and alert off: the selected unit keeps its circle",
       {M::kDrawRadius, M::kDrawPoints, M::kDrawAlert},
       2,
       0,
       all,
       1,
       1,
       4},
      {"second slot: the patrol route", {}, 0, 1, all, 2, 1, 4},
      {"points off hides the route", {M::kDrawPoints}, 0, 1, all, 1, 1, 4},
      {"points off: the selected unit keeps its route", {M::kDrawPoints}, 2, 1, all, 2, 1, 4},
      {"player off", {M::kDrawPlayer}, 0, 0, all, 2, 0, 4},
      {"boxes off", {M::kDrawBBox}, 0, 0, all, 2, 1, 0},
      {"sources off", {M::kParticleSources}, 0, 0, {1, 2, 3, 5, 6, 7}, 2, 1, 4},
      {"lights off", {M::kParticleLight}, 0, 0, {1, 2, 3, 5, 7, 8}, 2, 1, 4},
      {"sounds off", {M::kParticleSound}, 0, 0, {1, 2, 3, 5, 6, 8}, 2, 1, 4},
  };
  // The level is loaded once and shared by the rows, so every row has to set the switches, the
  // slot and the selection anew; ClearSelection drops what the row before it selected.
  LoadLevel();
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.switchesOff = c.off;
    host.slot = c.slot;
    mob->ClearSelection();
    if (c.selected) {
      // The object's own flag and the set's selected object are set together. The rows with radius
      // or points off depend on this, because a selected unit keeps its circle or route although
      // the switch is off.
      World(c.selected).selected = 1;
      mob->SetSelectedObject(&World(c.selected));
    }
    const DrawSummary s = Summarise(Frame());
    EXPECT_EQ(s.figures, c.figures);
    // The unit gives up to two sprites, one for its guard circle or route and one for its alert
    // circle. With radius, points and alert all off none is left, and selecting unit 2 brings back
    // its guard circle but not the alert circle, which makes 1.
    EXPECT_EQ(s.sprites, c.sprites);
    EXPECT_EQ(s.labels, c.labels);
    // The four boxes belong to objects 1, 2, 3 and 5. Hiding the figures of units or objects
    // leaves the count at 4; the box switch takes it to 0.
    EXPECT_EQ(s.lines, c.lines);
  }
}

// Unselected objects are drawn opaque with an alpha test, the selected one blended at half alpha
// without the test. Object 3 is selected so that a single frame shows both sets of states.
TEST_F(MobViewTest, ObjectsDrawTexturedWithTheirMaterialAndAlphaStates) {
  LoadLevel();
  World(3).selected = 1;
  mob->SetSelectedObject(&World(3));
  const auto draws = Frame();
  IDirect3DTexture9* wood = mob->FindTexture("wood");
  // Without this check a missing texture would make the later comparison one of null with null.
  ASSERT_NE(wood, nullptr);
  int checked = 0;
  for (const D3DDrawRecord& d : draws) {
    // Ids from 6 up are markers, which have no texture and use blending throughout; their states
    // have a test of their own.
    if (!IsFigureDraw(d) || DrawnId(d) >= 6) continue;
    const bool selected = DrawnId(d) == 3;
    SCOPED_TRACE(DrawnId(d));
    const auto& r = d.state.render;
    EXPECT_EQ(r[D3DRS_ALPHABLENDENABLE], selected ? TRUE : FALSE);
    // The test has to be off for the selected object: its texture alpha is multiplied by a diffuse
    // alpha of 0.5, so the result is at most about 127 of 255 and would fail against the reference
    // 0x90, which is 144.
    EXPECT_EQ(r[D3DRS_ALPHATESTENABLE], selected ? FALSE : TRUE);
    EXPECT_EQ(r[D3DRS_ALPHAREF], 0x90u);
    EXPECT_EQ(r[D3DRS_ALPHAFUNC], DWORD(D3DCMP_GREATEREQUAL));
    const auto& stage = d.state.stage[0];
    EXPECT_EQ(stage[D3DTSS_COLOROP], DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(stage[D3DTSS_COLORARG1], DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(stage[D3DTSS_COLORARG2], DWORD(D3DTA_DIFFUSE));
    // Alpha is modulated like the colour. Taking it from the texture alone would lose the
    // material's 0.5 and the selected object would not look faded.
    EXPECT_EQ(stage[D3DTSS_ALPHAOP], DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(stage[D3DTSS_ALPHAARG1], DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(stage[D3DTSS_ALPHAARG2], DWORD(D3DTA_DIFFUSE));
    const D3DMATERIAL9& m = d.state.material;
    EXPECT_FLOAT_EQ(m.Diffuse.a, selected ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(m.Ambient.a, m.Diffuse.a);
    EXPECT_FLOAT_EQ(m.Specular.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Emissive.r, 0.0f);
    EXPECT_FLOAT_EQ(m.Power, 40.0f);
    EXPECT_EQ(d.state.textures[0], wood);
    EXPECT_EQ(d.primitiveCount, 2u);  // the quad figure
    ++checked;
  }
  // Keeps the loop from passing without having checked anything: ids 1, 2, 3 and 5 must each give
  // exactly one figure draw.
  EXPECT_EQ(checked, 4);  // object, unit, lever, flame
}

TEST_F(MobViewTest, TextureNamesEnteredInMixedCaseFindTheLoadedTexture) {
  LoadLevel();
  // The names are changed after loading, as an edit would do it, so the new names must take effect
  // at the next draw. A name without a texture must leave stage 0 empty and not keep the texture
  // of the object drawn before.
  World(1).texture1 = "WooD";
  World(3).texture1 = "missing";
  std::map<std::uint32_t, IDirect3DBaseTexture9*> textures;
  for (const D3DDrawRecord& d : Frame())
    if (IsFigureDraw(d)) textures[DrawnId(d)] = d.state.textures[0];
  EXPECT_EQ(textures[1], mob->FindTexture("wood"));
  EXPECT_EQ(textures[3], nullptr);
}

TEST_F(MobViewTest, MarkersTakeTheirColoursAndEachDrawnLightTakesTheNextSlot) {
  MobFileSpec spec = ViewLevel();
  LightSpec second;
  // A second light with a higher id than the level's light 6, so that it is drawn later and has to
  // take slot 2.
  second.id = 9;
  second.position = Spot(9);
  second.colour[0] = 1;
  spec.blocks.push_back(ObjectBlock(second));
  LoadLevel(spec);
  MobSound* sound = mob->GetEntry(7)->AsSound();
  sound->selected = 1;
  mob->SetSelectedSound(sound);

  // Each record carries the device state as it was at its draw. Keeping the records by id lets the
  // lights seen by marker 6 be compared with those seen by marker 9.
  std::map<std::uint32_t, D3DDrawRecord> markers;
  for (const D3DDrawRecord& d : Frame())
    if (IsFigureDraw(d) && DrawnId(d) >= 6) markers[DrawnId(d)] = d;
  ASSERT_EQ(markers.size(), 4u);
  const auto colour = [](const D3DDrawRecord& d) {
    const D3DCOLORVALUE& c = d.state.material.Diffuse;
    return std::vector<float>{c.r, c.g, c.b, c.a};
  };
  // The light's marker takes the light's own colour with alpha 0.7. The selected sound is blue at
  // 0.3, and the source is red at 0.7.
  EXPECT_EQ(colour(markers[6]), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.7f}));
  EXPECT_EQ(colour(markers[7]), (std::vector<float>{0, 0, 1, 0.3f}));  // selected
  EXPECT_EQ(colour(markers[8]), (std::vector<float>{1, 0, 0, 0.7f}));
  for (const auto& [id, d] : markers) {
    SCOPED_TRACE(id);
    EXPECT_EQ(d.state.render[D3DRS_ALPHABLENDENABLE], TRUE);
    EXPECT_EQ(d.state.render[D3DRS_ALPHATESTENABLE], FALSE);
    EXPECT_EQ(d.state.textures[0], nullptr);
    // A pure translation to the marker's position.
    EXPECT_FLOAT_EQ(d.state.world._43, Spot(id).z);
    EXPECT_FLOAT_EQ(d.state.world._11, 1.0f);
  }
  // The first light is in slot 1 when its marker draws, the second in slot 2.
  const auto& lights6 = markers[6].state.lights;
  // Checked first because at() throws for a slot that was not recorded.
  ASSERT_TRUE(lights6.count(1));
  EXPECT_TRUE(lights6.at(1).enabled);
  EXPECT_EQ(lights6.at(1).light.Type, D3DLIGHT_POINT);
  EXPECT_FLOAT_EQ(lights6.at(1).light.Range, 12.0f);
  EXPECT_FLOAT_EQ(lights6.at(1).light.Diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(lights6.at(1).light.Attenuation0, 0.0f);
  // The second light must not be on yet. A slot that was never set and one that is set but
  // switched off both count as dark.
  EXPECT_FALSE(lights6.count(2) && lights6.at(2).enabled);
  EXPECT_TRUE(markers[9].state.lights.at(2).enabled);
  EXPECT_FLOAT_EQ(markers[9].state.lights.at(2).light.Position.x, Spot(9).x);

  // With the light switch off the next pass switches the slots off and lights nothing.
  host.switchesOff = {CMenuChecks::kParticleLight};
  // Light states stay on the device from one frame to the next, so a pass that merely set no
  // lights would leave slots 1 and 2 burning from the frame before.
  const auto next = Frame();
  // back() on an empty list is undefined, so the frame must have drawn something.
  ASSERT_FALSE(next.empty());
  for (DWORD slot = 1; slot <= 7; ++slot) {
    const auto& lights = next.back().state.lights;
    EXPECT_FALSE(lights.count(slot) && lights.at(slot).enabled) << slot;
  }
}

// Nine lights compete for slots 1 to 7. The first seven are set and enabled; the other two still
// draw their markers but must not reach slot 8 or take over a used slot.
TEST_F(MobViewTest, MoreLightsThanSlotsLightSevenAndDrawEveryMarker) {
  MobFileSpec spec;
  for (std::uint32_t i = 0; i < 9; ++i) {
    LightSpec light;
    light.id = 20 + i;
    light.position = {float(i), 0, 0};
    spec.blocks.push_back(ObjectBlock(light));
  }
  LoadLevel(spec);
  const auto draws = Frame();
  EXPECT_EQ(std::count_if(draws.begin(), draws.end(), IsFigureDraw), 9);
  EXPECT_EQ(recorder->Count("SetLight"), 7);
  // The state at the last draw shows all the slots the pass has filled.
  const auto& last = draws.back().state.lights;
  for (DWORD slot = 1; slot <= 7; ++slot) EXPECT_TRUE(last.at(slot).enabled) << slot;
  EXPECT_FALSE(last.count(8) && last.at(8).enabled);
}

TEST_F(MobViewTest, ObjectsOutsideTheFrustumAreSkippedUnlessSelectedAndKeepTheirBoxes) {
  LoadLevel();
  LookAt(1000, 1000, 60);  // nothing of the level in view
  // Selection overrides culling, so the flame is drawn although it is as far out of view as
  // objects 1, 2 and 3.
  World(5).selected = 1;
  mob->SetSelectedObject(&World(5));
  const DrawSummary s = Summarise(Frame());
  // The selected flame and the three markers (never culled) are drawn; every box is drawn.
  EXPECT_EQ(s.figures, (std::set<std::uint32_t>{5, 6, 7, 8}));
  EXPECT_EQ(s.lines, 4);
  // The label goes with the unit's figure: unit 2 is culled and loses it, although its box is
  // still drawn.
  EXPECT_EQ(s.labels, 0);
}

TEST_F(MobViewTest, PartsStandRaisedByGroundAndLegHeightAndTurnTheirOffsets) {
  // Part "bd" has the offset (2, 0, 0); a quarter turn about z turns it to (0, 2, 0).
  PartData body{"bd"};
  body.offset = SameVariants({2, 0, 0});
  // Archives and ground are set up before LoadLevel because the object's leg height and ground
  // height are already fixed when loading returns.
  UseLevelArchives({body});
  ground = FlatGround(3.0f);
  MobFileSpec spec;
  UnitSpec unit;
  unit.world.id = 2;
  unit.world.position = {20, 20, 0.5f};
  // The rotation is a quaternion in the order x, y, z, w. A turn by 90 degrees about z has z = sin
  // 45 and w = cos 45, both the square root of 0.5.
  const float h = std::sqrt(0.5f);
  unit.world.rotation[2] = h;
  unit.world.rotation[3] = h;
  spec.blocks.push_back(ObjectBlock(unit));
  LoadLevel(spec);
  const WorldObject& object = World(2);
  EXPECT_FLOAT_EQ(object.groundHeight, 3.0f);
  EXPECT_FLOAT_EQ(object.legHeight, 1.0f);  // the top of "bd"'s box
  const auto draws = Frame();
  const auto part = std::find_if(draws.begin(), draws.end(), IsFigureDraw);
  ASSERT_NE(part, draws.end());
  EXPECT_NEAR(part->state.world._41, 20.0f, 1e-5);
  // The offset is turned before it is added: (2, 0, 0) becomes (0, 2, 0), so x stays 20 and y
  // becomes 20 + 2 = 22. Added unturned it would give (22, 20).
  EXPECT_NEAR(part->state.world._42, 22.0f, 1e-5);
  // The object's own z, the ground and the legs add up to 4.5.
  EXPECT_NEAR(part->state.world._43, 0.5f + 3.0f + 1.0f, 1e-5);
  EXPECT_NEAR(part->state.world._12, 1.0f, 1e-5);  // x turned onto y
  // The label stands above the part's sphere: centre z 0 + radius 1 + 1.
  const auto label = std::find_if(draws.begin(), draws.end(), IsLabelDraw);
  ASSERT_NE(label, draws.end());
  EXPECT_NEAR(label->state.world._43, 0.5f + 3.0f + 1.0f + 0.0f + 1.0f + 1.0f, 1e-5);
  EXPECT_NEAR(label->state.world._41, 20.0f, 1e-5);
  EXPECT_NEAR(label->state.world._23, 1.0f, 1e-5);  // stands upright: y turned onto z
  // The world transform is the identity after the pass.
  D3DMATRIX world{};
  // Read back from the device itself, since a matrix left over from the last part or label would
  // displace whatever is drawn next without setting its own.
  device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_FLOAT_EQ(world._11, 1.0f);
  EXPECT_FLOAT_EQ(world._41, 0.0f);
}

// One row of the label table: the parts of the unit's model, its player and the diplomacy state
// give either no label or a label of one colour. The colour is not looked at when no label is
// expected.
struct LabelCase {
  const char* name;
  std::vector<std::string> parts;
  std::uint8_t player;
  int diplomacyState;  // -1: an empty diplomacy section; -2: a section too short for the entry
  bool drawn;
  std::vector<float> colour;
};

TEST_F(MobViewTest, PlayerLabelsFollowTheBodyPartAndTheDiplomacyRow) {
  const std::vector<float> red{1, 0, 0, 1}, green{0, 1, 0, 1}, yellow{1, 1, 0, 1},
      white{1, 1, 1, 1};
  const LabelCase cases[] = {
      {"no diplomacy: red", {"bd"}, 3, -1, true, red},
      {"state 1: green", {"bd"}, 3, 1, true, green},
      {"state 0: yellow", {"bd00"}, 3, 0, true, yellow},
      {"state 2: red", {"bd"}, 3, 2, true, red},
      {"an unknown state keeps the last colour", {"bd"}, 3, 7, true, white},
      {"an entry beyond a short section keeps the last colour", {"bd"}, 3, -2, true, white},
      {"no body part: no label", {"arm"}, 3, -1, false, {}},
      {"player 40: no label", {"bd"}, 40, -1, false, {}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PartData> parts;
    for (const std::string& p : c.parts) parts.push_back({p});
    // Lets go of the reader of the previous row's archive before the archives are made again for
    // this row's parts.
    figures.reset();
    UseLevelArchives(parts);
    MobFileSpec spec;
    if (c.diplomacyState >= 0) {
      std::array<std::uint32_t, 1024> table{};
      // The entry that decides the colour is found at the player's own number, so for player 3 it
      // is the fourth entry of the table.
      table[c.player] = std::uint32_t(c.diplomacyState);
      spec.diplomacy = DiplomacySection(table);
    }
    UnitSpec unit;
    unit.world.id = 2;
    unit.world.player = c.player;
    unit.world.position = Spot(2);
    spec.blocks.push_back(ObjectBlock(unit));
    LoadLevel(spec);
    if (c.diplomacyState == -1) mob->GetDiplomacySection().RemoveAll();
    // For player 3 this cuts the section to 16 + 4 * 3 = 28 bytes, too short to hold that player's
    // entry. It is cut after loading, so the draw has to check the size itself.
    if (c.diplomacyState == -2) mob->GetDiplomacySection().SetSize(16 + 4 * c.player);
    const auto draws = Frame();
    const auto label = std::find_if(draws.begin(), draws.end(), IsLabelDraw);
    // Stops here on a mismatch, so that the end iterator is not dereferenced below.
    ASSERT_EQ(label != draws.end(), c.drawn);
    if (!c.drawn) continue;
    const D3DCOLORVALUE& m = label->state.material.Diffuse;
    EXPECT_EQ((std::vector<float>{m.r, m.g, m.b, m.a}), c.colour);
  }
}

TEST_F(MobViewTest, TheLastBodyPartInTheArrayDecidesTheLabelHeight) {
  PartData low{"bd"};
  PartData high{"bd00"};
  high.figure = BuildFigure([] {
    FigureSpec s = QuadFigure();
    // Every variant of the centre is raised, so the expected height does not depend on which
    // variant the unit uses.
    for (auto& c : s.centre) c.z = 4;
    return s;
  }());
  UseLevelArchives({low, high});
  MobFileSpec spec;
  UnitSpec unit;
  unit.world.id = 2;
  unit.world.position = Spot(2);
  spec.blocks.push_back(ObjectBlock(unit));
  LoadLevel(spec);
  const float legs = World(2).legHeight;
  const auto draws = Frame();
  const auto label = std::find_if(draws.begin(), draws.end(), IsLabelDraw);
  ASSERT_NE(label, draws.end());
  // The sphere of "bd00" gives 4 + 1 + 1 above the legs. Had the first part decided, the label
  // would stand at legs + 2.
  EXPECT_NEAR(label->state.world._43, legs + 4.0f + 1.0f + 1.0f, 1e-5);
}

TEST_F(MobViewTest, UnitLogicCachesAreLaidOnceAndDrawnWithTheStunTexture) {
  LoadLevel();
  UnitLogic& logic = Unit().GetCurrentLogic(0);
  const auto first = Frame();
  // The first frame must have laid both caches before their vertices can be read.
  ASSERT_TRUE(logic.routeCache->IsValid());
  ASSERT_TRUE(logic.alertCache->IsValid());
  // 24 squares of 6 vertices each in the circles.
  EXPECT_EQ(logic.routeCache->GetVertices().size(), 24u * 6u);
  const auto sprite = std::find_if(first.begin(), first.end(), IsSpriteDraw);
  ASSERT_NE(sprite, first.end());
  EXPECT_EQ(sprite->state.textures[0], mob->FindTexture("stun"));
  EXPECT_EQ(sprite->state.render[D3DRS_FOGENABLE], FALSE);
  EXPECT_EQ(sprite->state.render[D3DRS_ALPHABLENDENABLE], TRUE);
  // The cached vertices are already in world coordinates, so no object translation may be applied
  // to them.
  EXPECT_FLOAT_EQ(sprite->state.world._41, 0.0f);
  // The guard circle lies around the guard position at radius 3; the alert circle at 5.
  const ColorVertex& v = logic.routeCache->GetVertices()[0];
  // The first vertex is a corner of a square, 0.25 to the left of its centre and 0.25 above it in
  // y. Undoing that gives the centre, which is what lies on the circle.
  EXPECT_NEAR(std::hypot(v.x + 0.25f - Spot(2).x, v.y - 0.25f - Spot(2).y), 3.0f, 1e-4);
  const ColorVertex& a = logic.alertCache->GetVertices()[0];
  EXPECT_NEAR(std::hypot(a.x + 0.25f - Spot(2).x, a.y - 0.25f - Spot(2).y), 5.0f, 1e-4);
  // A cache that stays valid is not laid again: moving the guard position shows nothing new.
  logic.guardPosition.x += 100;
  Frame();
  EXPECT_NEAR(logic.routeCache->GetVertices()[0].x, v.x, 1e-6);
}

// A marker's figure is read within its archive entry: counts that run past the entry leave the
// marker empty, even where the bytes after the entry would complete it.
TEST_F(MobViewTest, AMarkerFigureIsReadWithinItsEntry) {
  Bytes8 whole = BuildFigure(QuadFigure());
  // The last 8 bytes are copied before resize drops them. They become the next archive member, so
  // a read running past the cut figure would find just the bytes it lacks.
  const Bytes8 tail(whole.end() - 8, whole.end());
  whole.resize(whole.size() - 8);
  std::vector<ArchiveMember> members = ModelMembers("box", {{"bd", ""}}, {{"bd"}});
  members.push_back({"initqu52item.fig", whole});
  members.push_back({"initqu53item.fig", tail});
  UseFigures(members);
  MobFileSpec spec;
  LightSpec light;
  light.id = 6;
  light.position = Spot(6);
  spec.blocks.push_back(ObjectBlock(light));
  LoadLevel(spec);
  const MobLight& loaded = *mob->GetEntry(6)->AsLight();
  EXPECT_FALSE(loaded.marker->IsReady());
  const auto draws = Frame();
  EXPECT_EQ(std::count_if(draws.begin(), draws.end(), IsFigureDraw), 0);
  EXPECT_EQ(recorder->Count("SetLight"), 1);  // it still lights the scene
  char status[90] = {};
  // The ray goes straight down at the marker's place. With no figure there is nothing to hit, so
  // the pick must fail.
  EXPECT_FALSE(
      mob->PickObject(D3DXVECTOR3(60.5f, 20.5f, 50), D3DXVECTOR3(0, 0, -1), status, sizeof status));
}

}  // namespace
}  // namespace lwtest
