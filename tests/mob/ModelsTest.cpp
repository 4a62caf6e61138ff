// Models, figures and textures of objects: the caches, building and linking parts, leg height,
// and objects whose model cannot be had.
#include <gtest/gtest.h>

#include "mob/Mob.h"
#include "platform/d3d/RecordingDevice.h"
#include "tests/mob/MobFixture.h"
#include "tests/support/MmpBuilder.h"

namespace {

using lwtest::Bytes8;
using lwtest::PartData;

class Models : public lwtest::MobTest {
 protected:
  // One object of a model, with a bone list, loaded from a file.
  const WorldObject& LoadOne(Mob& mob, const std::string& model,
                             const std::vector<std::string>& bones, bool unit = false) {
    lwtest::MobFileSpec spec;
    if (unit) {
      lwtest::UnitSpec u;
      u.world.model = model;
      u.world.bones = bones;
      spec.blocks = {lwtest::ObjectBlock(u)};
    } else {
      lwtest::ObjectSpec o;
      o.world.model = model;
      o.world.bones = bones;
      spec.blocks = {lwtest::ObjectBlock(o)};
    }
    EXPECT_TRUE(Load(mob, lwtest::BuildMobFile(spec)));
    return *mob.GetEntry(1)->GetWorldObject();
  }
  // A 4 x 4 texture page of 32-bit pixels with alpha.
  static Bytes8 TexturePage(const Bytes8& pixels) {
    lwtest::MmpSpec page;
    page.alpha = 0xFF000000;
    page.red = 0x00FF0000;
    page.green = 0x0000FF00;
    page.blue = 0x000000FF;
    return lwtest::BuildMmp(page, pixels);
  }
  static std::vector<std::string> Names(const WorldObject& world) {
    std::vector<std::string> names;
    for (const auto& part : world.parts) names.push_back(part->GetPartName());
    return names;
  }
};

TEST_F(Models, PartsFollowTheBoneListOrThePartTable) {
  const Bytes8 figure = lwtest::BuildFigure(lwtest::QuadFigure());
  const Bytes8 cut(figure.begin(), figure.end() - 1);  // counts that run past the entry
  UseFigures(lwtest::ModelMembers("knight", {{"bd", ""}, {"hr", "bd"}, {"ll1", "bd"}},
                                  {{"bd"}, {"hr"}, {"ll1"}, {"arm"}, {"cut", cut}}));
  Mob mob(&host);
  EXPECT_EQ(Names(LoadOne(mob, "knight", {})), (std::vector<std::string>{"bd", "hr", "ll1"}));
  // The list's order; "hr" skipped; a name the model lacks skipped; a figure cut short gives an
  // empty part; lookups ignore case while the part keeps the list's spelling.
  const WorldObject& listed = LoadOne(mob, "KNIGHT", {"arm", "hr", "nothing", "cut", "LL1"});
  EXPECT_EQ(Names(listed), (std::vector<std::string>{"arm", "cut", "LL1"}));
  EXPECT_TRUE(listed.parts[0]->IsReady());
  EXPECT_FALSE(listed.parts[1]->IsReady());
  EXPECT_TRUE(listed.parts[1]->GetRenderVertices().empty());
  EXPECT_EQ(mob.GetModels().size(), 1u);  // loaded once, whatever the case asked
  EXPECT_EQ(mob.FindModel("Knight"), mob.GetModels()[0].get());
  EXPECT_EQ(mob.FindModel("other"), nullptr);
}

TEST_F(Models, OffsetsAddUpThroughThePartTable) {
  const lwtest::Links chain = {{"a", ""}, {"b", "a"}, {"c", "b"}, {"d", "nobody"}};
  std::vector<lwtest::ArchiveMember> members = lwtest::ModelMembers(
      "m", chain,
      {{"a", lwtest::BuildFigure(lwtest::QuadFigure()), lwtest::SameVariants({1, 0, 0})},
       {"b", lwtest::BuildFigure(lwtest::QuadFigure()), lwtest::SameVariants({0, 2, 0})},
       {"c", lwtest::BuildFigure(lwtest::QuadFigure()), lwtest::SameVariants({0, 0, 4})},
       {"d", lwtest::BuildFigure(lwtest::QuadFigure()), lwtest::SameVariants({8, 0, 0})}});
  for (lwtest::ArchiveMember& member : lwtest::ModelMembers(
           "m2", {{"b", "a"}, {"b", "a"}, {"a", ""}},
           {{"a", lwtest::BuildFigure(lwtest::QuadFigure()), lwtest::SameVariants({1, 0, 0})},
            {"b", lwtest::BuildFigure(lwtest::QuadFigure()), lwtest::SameVariants({0, 2, 0})}}))
    members.push_back(std::move(member));
  UseFigures(members);
  Mob mob(&host);
  const WorldObject& forward = LoadOne(mob, "m", {"a", "b", "c", "d"});
  const D3DXVECTOR3 c = forward.GetPartOffset("c");
  EXPECT_EQ(c, D3DXVECTOR3(1, 2, 4));
  EXPECT_EQ(forward.GetPartOffset("d"), D3DXVECTOR3(8, 0, 0));
  EXPECT_EQ(forward.GetPartOffset("none"), D3DXVECTOR3(0, 0, 0));
  const WorldObject& backward = LoadOne(mob, "m", {"c", "b", "a"});
  EXPECT_EQ(backward.GetPartOffset("c"), D3DXVECTOR3(0, 2, 4));
  // Every equal row adds, and the parent is the first part of its name: each "b" gets the first
  // a's offset twice.
  const WorldObject& twice = LoadOne(mob, "m2", {"a", "b", "a", "b"});
  ASSERT_EQ(twice.parts.size(), 4u);
  EXPECT_EQ(twice.parts[1]->GetOffset(), D3DXVECTOR3(2, 2, 0));
  EXPECT_EQ(twice.parts[2]->GetOffset(), D3DXVECTOR3(1, 0, 0));
  EXPECT_EQ(twice.parts[3]->GetOffset(), D3DXVECTOR3(2, 2, 0));
}

TEST_F(Models, LegHeightOfUnits) {
  lwtest::FigureSpec tall = lwtest::QuadFigure();
  tall.boxMax = lwtest::SameVariants({1, 1, 2.5f});
  const Bytes8 tallFigure = lwtest::BuildFigure(tall);
  // A "FIG8" part without triangles is still built and counted.
  lwtest::FigureSpec empty = lwtest::QuadFigure();
  empty.indices = {0};
  empty.boxMax = lwtest::SameVariants({0, 0, 0.5f});
  // Tops of their own for the other two legs, so that each name's share shows.
  lwtest::FigureSpec quarter = lwtest::QuadFigure();
  quarter.boxMax = lwtest::SameVariants({1, 1, 0.25f});
  lwtest::FigureSpec eighth = lwtest::QuadFigure();
  eighth.boxMax = lwtest::SameVariants({1, 1, 0.125f});
  UseFigures(lwtest::ModelMembers("orc", {},
                                  {{"bd", tallFigure},
                                   {"ll1", lwtest::BuildFigure(empty)},
                                   {"ll2", lwtest::BuildFigure(quarter)},
                                   {"ll3", lwtest::BuildFigure(eighth)},
                                   {"bd02"},
                                   {"ll4", tallFigure},
                                   {"noofs", tallFigure, {}}}));
  Mob mob(&host);
  const std::vector<std::string> all = {"bd", "ll1", "ll2", "ll3", "bd02", "ll4", "noofs"};
  const WorldObject& unit = LoadOne(mob, "orc", all, true);
  EXPECT_EQ(Names(unit), all);
  EXPECT_FLOAT_EQ(unit.legHeight, 2.5f + 0.5f + 0.25f + 0.125f + 1.2f);
  EXPECT_EQ(unit.GetPartOffset("noofs"), D3DXVECTOR3(0, 0, 0));
  Mob other(&host);
  EXPECT_EQ(LoadOne(other, "orc", {"ll4"}, true).legHeight, 0.0f);
  EXPECT_EQ(LoadOne(other, "orc", {"bd"}, false).legHeight, 0.0f);  // units only
}

// Objects whose model is missing or broken stay in the set and are written back; each missing
// model is named once per load.
TEST_F(Models, ObjectsWithoutTheirModelAreKept) {
  std::vector<lwtest::ArchiveMember> members = lwtest::ModelMembers("good", {{"p", ""}}, {{"p"}});
  members.push_back({"nobon.mod", members[0].data});
  members.push_back({"nobon.bon", {1, 2, 3, 4}});  // not an archive
  const auto shortTable = lwtest::BuildArchive({{"shorttable", {5, 0, 0, 0}}});
  members.push_back({"shorttable.mod", shortTable});
  members.push_back({"shorttable.bon", members[1].data});
  members.push_back(
      {"notable.mod", lwtest::BuildArchive({{"p", lwtest::BuildFigure(lwtest::QuadFigure())}})});
  members.push_back({"notable.bon", members[1].data});
  UseFigures(members);

  lwtest::MobFileSpec spec;
  for (const char* model :
       {"missing", "nobon", "Missing", "shorttable", "good", "missing", "notable"}) {
    lwtest::ObjectSpec o;
    o.world.id = DWORD(spec.blocks.size() + 1);
    o.world.model = model;
    spec.blocks.push_back(lwtest::ObjectBlock(o));
  }
  lwtest::TrapSpec trap;  // traps never look for a model
  trap.world.id = 8;
  trap.world.model = "nothing";
  spec.blocks.push_back(lwtest::ObjectBlock(trap));
  const Bytes8 file = lwtest::BuildMobFile(spec);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Can't load model missing", "Can't load model nobon",
                                      "Can't load model shorttable", "Can't load model notable"}));
  EXPECT_EQ(mob.GetObjectMap().size(), 8u);
  EXPECT_TRUE(mob.GetEntry(1)->GetWorldObject()->parts.empty());
  EXPECT_EQ(mob.GetEntry(5)->GetWorldObject()->parts.size(), 1u);
  EXPECT_EQ(mob.GetModels().size(), 1u);

  // Written back as read (the mixed-case name lower-cased); a second load warns again.
  lwtest::ObjectSpec lower;
  lower.world.id = 3;
  lower.world.model = "missing";
  spec.blocks[2] = lwtest::ObjectBlock(lower);
  EXPECT_EQ(Saved(mob), lwtest::BuildMobFile(spec));
  lwtest::Boxes().Clear();
  ASSERT_TRUE(Load(mob, file));
  EXPECT_EQ(BoxTexts().size(), 4u);
}

// A texture page that does not convert, or whose image makes no texture, keeps its name with a
// null texture: the object draws without it, and later loads of the name do not try again.
TEST_F(Models, ATextureThatFailsKeepsANullEntry) {
  auto recorder = std::make_shared<D3DRecorder>();
  host.device = CreateRecordingDevice(recorder);
  const Bytes8 good = TexturePage(Bytes8(4 * 4 * 4, 0x80));
  const Bytes8 noPixels = TexturePage({});
  const Bytes8 shortHeader(good.begin(), good.begin() + 40);
  UseTextures({{"short.mmp", shortHeader}, {"nopixels.mmp", noPixels}});
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(lwtest::MobFileSpec())));
  for (const char* name : {"short", "nopixels"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(mob.LoadTexture(name));
    EXPECT_EQ(mob.FindTexture(name), nullptr);
  }
  EXPECT_TRUE(BoxTexts().empty());
  // The next object file, with archives in which both pages are good: still no texture.
  UseTextures({{"short.mmp", good}, {"nopixels.mmp", good}, {"fresh.mmp", good}});
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(lwtest::MobFileSpec())));
  for (const char* name : {"Short", "nopixels"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(mob.LoadTexture(name));
    EXPECT_EQ(mob.FindTexture(name), nullptr);
  }
  EXPECT_TRUE(mob.LoadTexture("fresh"));
  EXPECT_NE(mob.FindTexture("fresh"), nullptr);
  host.device->Release();
}

TEST_F(Models, TexturesAndMarkersComeFromTheArchives) {
  auto recorder = std::make_shared<D3DRecorder>();
  host.device = CreateRecordingDevice(recorder);
  const Bytes8 image = TexturePage(Bytes8(64, 0x80));
  UseTextures({{"stun.mmp", image}, {"wood.mmp", image}});
  UseFigures({{"initqu52item.fig", lwtest::BuildFigure(lwtest::QuadFigure(false))}});
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(lwtest::OneOfEachKind())));
  EXPECT_NE(mob.FindTexture("STUN"), nullptr);
  EXPECT_NE(mob.FindTexture("wood"), nullptr);
  EXPECT_FALSE(mob.LoadTexture("absent"));
  EXPECT_TRUE(mob.LoadTexture("Wood"));
  EXPECT_TRUE(mob.GetEntry(6)->AsLight()->marker->IsReady());
  EXPECT_FALSE(mob.GetEntry(7)->AsSound()->marker->IsReady());  // no sound marker figure
  mob.Clear();
  EXPECT_NE(mob.FindTexture("wood"), nullptr);  // caches outlive the object set
  host.device->Release();
}

}  // namespace
