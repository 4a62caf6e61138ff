// The object-file commands of the running editor over real files: what each does without a
// terrain, without an object file and without a selection, copying and pasting through the copy
// buffer, a refused object, which leaves the selection where the tree shows it, the script text
// file, undo and delete, and a copy, paste, edit and save sequence whose file is compared byte by
// byte.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "app/FixedFiles.h"
#include "app/MapDocObjects.h"
#include "mob/Mob.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/win/Paths.h"
#include "platform/win/Shell.h"
#include "render/Camera.h"
#include "services/NumberText.h"
#include "terrain/MenuChecks.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

using namespace objcmd;
// Runs the object-file commands by ID on real .mob and .mobj files and checks boxes, selection,
// undo records and the bytes saved. The fixture supplies a game archive with one model, a
// temporary folder and a shell launcher that only records. Most tests call OpenMap, then OpenMob,
// because object files need a terrain, then Select and Execute. Pasting also depends on the camera
// and the cursor, which LookDownAtTheMap sets up. Copy and paste share one buffer file in the
// private folder, so a test that needs it absent has to delete it first.
constexpr UINT kOpenMpr = 32780;

// A file that cannot be opened gives an empty vector, the same as an empty file; a caller that
// compares two files should also check that one has content.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  return {bytes.begin(), bytes.end()};
}

// Joins each box as "caption: text", so one string comparison covers the caption, the text, the
// number of boxes and their order.
std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const auto& box : Boxes().Boxes()) out.push_back(box.caption + ": " + box.text);
  return out;
}

class ObjectCommandsTest : public AppTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the archive below is written into the game folder it
    // provides.
    AppTest::SetUp();
    // The model "box" of one part, which the plain objects use.
    const Bytes8 table = BuildPartTable({{"bd", ""}});
    // The names tie the pieces together: box.mod holds the part table "box" naming the part "bd",
    // and the figure "bd", while box.bon holds the offsets for that same "bd".
    const Bytes8 mod = BuildArchive({{"box", table}, {"bd", BuildFigure(QuadFigure())}});
    const Bytes8 bon = BuildArchive({{"bd", BuildOffsetVariants(SameVariants({0, 0, 0}))}});
    WriteBytes(m_game + "/res/figures.res", BuildArchive({{"box.mod", mod}, {"box.bon", bon}}));
    folder = TempDir();
    launched.clear();
    previousLauncher =
        win::SetShellLauncher([this](const std::string&, const std::vector<std::string>& args) {
          // Only the first argument is kept, and returning true tells the command that the launch
          // worked although nothing was started.
          launched.push_back(args.empty() ? "" : args.front());
          return true;
        });
  }
  void TearDown() override {
    // The launcher holds a pointer to this fixture, so it has to be replaced before the fixture is
    // destroyed.
    win::SetShellLauncher(previousLauncher);
    AppTest::TearDown();
  }

  void OpenMap() {
    ChooseFile(WriteMap(folder, "m1", 2, 2, 0xFFFF0000));
    ASSERT_TRUE(Execute(kOpenMpr));
    ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  }
  // A level with a light (ID 5) and a plain object (ID 9).
  MobFileSpec Level() {
    MobFileSpec spec;
    LightSpec light;
    light.id = 5;
    light.name = "lamp";
    light.position = {3, 4, 2};
    ObjectSpec crate;
    crate.world.id = 9;
    crate.world.globalVariable = "crate";
    crate.world.position = {20, 20, 0};
    spec.blocks = {ObjectBlock(light), ObjectBlock(crate)};
    return spec;
  }
  void OpenMob(const MobFileSpec& spec) {
    mobPath = folder + "/level.mob";
    WriteBytes(mobPath, BuildMobFile(spec));
    ChooseFile(mobPath);
    ASSERT_TRUE(Execute(kOpenMob));
    ASSERT_TRUE(Doc().GetMob()->IsLoaded()) << ::testing::PrintToString(BoxTexts());
  }
  // As a pick in the view: the tree selects the entry.
  void Select(DWORD id) { Frame().m_wndObjectTreeBar.SelectObject(Doc().GetMob()->GetEntry(id)); }
  // The camera above the map's middle looking down, the cursor over the view's centre.
  void LookDownAtTheMap() {
    CMapCamera* camera = View().GetCamera();
    camera->SetView(32, 16, 40, 32, 32, 0, 0, 0, 1);
    View().GetDevice()->SetTransform(D3DTS_VIEW, &camera->GetViewMatrix());
    const QPoint centre(View().width() / 2, View().height() / 2);
    QCursor::setPos(View().mapToGlobal(centre));
    QMouseEvent move(QEvent::MouseMove, QPointF(centre), QPointF(View().mapToGlobal(centre)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &move);
  }
  void LookAtTheSky() {
    CMapCamera* camera = View().GetCamera();
    camera->SetView(32, 32, 40, 32, 40, 80, 0, 0, 1);
    View().GetDevice()->SetTransform(D3DTS_VIEW, &camera->GetViewMatrix());
  }
  // The value the property list shows in the row of a label.
  std::string Row(const std::string& label) {
    CListCtrl* rows = Frame().m_wndObjectTreeBar.GetPropertyList();
    for (int i = 0; i < rows->GetItemCount(); ++i)
      if (rows->GetItemText(i, 1) == label) return rows->GetItemText(i, 0);
    return "<no row>";
  }
  // The object set, the tree and the rows all show the object of the entry as the selection.
  void ExpectShown(const ObjectEntry* entry, const std::string& name) {
    Mob& mob = *Doc().GetMob();
    CObjectTreeBar& bar = Frame().m_wndObjectTreeBar;
    ASSERT_NE(entry, nullptr);
    const WorldObject* world = entry->GetWorldObject();
    EXPECT_EQ(mob.GetSelectedObject(), world);
    EXPECT_EQ(world->selected, 1u);
    EXPECT_EQ(mob.GetSelectedLight(), nullptr);
    EXPECT_EQ(bar.GetTree()->GetSelectedItem(), bar.FindObject(const_cast<ObjectEntry*>(entry)));
    EXPECT_EQ(Row("Global Variable"), name);
  }
  D3DXVECTOR3 GroundUnderCursor() {
    D3DXVECTOR3 origin, direction, hit(0, 0, 0);
    const POINT cursor = View().GetCursorPoint();
    View().GetPickRay(&origin, &direction, &cursor, 300.0f);
    EXPECT_TRUE(Doc().GetLoadedTerrain()->PickPoint(&hit, &origin, &direction));
    return hit;
  }

  std::string folder;
  std::string mobPath;
  std::vector<std::string> launched;
  win::ShellLauncher previousLauncher;
};

TEST_F(ObjectCommandsTest, WithoutATerrainOrAnObjectFileTheCommandsDoNothing) {
  Boxes().Clear();
  // Execute answers true because the command has a handler, even when that handler does no more
  // than warn.
  EXPECT_TRUE(Execute(kOpenMob));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Warning: Needed to open mpr"}));
  EXPECT_EQ(FileDialogsShown(), 0);

  OpenMap();
  Boxes().Clear();
  // OpenMap has already shown a dialog, so the later check compares with this count and not with
  // zero.
  const int dialogs = FileDialogsShown();
  const bool units = Doc().GetMenuChecks()->IsChecked(CMenuChecks::kDrawUnits);
  for (UINT id : {kSaveMob, kSaveMobAs, kSaveMobj, kLoadMobj, kCopyObject, kPasteObject,
                  kDeleteObject, kUndo, kScriptEdit, CMenuChecks::kDrawUnits}) {
    EXPECT_TRUE(Execute(id)) << id << " has a handler, so its menu item is enabled";
  }
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(FileDialogsShown(), dialogs);
  EXPECT_EQ(Doc().GetMenuChecks()->IsChecked(CMenuChecks::kDrawUnits), units);
  EXPECT_TRUE(launched.empty());
}

TEST_F(ObjectCommandsTest, WithAnObjectFileTheSwitchesFlipAndSaveAsLeavesTheOwnPath) {
  OpenMap();
  OpenMob(Level());
  CMenuChecks& checks = *Doc().GetMenuChecks();
  for (UINT id : {CMenuChecks::kDrawObjects, CMenuChecks::kDrawUnits, CMenuChecks::kDrawBBox,
                  CMenuChecks::kDrawPlayer, CMenuChecks::kParticleSources,
                  CMenuChecks::kParticleLight, CMenuChecks::kParticleSound,
                  CMenuChecks::kDrawRadius, CMenuChecks::kDrawPoints, CMenuChecks::kDrawAlert}) {
    // Each switch is compared with its own earlier state, so the test does not depend on which
    // ones start out set.
    const BOOL before = checks.IsChecked(id);
    Recorder().ClearLog();
    ASSERT_TRUE(Execute(id));
    EXPECT_NE(checks.IsChecked(id), before) << id;
    EXPECT_EQ(Recorder().Count("Present"), 1) << id << " draws";
  }

  const Bytes8 original = ReadAll(mobPath);
  const std::string other = folder + "/other.mob";
  // The name is changed directly in the entry, so that the file written next must differ from the
  // original.
  Doc().GetMob()->GetEntry(5)->AsLight()->name = "renamed";
  ChooseFile(other);
  ASSERT_TRUE(Execute(kSaveMobAs));
  EXPECT_EQ(ReadAll(mobPath), original);
  EXPECT_FALSE(ReadAll(other).empty());
  // Save As leaves the document on its old path. The following Save Mob must therefore bring
  // level.mob to the same bytes as other.mob.
  EXPECT_EQ(Doc().GetMob()->GetPath(), CString(mobPath));
  ASSERT_TRUE(Execute(kSaveMob));
  EXPECT_EQ(ReadAll(mobPath), ReadAll(other))
      << "a later Save Mob writes the file it was read from";
}

TEST_F(ObjectCommandsTest, OpenMobAsksAboutAnEditedObjectFileFirst) {
  OpenMap();
  OpenMob(Level());
  Mob& mob = *Doc().GetMob();
  const std::string second = folder + "/second.mob";
  // The second file has no objects, so an empty object map later proves that it was really opened.
  WriteBytes(second, BuildMobFile({}));
  auto questions = [] {
    std::vector<std::string> texts;
    // A box type also carries icon and default-button bits; the mask leaves the button set, so
    // only Yes/No/Cancel questions are counted.
    for (const auto& box : Boxes().Boxes())
      if ((box.type & MB_TYPEMASK) == MB_YESNOCANCEL) texts.push_back(box.text);
    return texts;
  };

  // The flag alone is set, without a real edit, because the question hangs on it.
  mob.SetModified(true);
  Boxes().Clear();
  Boxes().Answer(IDCANCEL);
  ChooseFile(second);
  ASSERT_TRUE(Execute(kOpenMob));
  EXPECT_EQ(questions(), std::vector<std::string>({"Save changes to level.mob?"}));
  EXPECT_NE(mob.GetEntry(5), nullptr) << "Cancel keeps the edited file open";
  EXPECT_EQ(Frame().m_wndObjectTreeBar.GetMob(), &mob);

  Boxes().Clear();
  Boxes().Answer(IDNO);
  ChooseFile(second);
  ASSERT_TRUE(Execute(kOpenMob));
  EXPECT_EQ(questions().size(), 1u);
  EXPECT_TRUE(mob.GetObjectMap().empty()) << "No opens the other file";
  EXPECT_EQ(Title(), "second.mob  m1.mpr  VH Rover Izover");

  Boxes().Clear();
  ChooseFile(mobPath);
  // The second file was opened without changes, so going back to the first one has nothing to ask
  // about.
  ASSERT_TRUE(Execute(kOpenMob));
  EXPECT_TRUE(questions().empty()) << "nothing is asked without edits";
}

TEST_F(ObjectCommandsTest, SelectionAndGroundOutcomes) {
  OpenMap();
  MobFileSpec spec = Level();
  UnitSpec npc;
  // The two IDs sit on either side of the limit: 1000000001 is refused as a game character,
  // 1000000000 can still be copied.
  npc.world.id = 1000000001;
  npc.world.model = "box";
  ObjectSpec first;
  first.world.id = 1000000000;
  spec.blocks.push_back(ObjectBlock(npc));
  spec.blocks.push_back(ObjectBlock(first));
  OpenMob(spec);
  // The buffer outlives a test, so it is removed to make the row "paste before any copy" true.
  DeleteFileA(kCopyBufferFile);
  const std::string buffer = win::HostPath(kCopyBufferFile);

  // The rows build on each other: the paste without a copy must come before the first successful
  // copy, and the last row needs the buffer which that copy writes.
  const struct {
    const char* what;
    DWORD select;  // 0: nothing selected
    UINT command;
    bool sky;
    std::vector<std::string> boxes;
  } cases[] = {
      {"save mobj, nothing selected", 0, kSaveMobj, false, {"Warning: No select object"}},
      {"copy, nothing selected", 0, kCopyObject, false, {"Warning: No select object"}},
      {"delete, nothing selected", 0, kDeleteObject, false, {}},
      {"paste before any copy", 0, kPasteObject, false, {"File exception error"}},
      {"copy a game character", 1000000001, kCopyObject, false, {"Warning: Don't copy NPC"}},
      {"copy the first game ID", 1000000000, kCopyObject, false, {}},
      {"paste, no ground under the cursor",
       0,
       kPasteObject,
       true,
       {"Warning: Нужно указать точку над поверхностью земли!"}},
  };
  for (const auto& c : cases) {
    Doc().GetMob()->ClearSelection();
    if (c.select) Select(c.select);
    if (c.sky)
      LookAtTheSky();
    else
      LookDownAtTheMap();
    // No row may add or remove an object, the successful copy included.
    const std::size_t objects = Doc().GetMob()->GetObjectMap().size();
    Boxes().Clear();
    EXPECT_TRUE(Execute(c.command));
    std::vector<std::string> shown = BoxTexts();
    // The rest of such a box depends on the system and the path, so it is cut down to the caption
    // before comparing.
    for (auto& s : shown)
      if (s.rfind("File exception error", 0) == 0) s = "File exception error";
    EXPECT_EQ(shown, c.boxes) << c.what;
    EXPECT_EQ(Doc().GetMob()->GetObjectMap().size(), objects) << c.what;
  }
  EXPECT_FALSE(ReadAll(buffer).empty()) << "ID 1000000000 is copied";

  // Load *.mobj with the view's centre over the sky, and a file too short for a block.
  WriteBytes(folder + "/one.mobj", ReadAll(buffer));
  LookAtTheSky();
  Boxes().Clear();
  ChooseFile(folder + "/one.mobj");
  Execute(kLoadMobj);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Warning: Нужно установить камеру над поверхностью земли!"}));
  WriteBytes(folder + "/short.mobj", {1, 0, 0xB0, 0, 8, 0, 0});
  LookDownAtTheMap();
  Boxes().Clear();
  ChooseFile(folder + "/short.mobj");
  Execute(kLoadMobj);
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].text, "Wrong format file short.mobj");
  // Two objects from Level and the two added above; neither failed load has left a fifth.
  EXPECT_EQ(Doc().GetMob()->GetObjectMap().size(), 4u);
}

TEST_F(ObjectCommandsTest, ACopyThatFailsLeavesNoBufferBehind) {
  OpenMap();
  OpenMob(Level());
  const std::string buffer = win::HostPath(kCopyBufferFile);
  const QDir privateFolder(QString::fromStdString(win::PrivateFolder()));
  DeleteFileA(kCopyBufferFile);
  // A folder in the buffer's place makes the final write fail, whatever was written on the way.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(buffer)));  // the buffer cannot be replaced
  // Hidden entries are listed too, so a temporary file with a leading dot would be noticed. The
  // blocking folder itself is in both lists.
  const QStringList before =
      privateFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  Select(5);
  Boxes().Clear();
  ASSERT_TRUE(Execute(kCopyObject));
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].caption, "File exception error");
  EXPECT_EQ(privateFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
      << "no half-written or temporary file is left";
  // The folder has to go before a real file can be written under the same name.
  QDir(QString::fromStdString(buffer)).removeRecursively();

  // A buffer too short for a block header is a format error when pasted.
  WriteBytes(buffer, {0x01, 0xB0, 0, 0});
  LookDownAtTheMap();
  Boxes().Clear();
  ASSERT_TRUE(Execute(kPasteObject));
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].text, "Wrong format file copyobjtmpfile001.mobj");
  EXPECT_EQ(Doc().GetMob()->GetObjectMap().size(), 2u);
}

TEST_F(ObjectCommandsTest, CopyPasteEditAndSaveWritesTheExpectedFile) {
  OpenMap();
  MobFileSpec spec = Level();
  OpenMob(spec);
  EXPECT_EQ(Title(), "level.mob  m1.mpr  VH Rover Izover");
  Mob& mob = *Doc().GetMob();

  Select(5);
  Boxes().Clear();
  ASSERT_TRUE(Execute(kCopyObject));
  LookDownAtTheMap();
  // Taken before the paste, so that the expected position does not come from the object under
  // test.
  const D3DXVECTOR3 ground = GroundUnderCursor();
  ASSERT_TRUE(Execute(kPasteObject));
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
  // The level's IDs are 5 and 9, so the highest plus one is 10.
  ObjectEntry* pasted = mob.GetEntry(10);
  ASSERT_NE(pasted, nullptr) << "the copy of an object still there gets highest ID + 1";
  EXPECT_EQ(mob.GetSelectedLight(), pasted->AsLight()) << "and is selected";

  // Its name edited in the property list; every row is written back from its text.
  CObjectTreeBar& bar = Frame().m_wndObjectTreeBar;
  CListCtrl* rows = bar.GetPropertyList();
  // Row 0 is typed into below by its number, so this stops the test if the rows ever change order.
  ASSERT_EQ(rows->GetItemText(0, 1), "Name");
  const std::string typed = "lamp2";
  // Ends the edit as the list does when the user commits the text.
  rows->OnEndEdit(0, &typed);
  EXPECT_EQ(bar.GetTree()->GetItemText(bar.GetTree()->GetSelectedItem()), "lamp2");
  ASSERT_TRUE(Execute(kSaveMob));

  LightSpec copy;
  copy.id = 10;
  copy.name = "lamp2";
  // Writing the rows back sends each number through its text, which may drop digits. The expected
  // position takes the same way, or the files would differ in their last bits.
  auto rounded = [](float v) { return TextToFloat(FloatToText(v)); };
  // Only x and y come from the ground; the height of 2 is that of the copied light.
  copy.position = {rounded(ground.x), rounded(ground.y), 2};
  // The pasted object is expected as the last block, behind the two that were read.
  spec.blocks.push_back(ObjectBlock(copy));
  EXPECT_EQ(ReadAll(mobPath), BuildMobFile(spec));

  // Paste again: another object with its own ID.
  ASSERT_TRUE(Execute(kPasteObject));
  // The buffer still holds the light with ID 5, and the highest ID is now 10, so the second copy
  // gets 11.
  EXPECT_NE(mob.GetEntry(11), nullptr);
}

TEST_F(ObjectCommandsTest, DeleteClearsTheSelectionAndUndoSkipsTheDeletedObject) {
  OpenMap();
  MobFileSpec spec = Level();
  ObjectSpec barrel;  // beside the crate in the tree, where the tree would move its selection
  barrel.world.id = 12;
  barrel.world.globalVariable = "barrel";
  spec.blocks.push_back(ObjectBlock(barrel));
  OpenMob(spec);
  Mob& mob = *Doc().GetMob();
  CObjectTreeBar& bar = Frame().m_wndObjectTreeBar;
  WorldObject* crate = mob.GetEntry(9)->GetWorldObject();
  Select(9);  // records the crate's placement
  crate->position.x = 77;
  ASSERT_EQ(mob.GetUndoList().size(), 1u);
  ASSERT_TRUE(Execute(kUndo));
  EXPECT_FLOAT_EQ(crate->position.x, 20);
  EXPECT_TRUE(mob.GetUndoList().empty());
  Boxes().Clear();
  ASSERT_TRUE(Execute(kUndo));  // an empty list: nothing
  EXPECT_TRUE(BoxTexts().empty());

  // Records of the barrel and of the crate, which is then deleted.
  WorldObject* barrelObject = mob.GetEntry(12)->GetWorldObject();
  Select(12);
  Select(9);
  ASSERT_EQ(mob.GetUndoList().size(), 2u);
  barrelObject->position.x = 55;
  ASSERT_TRUE(Execute(kDeleteObject));
  EXPECT_EQ(mob.GetEntry(9), nullptr);
  ASSERT_EQ(mob.GetUndoList().size(), 1u) << "the deleted object's records go with it";
  EXPECT_EQ(mob.GetUndoList()[0].object, mob.GetEntry(12)->Get()) << "the others stay";
  EXPECT_EQ(mob.GetSelectedObject(), nullptr);
  EXPECT_EQ(mob.GetUndoList().size(), 1u) << "the tree does not hand the selection on";
  EXPECT_EQ(bar.GetPropertyList()->GetItemCount(), 0);
  ASSERT_TRUE(Execute(kUndo));
  EXPECT_FLOAT_EQ(barrelObject->position.x, 0) << "the barrel's record is taken back";
  EXPECT_EQ(bar.GetTree()->GetSelectedItem(), nullptr);
  // An edit now has no object to land on.
  EXPECT_TRUE(mob.IsModified());
  ASSERT_EQ(bar.GetBoneList()->GetItemCount(), 0);

  // A light: removed with its item.
  Select(5);
  ASSERT_TRUE(Execute(kDeleteObject));
  EXPECT_EQ(mob.GetObjectMap().size(), 1u);
  EXPECT_EQ(bar.GetTree()->GetCount(), 6u + 1u);
}

TEST_F(ObjectCommandsTest, ARefusedObjectOrDeleteLeavesTheSelectionWhereTheTreeShowsIt) {
  OpenMap();
  MobFileSpec spec = Level();
  ObjectSpec zero;  // an ID that Delete never deletes
  zero.world.id = 0;
  zero.world.globalVariable = "zero";
  spec.blocks.push_back(ObjectBlock(zero));
  OpenMob(spec);
  Mob& mob = *Doc().GetMob();
  Bytes8 wrongField = ObjectBlock(LightSpec());
  PatchU32At(wrongField, 8 + 12, 0xAA16);
  const struct {
    const char* what;
    UINT command;
    Bytes8 file;
    std::string box;  // how the one box shown begins
  } cases[] = {
      {"a single-object file of an unknown kind",
       kLoadMobj,
       {0x34, 0x12, 0, 0, 8, 0, 0, 0},
       "Warning: Не зарегестрированный объект:"},
      {"a copy buffer whose block is malformed", kPasteObject, wrongField,
       "Error: Not correct block of object: 0xAA16 <-> 0xAA06"},
  };
  LookDownAtTheMap();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select(9);
    mob.SetModified(false);
    WriteBytes(folder + "/one.mobj", c.file);
    WriteBytes(win::HostPath(kCopyBufferFile), c.file);
    ChooseFile(folder + "/one.mobj");
    Boxes().Clear();
    ASSERT_TRUE(Execute(c.command));
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
    EXPECT_EQ(mob.GetObjectMap().size(), 3u);
    EXPECT_FALSE(mob.IsModified());
    ExpectShown(mob.GetEntry(9), "crate");
  }

  Select(0);
  ASSERT_TRUE(Execute(kDeleteObject));
  ExpectShown(mob.GetEntry(0), "zero");
  EXPECT_FALSE(mob.IsModified());

  // An accepted paste moves the selection to the new object in all three.
  Select(9);
  ASSERT_TRUE(Execute(kCopyObject));
  ASSERT_TRUE(Execute(kPasteObject));
  ExpectShown(mob.GetEntry(10), "crate");
  EXPECT_EQ(mob.GetEntry(9)->GetWorldObject()->selected, 0u);
  EXPECT_TRUE(mob.IsModified());
}

TEST_F(ObjectCommandsTest, UndoShowsThePlacementItPutBackInTheRows) {
  OpenMap();
  OpenMob(Level());
  Mob& mob = *Doc().GetMob();
  WorldObject* crate = mob.GetEntry(9)->GetWorldObject();
  Select(9);
  char status[90];
  mob.MoveSelected(D3DXVECTOR3(31, 32, 0), status, sizeof status);  // a drag step
  ASSERT_EQ(Row("X"), "31.000");
  ASSERT_EQ(mob.GetUndoList().size(), 2u);
  ASSERT_TRUE(Execute(kUndo));
  ASSERT_TRUE(Execute(kUndo));
  EXPECT_FLOAT_EQ(crate->position.x, 20);
  EXPECT_EQ(Row("X"), "20.000");
  EXPECT_EQ(Row("Y"), "20.000");
  // An edit of another row writes back the placement the rows show.
  const std::string typed = "n2";
  CListCtrl* rows = Frame().m_wndObjectTreeBar.GetPropertyList();
  ASSERT_EQ(rows->GetItemText(1, 1), "Name2");
  rows->OnEndEdit(1, &typed);
  EXPECT_EQ(crate->name2, "n2");
  EXPECT_FLOAT_EQ(crate->position.x, 20);
}

// A script text file that is a link to a file elsewhere gets the text in that file; the link
// stays.
TEST_F(ObjectCommandsTest, ScriptEditWritesThroughALinkIntoTheFileItNames) {
  OpenMap();
  MobFileSpec spec = Level();
  spec.script = ScrambledScriptSection("Guard crate\r\n", 77);
  OpenMob(spec);
  const std::string textFile = win::HostPath(ScriptFileName("level.mob").str());
  const std::string elsewhere = TempDir();
  const std::string named = elsewhere + "/script.txt";
  WriteBytes(named, {'o', 'l', 'd'});
  ASSERT_TRUE(QFile::link(QString::fromStdString(named), QString::fromStdString(textFile)));
  ASSERT_TRUE(Execute(kScriptEdit));
  const QFileInfo link(QString::fromStdString(textFile));
  EXPECT_TRUE(link.isSymLink());
  EXPECT_EQ(link.symLinkTarget().toStdString(), named);
  const std::string text = "Guard crate\r\n";
  EXPECT_EQ(ReadAll(named), Bytes8(text.begin(), text.end()));
  EXPECT_EQ(
      QDir(QString::fromStdString(elsewhere)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
      QStringList{"script.txt"});
  QFile::remove(QString::fromStdString(textFile));
}

TEST_F(ObjectCommandsTest, ScriptEditWritesTheTextOnceAndSaveImportsIt) {
  OpenMap();
  MobFileSpec spec = Level();
  spec.script = ScrambledScriptSection("Guard crate\r\n", 77);
  OpenMob(spec);
  Mob& mob = *Doc().GetMob();
  // Two things at once: the search reads through the scrambling and ignores case, as the script
  // has "crate".
  EXPECT_TRUE(Doc().IsNameInScript("CRATE"));
  EXPECT_FALSE(Doc().IsNameInScript("lamp"));
  EXPECT_TRUE(Doc().IsNameInScript("")) << "an empty name occurs in any script";
  const std::string textFile = win::HostPath(ScriptFileName("level.mob").str());
  // The first edit moves the script out: its text goes to the file and the section in memory
  // becomes empty.
  ASSERT_TRUE(Execute(kScriptEdit));
  const std::string text = "Guard crate\r\n";
  EXPECT_EQ(ReadAll(textFile), Bytes8(text.begin(), text.end()));
  EXPECT_TRUE(mob.GetScriptSection().IsEmpty());
  EXPECT_FALSE(Doc().IsNameInScript("crate")) << "an emptied section holds no name";
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], textFile) << "the shell gets the path as one argument";
  ASSERT_TRUE(Execute(kScriptEdit));
  EXPECT_EQ(launched.size(), 2u) << "the second only opens the file again";

  // Stands for the user's change in the external editor; nothing reaches the section until Save
  // Mob reads the file.
  WriteBytes(textFile, {'n', 'e', 'w'});
  ASSERT_TRUE(Execute(kSaveMob));
  // The section was empty before, so its 15 bytes can only come from the import: 12 of header and
  // 3 of text.
  EXPECT_EQ(mob.GetScriptSection().GetSize(), 15) << "12-byte header and the three bytes";

  // An empty scrambled script gives an empty text file; a section too short for its own header
  // ends the command with the class library's box and stays as it was.
  const Bytes8 empty = ScrambledScriptSection("", 5);
  // The section is filled by hand, because an empty one would not be exported again and the text
  // file would keep "new".
  mob.GetScriptSection().SetSize(INT_PTR(empty.size()));
  for (std::size_t i = 0; i < empty.size(); ++i) mob.GetScriptSection()[INT_PTR(i)] = empty[i];
  ASSERT_TRUE(Execute(kScriptEdit));
  EXPECT_TRUE(ReadAll(textFile).empty());
  EXPECT_TRUE(mob.GetScriptSection().IsEmpty());
  // Eight bytes are only part of the 12-byte header, although they begin like a valid scrambled
  // section.
  mob.GetScriptSection().SetSize(8);
  for (int i = 0; i < 8; ++i) mob.GetScriptSection()[i] = empty[std::size_t(i)];
  Boxes().Clear();
  Execute(kScriptEdit);
  EXPECT_EQ(Boxes().Boxes().size(), 1u);
  // The broken section must survive the failed command, as it is the only copy of that data.
  EXPECT_EQ(mob.GetScriptSection().GetSize(), 8);

  // A plain script is searched as it lies.
  const Bytes8 plain = PlainScriptSection("Open the Gate");
  mob.GetScriptSection().SetSize(INT_PTR(plain.size()));
  for (std::size_t i = 0; i < plain.size(); ++i) mob.GetScriptSection()[INT_PTR(i)] = plain[i];
  EXPECT_TRUE(Doc().IsNameInScript("gate"));

  // Sections too short for their header hold no name and are read nowhere past their end.
  for (const Bytes8& section :
       {Bytes8{}, Bytes8{0xCB, 0xEC, 0xCE, 0xAC, 12, 0, 0, 0}, Bytes8{1, 2, 3}}) {
    mob.GetScriptSection().SetSize(INT_PTR(section.size()));
    for (std::size_t i = 0; i < section.size(); ++i)
      mob.GetScriptSection()[INT_PTR(i)] = section[i];
    // An empty name is found in any readable script, as checked above, so false here shows that
    // the length is refused and not merely that the text did not match.
    EXPECT_FALSE(Doc().IsNameInScript("")) << section.size();
  }
}

TEST_F(ObjectCommandsTest, ScriptEditMarksTheSetModifiedAndOpenMobDeletesTheTextOnlyWhenItGoes) {
  OpenMap();
  const std::string textFile = win::HostPath(ScriptFileName("level.mob").str());
  const std::string noTitle = win::HostPath(ScriptFileName("").str());
  WriteBytes(noTitle, {'k'});
  MobFileSpec spec = Level();
  spec.script = PlainScriptSection("Guard crate");
  OpenMob(spec);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(noTitle)))
      << "the first open has no earlier script text file";
  DeleteFileA(ScriptFileName("").str().c_str());
  const std::string second = folder + "/second.mob";
  WriteBytes(second, BuildMobFile({}));
  Mob& mob = *Doc().GetMob();
  const struct {
    const char* what;
    std::string chosen;  // empty: the open-file dialog is cancelled
    int answer;          // to "Save changes to level.mob?"
    bool asked;
    bool kept;  // the script text file is still there, the object file still open
  } cases[] = {
      {"the dialog is cancelled", "", IDCANCEL, false, true},
      {"Cancel", second, IDCANCEL, true, true},
      {"No", second, IDNO, true, false},
      {"Yes, which saves the edited script first", second, IDYES, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (mob.GetTitle() != CString("level.mob")) {
      ChooseFile(mobPath);
      ASSERT_TRUE(Execute(kOpenMob));
    }
    ASSERT_FALSE(mob.IsModified());
    ASSERT_TRUE(Execute(kScriptEdit));
    EXPECT_TRUE(mob.IsModified()) << "the emptied section is an edit to be saved";
    WriteBytes(textFile, {'G', 'a', 't', 'e'});
    Boxes().Clear();
    Boxes().Answer(c.answer);
    ChooseFile(c.chosen);
    ASSERT_TRUE(Execute(kOpenMob));
    EXPECT_EQ(Boxes().Boxes().size(), c.asked ? 1u : 0u);
    EXPECT_EQ(QFile::exists(QString::fromStdString(textFile)), c.kept);
    EXPECT_EQ(mob.GetTitle(), CString(c.kept ? "level.mob" : "second.mob"));
    if (c.kept) {
      // Saved, so that the next case opens the level again without a question.
      ASSERT_TRUE(Execute(kSaveMob));
      DeleteFileA(ScriptFileName("level.mob").str().c_str());
    }
  }
  // Yes imported the edited text before the file went.
  ChooseFile(mobPath);
  ASSERT_TRUE(Execute(kOpenMob));
  EXPECT_TRUE(Doc().IsNameInScript("gate"));
}

TEST_F(ObjectCommandsTest, ScriptEditTakesTheTextUpToTheSectionsLengthWord) {
  OpenMap();
  OpenMob(Level());
  Mob& mob = *Doc().GetMob();
  const std::string textFile = win::HostPath(ScriptFileName("level.mob").str());
  auto withTail = [](Bytes8 section, std::uint32_t length) {
    PatchU32At(section, 4, length);
    for (BYTE b : {'t', 'a', 'i', 'l'}) section.push_back(b);
    return section;
  };
  const struct {
    const char* what;
    Bytes8 section;
    std::string text;
  } cases[] = {
      {"plain, bytes after its length", withTail(PlainScriptSection("Guard"), 8 + 5), "Guard"},
      {"scrambled, bytes after its length", withTail(ScrambledScriptSection("Gate", 9), 12 + 4),
       "Gate"},
      {"plain, a length short of the text", withTail(PlainScriptSection("Guard"), 8 + 2), "Gu"},
      {"plain, a length past the section", withTail(PlainScriptSection("Gu"), 99), "Gutail"},
      {"a length inside its own header", withTail(PlainScriptSection("Guard"), 4), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CByteArray& section = mob.GetScriptSection();
    section.SetSize(INT_PTR(c.section.size()));
    for (std::size_t i = 0; i < c.section.size(); ++i) section[INT_PTR(i)] = c.section[i];
    ASSERT_TRUE(Execute(kScriptEdit));
    EXPECT_EQ(ReadAll(textFile), Bytes8(c.text.begin(), c.text.end()));
    EXPECT_TRUE(section.IsEmpty());
  }
}
}  // namespace
}  // namespace lwtest
