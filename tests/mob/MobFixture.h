#pragma once
// What the object-set tests share: a fake host, a private temporary folder, archives of models
// and textures written from the tests' own builders, and loading built bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mob/Mob.h"
#include "services/IndexesResource.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FakeMobHost.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {

using Links = std::vector<std::pair<std::string, std::string>>;

// A part of a model: its .fig data and, unless null, its .bon offset variants.
struct PartData {
  std::string name;
  Bytes8 figure = BuildFigure(QuadFigure());
  std::optional<FigVariants> offset = SameVariants({0, 0, 0});
};

// The archive members name.mod and name.bon of a model.
inline std::vector<ArchiveMember> ModelMembers(const std::string& name, const Links& table,
                                               const std::vector<PartData>& parts) {
  std::vector<ArchiveMember> mod{{name, BuildPartTable(table)}};
  std::vector<ArchiveMember> bon;
  for (const PartData& p : parts) {
    mod.push_back({p.name, p.figure});
    if (p.offset) bon.push_back({p.name, BuildOffsetVariants(*p.offset)});
  }
  return {{name + ".mod", BuildArchive(mod)}, {name + ".bon", BuildArchive(bon)}};
}

class MobTest : public testing::Test {
 protected:
  void SetUp() override {
    Boxes().Clear();
    dir = TempDir();
  }

  // Writes an archive of the members and makes it the host's figures (or textures) reader.
  void UseFigures(const std::vector<ArchiveMember>& members) {
    figures = OpenArchive("figures.res", members);
    host.figures = figures.get();
  }
  void UseTextures(const std::vector<ArchiveMember>& members) {
    textures = OpenArchive("textures.res", members);
    host.textures = textures.get();
  }
  std::unique_ptr<CIndexesResource> OpenArchive(const std::string& name,
                                                const std::vector<ArchiveMember>& members) {
    const std::string path = dir + "/" + name;
    WriteBytes(path, BuildArchive(members));
    auto reader = std::make_unique<CIndexesResource>();
    EXPECT_TRUE(reader->Open(CString(path)));
    return reader;
  }

  BOOL Load(Mob& mob, const Bytes8& file, const char* title = "level.mob") {
    return mob.LoadImage(file.data(), file.size(), title, (dir + "/" + title).c_str());
  }
  Bytes8 Saved(Mob& mob) {
    std::vector<BYTE> image;
    EXPECT_TRUE(mob.BuildFileImage(image));
    return Bytes8(image.begin(), image.end());
  }
  // The texts of the boxes shown since the last Clear, in order.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes().Boxes()) texts.push_back(box.text);
    return texts;
  }

  FakeMobHost host;
  std::string dir;
  std::unique_ptr<CIndexesResource> figures;
  std::unique_ptr<CIndexesResource> textures;
};

}  // namespace lwtest
