// The level script: its scrambling, the text file it is imported from, and both section forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mob/Mob.h"
#include "mob/MobScript.h"
#include "platform/win/Paths.h"
#include "platform/win/Timer.h"
#include "tests/mob/MobFixture.h"

namespace {

using lwtest::Bytes8;
using lwtest::U32At;

TEST(ScrambleScript, FollowsTheRandSequenceAndIsItsOwnInverse) {
  // Seed 0 starts with x = 2531011 (0x00269EC3), seed 1 with 2745024 (0x0029E2C0); each byte
  // is XORed with bits 16 to 23 of the next x.
  struct Case {
    std::uint32_t seed;
    std::vector<BYTE> expected;  // zeros scrambled: the key stream itself
  } cases[] = {{0, {0x26, 0x27, 0xF6, 0x85}}, {1, {0x29, 0x23, 0xBE, 0x84}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    std::vector<BYTE> bytes(4, 0);
    ScrambleScript(bytes.data(), 4, c.seed);
    EXPECT_EQ(bytes, c.expected);
    Bytes8 independent(4, 0);
    lwtest::Scramble(independent, c.seed);
    EXPECT_EQ(Bytes8(bytes.begin(), bytes.end()), independent);
  }
  std::string text = "if x then y";
  ScrambleScript(reinterpret_cast<BYTE*>(text.data()), DWORD(text.size()), 987654);
  EXPECT_NE(text, "if x then y");
  ScrambleScript(reinterpret_cast<BYTE*>(text.data()), DWORD(text.size()), 987654);
  EXPECT_EQ(text, "if x then y");
  ScrambleScript(nullptr, 0, 5);  // a length of 0 touches nothing
}

TEST(ScriptFileName, IsTheTitleUpToItsLastDot) {
  EXPECT_STREQ(ScriptFileName("level.one.mob"), "c:\\level.one_script.txt");
  EXPECT_STREQ(ScriptFileName("plain"), "c:\\plain_script.txt");
}

class Script : public lwtest::MobTest {
 protected:
  void SetUp() override {
    MobTest::SetUp();
    win::SetMonotonicClock([this] { return now; });
  }
  void TearDown() override {
    win::SetMonotonicClock({});
    ::unlink(TextFile().c_str());
  }
  std::string TextFile() const { return win::HostPath(ScriptFileName("level.mob").str()); }
  // The script section after a save with the text file holding text.
  Bytes8 ImportedSection(Mob& mob, const std::string& text) {
    lwtest::WriteBytes(TextFile(), Bytes8(text.begin(), text.end()));
    mob.GetScriptSection().RemoveAll();
    const Bytes8 saved = Saved(mob);
    return Bytes8(saved.begin() + 16, saved.begin() + 16 + U32At(saved, 20));
  }
  std::int64_t now = 0;
};

TEST_F(Script, AnEmptiedScriptIsImportedScrambledWithTheMillisecondCount) {
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(lwtest::MobFileSpec())));
  now = 5000 * 1000000LL;  // 5000 ms
  const Bytes8 section = ImportedSection(mob, "a\r\nb\rc\r\n\r\nd");
  EXPECT_EQ(section, lwtest::ScrambledScriptSection("a\nb\rc\n\nd", 5000));
  // The section is kept: a later save without another edit writes it unchanged.
  const Bytes8 again = Saved(mob);
  EXPECT_EQ(Bytes8(again.begin() + 16, again.begin() + 16 + section.size()), section);

  // The same text at another moment gives other bytes; an empty file gives the bare header.
  now = 5001 * 1000000LL;
  EXPECT_NE(ImportedSection(mob, "a\r\nb\rc\r\n\r\nd"), section);
  EXPECT_EQ(ImportedSection(mob, ""), lwtest::ScrambledScriptSection("", 5001));
  // The text ends at its first NUL.
  EXPECT_EQ(ImportedSection(mob, std::string("ab\0cd", 5)),
            lwtest::ScrambledScriptSection("ab", 5001));
}

TEST_F(Script, UnscramblingTheStoredSectionGivesTheText) {
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(lwtest::MobFileSpec())));
  now = 777 * 1000000LL;
  ImportedSection(mob, "say hello\r\n");
  const CByteArray& section = mob.GetScriptSection();
  ASSERT_EQ(section.GetSize(), 12 + 10);
  // Unscrambled by the tests' own scrambler, so a key stream other than the format's fails here.
  Bytes8 text(section.GetData() + 12, section.GetData() + section.GetSize());
  lwtest::Scramble(text, U32At(Bytes8(section.begin(), section.end()), 8));
  EXPECT_EQ(std::string(text.begin(), text.end()), "say hello\n");
}

TEST_F(Script, PlainScriptStaysPlainUntilEdited) {
  lwtest::MobFileSpec spec;
  spec.script = lwtest::PlainScriptSection("plain text");
  const Bytes8 file = lwtest::BuildMobFile(spec);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  EXPECT_EQ(Saved(mob), file);
}

TEST_F(Script, MissingTextFileFailsTheSaveAndWritesNothing) {
  Mob mob(&host);
  const Bytes8 file = lwtest::BuildMobFile(lwtest::MobFileSpec());
  ASSERT_TRUE(Load(mob, file));
  const std::string path = dir + "/level.mob";
  lwtest::WriteBytes(path, file);
  mob.GetScriptSection().RemoveAll();
  lwtest::Boxes().Clear();
  EXPECT_FALSE(mob.Save(path.c_str()));
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_EQ(lwtest::Boxes().Boxes()[0].caption, "File exception error");
  EXPECT_NE(lwtest::Boxes().Boxes()[0].text.find("\nFile Mob\nLine 518"), std::string::npos);
  EXPECT_EQ(lwtest::ReadBytes(path), file);
  EXPECT_TRUE(mob.GetScriptSection().IsEmpty());
}

}  // namespace
