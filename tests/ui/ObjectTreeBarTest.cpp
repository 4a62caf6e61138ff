// The object tree bar on the offscreen platform, driven by control id: the category roots and
// their order, selection, the camera, the property rows of every kind with their editing rules,
// and the bone list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "mob/MobObjects.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TreeCtrl.h"
#include "render/Camera.h"
#include "services/IndexesResource.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FakeMobHost.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "ui/ObjectTreeBar.h"
#include "ui/ObjectTreeHost.h"

namespace lwtest {
namespace {

// The document's side: a camera, a recording device, the archives, and the tree calls of the
// object set forwarded to the bar as the document forwards them.
class TreeHost : public FakeMobHost, public ObjectTreeHost {
 public:
  // The projection is a 4:3 view from 1 to 5000 units deep, and the eye starts 100 units up, so a
  // test can tell an aimed camera from an untouched one.
  TreeHost() {
    device = CreateRecordingDevice(std::make_shared<D3DRecorder>());
    view.SetProjection(0.785f, 4.0f / 3.0f, 1.0f, 5000.0f);
    view.SetView(0, 0, 100, 1, 1, 0, 0, 0, 1);
    camera = &view;
  }
  // Runs after the bar and the mob are gone, because the fixture declares both after the host.
  ~TreeHost() override { device->Release(); }
  IDirect3DDevice9* GetDevice() override { return device; }
  CMapCamera* GetCamera() override { return camera; }
  void RenderView() override { ++frames; }
  void FillObjectTree(Mob& mob) override { bar->Fill(&mob); }
  void ClearObjectTree() override { bar->Clear(); }
  void AddTreeObject(ObjectEntry* e) override { bar->AddObject(e); }
  void SortTreeCategories() override { bar->SortCategories(); }
  void SelectTreeObject(ObjectEntry* e) override { bar->SelectObject(e); }
  void RemoveTreeObject(ObjectEntry* e) override { bar->RemoveObject(e); }
  void ShowObjectProperties(ObjectEntry* e) override { bar->ShowProperties(e); }

  CMapCamera view;
  CIndexesResource figureArchive;
  // Null until SetUp points it at the fixture's bar. The forwarding calls above use it unchecked,
  // so it must be set before the mob makes its first tree call.
  CObjectTreeBar* bar = nullptr;
  int frames = 0;
};

// Builds a model archive from (part, parent) pairs: the member "knight" holds the table, then each
// part gets a member with the same quad figure. A table of bd, ll1 and hr gives four members.
std::vector<std::uint8_t> ModImage(const std::vector<std::pair<std::string, std::string>>& table) {
  std::vector<ArchiveMember> members{{"knight", BuildPartTable(table)}};
  for (const auto& [part, parent] : table) members.push_back({part, BuildFigure(QuadFigure())});
  return BuildArchive(members);
}

// The offsets that go with ModImage: one member per part and no table member. The parent is
// ignored, and every part gets the same variants, so only the names matter to the tests.
std::vector<std::uint8_t> BonImage(const std::vector<std::pair<std::string, std::string>>& table) {
  std::vector<ArchiveMember> members;
  for (const auto& [part, parent] : table)
    members.push_back({part, BuildOffsetVariants(SameVariants({1, 2, 3}))});
  return BuildArchive(members);
}

// Holds a bar wired to a host and a mob. Tests put objects straight into the mob's map with Add,
// call bar.Fill, and then act through Choose and Edit as a user would, so Fill has to come between
// Add and Choose.
class ObjectTreeBarTest : public testing::Test {
 protected:
  void SetUp() override {
    // The record of message boxes outlives a single test; without this, a count such as the one
    // expected after a refused player number would include boxes of earlier tests.
    Boxes().Clear();
    host.bar = &bar;
    ASSERT_TRUE(
        bar.Create(&parent, CObjectTreeBar::kTemplate, CBRS_TOOLTIPS, CObjectTreeBar::kTemplate));
    bar.SetHost(&host);
    tree = bar.GetDlgItemAs<CTreeCtrl>(CObjectTreeBar::kTreeId);
    properties = bar.GetDlgItemAs<CListCtrl>(CObjectTreeBar::kPropertyListId);
    bones = bar.GetDlgItemAs<CListCtrl>(CObjectTreeBar::kBoneListId);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use these three
    // pointers unchecked.
    ASSERT_TRUE(tree && properties && bones);
    // Focus needs a shown, active window.
    parent.show();
    QApplication::setActiveWindow(&parent);
  }

  // Puts a new object straight into the mob's map and returns it for further setup. The ID must be
  // unused: on a duplicate key emplace keeps the old entry, and the returned reference would point
  // to a destroyed object.
  template <class T>
  T& Add(DWORD kind, DWORD id, const char* name) {
    auto object = std::make_unique<T>();
    T& ref = *object;
    // Kinds with a world part keep ID and name there, while lights, sounds and particle sources
    // have their own fields. The choice is made at compile time because neither branch would
    // compile for the other kinds.
    if constexpr (requires { ref.world; }) {
      ref.world.id = id;
      ref.world.globalVariable = name;
    } else {
      ref.id = id;
      ref.name = name;
    }
    if constexpr (std::is_same_v<T, MobUnit>) ref.prototypeName = name;
    ObjectEntry entry;
    entry.kind = kind;
    entry.object = std::move(object);
    mob.GetObjectMap().emplace(id, std::move(entry));
    // The highest ID counts only numbers below the game's own range. In the ID test 7 and 120
    // raise it to 120 and 1500000000 leaves it there, which is why a typed 50 becomes 121.
    if (id < kFirstGameId && id > mob.GetHighestId()) mob.SetHighestId(id);
    return ref;
  }

  // Returns the item texts in sibling order, so comparing the result checks the sorting as well as
  // the content.
  std::vector<std::string> Children(HTREEITEM root) const {
    std::vector<std::string> out;
    for (HTREEITEM i = tree->GetChildItem(root); i; i = tree->GetNextSiblingItem(i))
      out.push_back(tree->GetItemText(i));
    return out;
  }

  // Selects the entry's item as a click in the tree does (the tree has the focus).
  void Choose(DWORD id) {
    tree->SetFocus();
    HTREEITEM item = bar.FindObject(mob.GetEntry(id));
    // The item exists only once the bar has been filled. The ASSERT leaves just this helper; the
    // calling test goes on.
    ASSERT_NE(item, nullptr);
    tree->SelectItem(item);
  }

  // Column 1 holds the label and column 0 the value, because a list control edits only an item's
  // first column in place. Returns the first match, or -1.
  int RowOf(const CListCtrl& list, const std::string& label) const {
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 1) == label) return i;
    return -1;
  }
  std::string Value(const std::string& label) const {
    const int row = RowOf(*properties, label);
    // A missing row gives a text of its own, so it cannot pass for a row whose value is empty.
    return row < 0 ? "<no row>" : properties->GetItemText(row, 0);
  }
  // Ends an edit of the row's value with this text, or with Esc when text is null.
  void Edit(const std::string& label, const char* text) {
    const int row = RowOf(*properties, label);
    ASSERT_GE(row, 0) << label;
    const std::string typed = text ? text : "";
    // Calls the end-of-edit handler directly, without opening an editor. A null pointer is a
    // cancelled edit, which differs from a pointer to an empty string.
    properties->OnEndEdit(row, text ? &typed : nullptr);
  }
  // Takes a row index instead of a label, since the bone list may show the same part name twice.
  void EditBone(int row, const char* text) {
    const std::string typed = text;
    bones->OnEndEdit(row, &typed);
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < properties->GetItemCount(); ++i)
      out.push_back(properties->GetItemText(i, 1));
    return out;
  }

  // Members are destroyed in reverse order: first the bar, then the mob, then the host both of
  // them point to, and last the parent window the bar was created in. Keep this order when adding
  // members.
  QWidget parent;
  TreeHost host;
  Mob mob{&host};
  CObjectTreeBar bar;
  CTreeCtrl* tree = nullptr;
  CListCtrl* properties = nullptr;
  CListCtrl* bones = nullptr;
};

TEST_F(ObjectTreeBarTest, FillsSixRootsAndSortsEachIgnoringCase) {
  // In byte order "B" (66) would come before "a" (97), so the expected order a, B holds only if
  // case is ignored. "Smoke" after "bell" and "lamp" shows the same under the root that lights,
  // sounds and particle sources share.
  Add<MobUnit>(kKindUnit, 1, "B");
  Add<MobUnit>(kKindUnit, 2, "a");
  Add<MobObject>(kKindObject, 3, "Z");
  Add<MobLight>(kKindLight, 4, "lamp");
  Add<MobSound>(kKindSound, 5, "bell");
  Add<MobParticleSource>(kKindParticleSource, 6, "Smoke");
  Add<MobLever>(kKindLever, 7, "gate");
  bar.Fill(&mob);
  std::vector<std::string> roots;
  for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) {
    roots.push_back(tree->GetItemText(r));
    EXPECT_EQ(tree->GetItemData(r), 0u);
  }
  EXPECT_EQ(roots, (std::vector<std::string>{"Units", "Objects", "Levers", "Traps", "Flames",
                                             "Particles"}));
  EXPECT_EQ(Children(bar.GetCategoryRoot(0)), (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(Children(bar.GetCategoryRoot(1)), (std::vector<std::string>{"Z"}));
  EXPECT_EQ(Children(bar.GetCategoryRoot(2)), (std::vector<std::string>{"gate"}));
  EXPECT_EQ(Children(bar.GetCategoryRoot(5)), (std::vector<std::string>{"bell", "lamp", "Smoke"}));

  bar.RemoveObject(mob.GetEntry(1));
  EXPECT_EQ(Children(bar.GetCategoryRoot(0)), (std::vector<std::string>{"a"}));
  // Clearing removes the six roots too, not just the objects under them, and the bar lets go of
  // its mob.
  bar.Clear();
  EXPECT_EQ(tree->GetCount(), 0u);
  EXPECT_EQ(bar.GetMob(), nullptr);
}

TEST_F(ObjectTreeBarTest, ChoosingInTheTreeSelectsAndAimsTheCameraAPickDoesNot) {
  MobLight& light = Add<MobLight>(kKindLight, 4, "lamp");
  light.position = {10, 20, 3};
  MobObject& crate = Add<MobObject>(kKindObject, 3, "crate");
  crate.world.position = {40, 50, 2};
  crate.world.groundHeight = 7;
  bar.Fill(&mob);

  Choose(3);
  EXPECT_EQ(mob.GetSelectedObject(), &crate.world);
  EXPECT_EQ(crate.world.selected, 1u);
  EXPECT_EQ(mob.GetUndoList().size(), 1u) << "showing an object with a model records its placement";
  // The eye stands 5 units short of the crate in Y and 25 above its position plus ground height:
  // (40, 50 - 5, 2 + 7 + 25) = (40, 45, 34). A ground height other than 0 shows that it is added.
  const D3DXVECTOR3 eye = host.view.GetEye();
  EXPECT_FLOAT_EQ(eye.x, 40);
  EXPECT_FLOAT_EQ(eye.y, 45);
  EXPECT_FLOAT_EQ(eye.z, 2 + 7 + 25);
  EXPECT_FLOAT_EQ(host.view.GetTarget().y, 50);

  // The view picks the light: the tree follows with its insertion line, the camera stays.
  parent.setFocus();
  // With the focus moved away from the tree, this counts as a pick from outside. A camera that
  // followed would have its eye at the light's X of 10 instead of the crate's 40.
  bar.SelectObject(mob.GetEntry(4));
  EXPECT_EQ(mob.GetSelectedLight(), &light);
  EXPECT_EQ(mob.GetSelectedObject(), nullptr);
  EXPECT_EQ(crate.world.selected, 0u);
  EXPECT_EQ(tree->GetInsertMark(), bar.FindObject(mob.GetEntry(4)));
  EXPECT_FLOAT_EQ(host.view.GetEye().x, 40);
  EXPECT_EQ(mob.GetUndoList().size(), 1u) << "a light records nothing";

  // A root clears the selection and both lists.
  tree->SetFocus();
  tree->SelectItem(bar.GetCategoryRoot(0));
  EXPECT_EQ(mob.GetSelectedLight(), nullptr);
  EXPECT_EQ(properties->GetItemCount(), 0);

  // Aiming with no selection does nothing.
  host.view.SetView(1, 2, 3, 4, 5, 6, 0, 0, 1);
  bar.LookAtSelection();
  EXPECT_FLOAT_EQ(host.view.GetEye().x, 1);
}

TEST_F(ObjectTreeBarTest, ShowsTheRowsOfEveryKind) {
  const std::vector<std::string> world = {
      "Global Variable", "Name2", "Model 3D", "Texture1", "Texture2",
      "Quest",           "ID",    "Player",   "Type",     "Strength",
      "Grace",           "Tall",  "X",        "Y",        "Z"};
  // Puts the rows of one kind ahead of the fifteen rows shared by world objects. Labels are
  // compared in order, so a moved row fails just as a missing one does.
  auto with = [&](std::vector<std::string> own, bool addWorld) {
    if (addWorld) own.insert(own.end(), world.begin(), world.end());
    return own;
  };
  Add<MobObject>(kKindObject, 1, "o");
  Add<MobUnit>(kKindUnit, 2, "u");
  Add<MobTrap>(kKindTrap, 3, "t");
  Add<MobFlame>(kKindFlame, 4, "f");
  Add<MobLever>(kKindLever, 5, "l");
  Add<MobLight>(kKindLight, 6, "li");
  Add<MobSound>(kKindSound, 7, "s").paths.Add("a.wav");
  Add<MobParticleSource>(kKindParticleSource, 8, "p");
  bar.Fill(&mob);
  const struct {
    DWORD id;
    std::vector<std::string> labels;
  } cases[] = {
      {1, with({}, true)},
      {2, with({"Prototype name", "Quest item"}, true)},
      {3, with({"Magic"}, true)},
      {4, with({"Flame sound", "Flame size", "Offset X", "Offset Y", "Offset Z"}, true)},
      {5, with({"As Open", "Key", "Sleight", "0200", "0300", "0400", "0700", "0800"}, true)},
      {6, with({"Name", "ID", "0600", "Light size", "Red color", "Green color", "Blue color", "X",
                "Y", "Z"},
               false)},
      {7, with({"Name", "Sound path", "ID", "0400", "0600", "0700", "0B00", "0D00", "0E00", "X",
                "Y", "Z"},
               false)},
      {8, with({"Name", "ID", "0600", "0700", "X", "Y", "Z"}, false)},
  };
  // One bar serves all kinds in turn, so each choice must also remove the rows of the kind before
  // it.
  for (const auto& c : cases) {
    Choose(c.id);
    EXPECT_EQ(Labels(), c.labels) << "object " << c.id;
    EXPECT_EQ(Value("ID"), std::to_string(c.id));
  }
  // The loop ended on object 8, so the sound has to be chosen again before its values can be read.
  Choose(7);
  EXPECT_EQ(Value("Sound path"), "a.wav");
  EXPECT_EQ(Value("X"), "0.000");
}

TEST_F(ObjectTreeBarTest, ASoundWithoutPathsShowsAnEmptyPathRowAndKeepsItsList) {
  MobSound& bare = Add<MobSound>(kKindSound, 1, "wind");
  MobSound& blank = Add<MobSound>(kKindSound, 2, "rain");
  blank.paths.Add("");
  blank.paths.Add("b.wav");
  bar.Fill(&mob);
  Choose(1);
  EXPECT_EQ(Labels().size(), 12u);
  EXPECT_EQ(Value("Sound path"), "");
  Edit("Name", "gust");
  EXPECT_EQ(bare.name, "gust");
  EXPECT_EQ(bare.paths.GetSize(), 0) << "writing the rows back adds no empty path";
  // A drag step in the view shows the rows again.
  char status[90];
  mob.MoveSelected(D3DXVECTOR3(5, 6, 0), status, sizeof status);
  EXPECT_EQ(Value("X"), "5.000");
  Edit("Sound path", "wind.wav");
  ASSERT_EQ(bare.paths.GetSize(), 1);
  EXPECT_EQ(bare.paths[0], "wind.wav");

  Choose(2);
  EXPECT_EQ(Value("Sound path"), "");
  Edit("Name", "drizzle");
  ASSERT_EQ(blank.paths.GetSize(), 2) << "an empty first path stays";
  EXPECT_EQ(blank.paths[1], "b.wav");
  EXPECT_TRUE(Boxes().Boxes().empty());
}

// With 120 as the highest ID, a number below it (50), a taken one (120) and text without a number
// all become 121. A free number above it, 500, is kept, and so is -5, which as unsigned is
// 4294967291. The ID held by the unit is refused.
TEST_F(ObjectTreeBarTest, IdEditsFollowTheRulesAndReKeyTheMap) {
  const struct {
    const char* typed;
    DWORD stored;  // 0: refused, the object keeps 7
  } cases[] = {{"7", 7},          {"50", 121}, {"120", 121}, {"500", 500}, {"-5", 0xFFFFFFFBu},
               {"1500000000", 0}, {"abc", 121}};
  for (const auto& c : cases) {
    // An accepted edit re-keys the map, so each case starts again from the same three objects;
    // otherwise the next free number would not be 121 each time.
    mob.Clear();
    Add<MobObject>(kKindObject, 7, "crate");
    Add<MobObject>(kKindObject, 120, "top");
    Add<MobUnit>(kKindUnit, 1500000000, "npc");
    bar.Fill(&mob);
    // Kept across the edit: the very same entry has to turn up under the new key, so re-keying
    // must move it, not copy it.
    ObjectEntry* entry = mob.GetEntry(7);
    Choose(7);
    Edit("ID", c.typed);
    const DWORD expected = c.stored ? c.stored : 7;
    EXPECT_EQ(entry->GetId(), expected) << c.typed;
    EXPECT_EQ(mob.GetEntry(expected), entry) << c.typed << ": the map follows the ID";
    if (expected != 7) {
      EXPECT_EQ(mob.GetEntry(7), nullptr) << c.typed;
    }
    // The row shows the ID as a signed number, so 0xFFFFFFFB reads "-5", just as it was typed.
    EXPECT_EQ(Value("ID"), std::to_string(static_cast<int>(expected))) << c.typed;
  }
}

TEST_F(ObjectTreeBarTest, ValidatesPlayerAndKeepsOldValuesOnEscOrEmptyText) {
  MobObject& crate = Add<MobObject>(kKindObject, 1, "crate");
  crate.world.quest = "q";
  crate.world.name2 = "n";
  crate.world.position.x = 1.23456f;
  bar.Fill(&mob);
  Choose(1);
  // 32 is the first number refused, and 31 the last one accepted. The refusal shows a box and
  // leaves the player at 0.
  Edit("Player", "32");
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].caption, "Warning");
  EXPECT_EQ(Boxes().Boxes()[0].text, "Not correct player number");
  EXPECT_EQ(crate.world.player, 0);
  Edit("Player", "31");
  EXPECT_EQ(crate.world.player, 31);

  Edit("Name2", nullptr);  // Esc
  EXPECT_EQ(crate.world.name2, "n");
  Edit("Quest", nullptr);
  EXPECT_EQ(crate.world.quest, "q") << "Esc keeps even a row that may be emptied";
  // Empty text is judged by row: Name2 keeps its old value, while Quest may be emptied.
  Edit("Name2", "");
  EXPECT_EQ(crate.world.name2, "n");
  Edit("Quest", "");
  EXPECT_EQ(crate.world.quest, "");
  EXPECT_EQ(Value("Quest"), "");

  // Every row is written back: the floats keep the three decimals the list shows.
  Edit("Global Variable", "box");
  EXPECT_FLOAT_EQ(crate.world.position.x, 1.235f);
  // The tree label follows the global variable at once, with no new Fill.
  EXPECT_EQ(tree->GetItemText(tree->GetSelectedItem()), "box");
  EXPECT_TRUE(mob.IsModified());
}

TEST_F(ObjectTreeBarTest, EditingXAimsTheCameraZDoesNot) {
  MobLight& light = Add<MobLight>(kKindLight, 1, "lamp");
  bar.Fill(&mob);
  Choose(1);
  Edit("X", "12");
  EXPECT_FLOAT_EQ(light.position.x, 12);
  EXPECT_FLOAT_EQ(host.view.GetTarget().x, 12);
  Edit("Z", "9");
  EXPECT_FLOAT_EQ(light.position.z, 9);
  // The target still has the height from the X edit; aiming again would have moved it to 9.
  EXPECT_FLOAT_EQ(host.view.GetTarget().z, 0);
  EXPECT_FLOAT_EQ(light.light.Position.x, 12) << "the light is rebuilt from its rows";
}

TEST_F(ObjectTreeBarTest, EditingAUnitKeepsAllItsQuestItems) {
  MobUnit& unit = Add<MobUnit>(kKindUnit, 1, "guard");
  // The row shows only the first of the two items, yet every edit writes all rows back. An edit
  // elsewhere must therefore not cut the list to one, a new text replaces only "key", and an empty
  // text removes the first item so that "ring" moves up.
  unit.lists[4].Add("key");
  unit.lists[4].Add("ring");
  bar.Fill(&mob);
  Choose(1);
  EXPECT_EQ(Value("Quest item"), "key");
  Edit("Name2", "x");
  ASSERT_EQ(unit.lists[4].GetSize(), 2);
  Edit("Quest item", "coin");
  ASSERT_EQ(unit.lists[4].GetSize(), 2);
  EXPECT_EQ(unit.lists[4][0], "coin");
  EXPECT_EQ(unit.lists[4][1], "ring");
  Edit("Quest item", "");
  ASSERT_EQ(unit.lists[4].GetSize(), 1);
  EXPECT_EQ(unit.lists[4][0], "ring");
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// A figures archive with the model "knight" of parts bd, ll1 and hr, opened by a load.
class BoneListTest : public ObjectTreeBarTest {
 protected:
  // Extends the base setup with a figures archive. The host must have the archive before the mob
  // loads its image, because the models are looked up through it.
  void SetUp() override {
    ObjectTreeBarTest::SetUp();
    // Each pair is a part and its parent; bd has none and is the root of the other two.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"bd", ""}, {"ll1", "bd"}, {"hr", "bd"}};
    const std::string path = TempDir() + "/figures.res";
    WriteBytes(path,
               BuildArchive({{"knight.mod", ModImage(table)}, {"knight.bon", BonImage(table)}}));
    ASSERT_TRUE(host.figureArchive.Open(CString(path.c_str())));
    host.figures = &host.figureArchive;
    MobFileSpec empty;
    empty.formatKind = 0;
    const std::vector<BYTE> image = BuildMobFile(empty);
    ASSERT_TRUE(mob.LoadImage(image.data(), image.size(), "level.mob", "level.mob"));
    // Fetching the model here makes a faulty archive fail in the setup and not in the middle of a
    // test.
    ASSERT_NE(mob.GetModel("knight"), nullptr);
  }
  // Joins tick and part name, so "1 ll1" is a shown part and "0 hr" a hidden one.
  std::vector<std::string> BoneRows() const {
    std::vector<std::string> out;
    for (int i = 0; i < bones->GetItemCount(); ++i)
      out.push_back(bones->GetItemText(i, 0) + " " + bones->GetItemText(i, 1));
    return out;
  }
  std::vector<std::string> Parts(const WorldObject& w) const {
    std::vector<std::string> out;
    for (const auto& part : w.parts) out.push_back(part->GetPartName());
    return out;
  }
};

TEST_F(BoneListTest, TogglesRebuildTheFigure) {
  MobObject& statue = Add<MobObject>(kKindObject, 1, "statue");
  statue.world.model = "knight";
  statue.world.bones.Add("ll1");
  statue.world.bones.Add("ll1");
  bar.Fill(&mob);
  Choose(1);
  // The object's own bones come first, a repeated name with a row for each, followed by the
  // model's other parts. These are the row numbers the edits below use.
  EXPECT_EQ(BoneRows(), (std::vector<std::string>{"1 ll1", "1 ll1", "0 hr", "0 bd"}));

  EditBone(1, "0");
  EXPECT_EQ(statue.world.bones.GetSize(), 0) << "every equal name goes";
  EXPECT_EQ(Parts(statue.world), (std::vector<std::string>{"bd", "ll1", "hr"}))
      << "an empty list shows every part";
  EditBone(3, "1");
  ASSERT_EQ(statue.world.bones.GetSize(), 1);
  EXPECT_EQ(statue.world.bones[0], "bd");
  EXPECT_EQ(Parts(statue.world), (std::vector<std::string>{"bd"}));
  // A text that is neither 0 nor 1 stays in the cell but changes no bone.
  EditBone(2, "x");
  EXPECT_EQ(bones->GetItemText(2, 0), "x");
  EXPECT_EQ(statue.world.bones.GetSize(), 1);
  EXPECT_EQ(BoneRows().size(), 4u) << "the list is not rebuilt";
}

TEST_F(BoneListTest, ModelEditsAreCheckedAndAFigureWithoutModelStays) {
  MobObject& statue = Add<MobObject>(kKindObject, 1, "statue");
  statue.world.model = "gone";
  // A hand-made part marks the figure: as long as "old" is there, nothing has rebuilt it.
  statue.world.parts.push_back(std::make_unique<CFigure>());
  statue.world.parts.back()->SetPartName("old");
  bar.Fill(&mob);
  Choose(1);
  Edit("Strength", "0.5");
  EXPECT_EQ(Parts(statue.world), (std::vector<std::string>{"old"}))
      << "no model: nothing is rebuilt";
  EditBone(0, "1");

  Edit("Model 3D", "cart");
  EXPECT_EQ(statue.world.model, "gone") << "a name the archive does not hold is dropped";
  Edit("Model 3D", "knight");
  EXPECT_EQ(statue.world.model, "knight");
  EXPECT_EQ(Parts(statue.world), (std::vector<std::string>{"bd", "ll1", "hr"}));
  // Two corners that differ show that the box has an extent.
  const D3DXVECTOR3* corners = statue.world.bounds->GetCorners();
  EXPECT_NE(corners[0], corners[6]) << "the bounds follow the new parts";
  // A refused model name is dropped silently, unlike a refused player number, which shows a
  // warning.
  EXPECT_TRUE(Boxes().Boxes().empty());
}

}  // namespace
}  // namespace lwtest
