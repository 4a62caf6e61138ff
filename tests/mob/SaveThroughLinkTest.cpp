// The object file and a single object saved through a symbolic link go into the file the link
// names, and the link stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "mob/Mob.h"
#include "tests/mob/MobFixture.h"

namespace {

namespace fs = std::filesystem;
using lwtest::Bytes8;

class SaveThroughLink : public lwtest::MobTest {};

TEST_F(SaveThroughLink, TheObjectFileAndASingleObjectGoIntoTheFileTheLinkNames) {
  const lwtest::MobFileSpec spec = lwtest::OneOfEachKind();
  const Bytes8 file = lwtest::BuildMobFile(spec);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  lwtest::Boxes().Clear();  // the models are not there; only the saves matter here
  struct Case {
    const char* name;
    std::function<BOOL(const char*)> save;
    Bytes8 expected;
  };
  const Case cases[] = {
      {"level.mob", [&](const char* path) { return mob.Save(path); }, file},
      {"unit.mobj", [&](const char* path) { return mob.WriteObject(path, 2); }, spec.blocks[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = lwtest::TempDir();
    fs::create_directory(folder + "/real");
    lwtest::WriteBytes(folder + "/real/" + c.name, {1});
    const std::string link = folder + "/" + c.name;
    fs::create_symlink(std::string("real/") + c.name, link);
    ASSERT_TRUE(c.save(link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), std::string("real/") + c.name);
    EXPECT_EQ(lwtest::ReadBytes(folder + "/real/" + c.name), c.expected);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder + "/real")) ++files;
    EXPECT_EQ(files, 1u);
  }
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty()) << testing::PrintToString(BoxTexts());
}

}  // namespace
