// The objects' pixels on the GL device: a model with its texture, the markers in their colours,
// and an object light of all-zero attenuation lighting at one intensity up to its range.
#include <gtest/gtest.h>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "services/IndexesResource.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FakeMobHost.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

// A flat square from (0, 0) to (side, side) facing up, u running along x.
FigureSpec FlatSquare(float side) {
  FigureSpec s = QuadFigure();
  s.positions.clear();
  for (const FigVec3& c :
       {FigVec3{0, 0, 0}, FigVec3{side, 0, 0}, FigVec3{side, side, 0}, FigVec3{0, side, 0}})
    s.positions.push_back(SameVariants(c));
  s.normals = {{0, 0, 1, 0}};
  s.refs = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
  s.centre = SameVariants({side / 2, side / 2, 0});
  s.boxMin = SameVariants({0, 0, 0});
  s.boxMax = SameVariants({side, side, 0});
  return s;
}

// A 4 x 4 page: the left half (u < 0.5) one colour, the right half another.
Bytes8 TwoColourTexture(std::uint32_t left, std::uint32_t right) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < 16; ++i) pixels.push_back(i % 4 < 2 ? left : right);
  return MmpPage(4, pixels);
}

class MobPixels : public GlDeviceFixture {
 protected:
  void SetUp() override {
    GlDeviceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Boxes().Clear();
    dir = TempDir();
    host.device = device;
    // The states the view leaves for the objects: material colours, the blend factors of the
    // terrain pass and no culling from the text drawing of the frame before.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  void TearDown() override {
    mob.reset();
    GlDeviceFixture::TearDown();
  }

  std::unique_ptr<CIndexesResource> Archive(const std::string& name,
                                            const std::vector<ArchiveMember>& members) {
    WriteBytes(dir + "/" + name, BuildArchive(members));
    auto reader = std::make_unique<CIndexesResource>();
    EXPECT_TRUE(reader->Open(CString(dir + "/" + name)));
    return reader;
  }
  void Load(const MobFileSpec& spec, const std::vector<ArchiveMember>& figureMembers,
            const std::vector<ArchiveMember>& textureMembers) {
    figures = Archive("figures.res", figureMembers);
    textures = Archive("textures.res", textureMembers);
    host.figures = figures.get();
    host.textures = textures.get();
    mob = std::make_unique<Mob>(&host);
    const Bytes8 file = BuildMobFile(spec);
    ASSERT_TRUE(mob->LoadImage(file.data(), file.size(), "level.mob", "level.mob"));
  }
  // The eye straight above (x, y) at a height, looking down with y up on screen.
  void LookDown(float x, float y, float height, float fov) {
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(x, y, height), at(x, y, 0), up(0, 1, 0);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, fov, 1.0f, 0.5f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
  }
  void DrawFrame() {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0),
              S_OK);
    device->BeginScene();
    mob->Render();
    device->EndScene();
  }
  static std::vector<ArchiveMember> Model(const FigureSpec& part) {
    const std::vector<std::uint8_t> table = BuildPartTable({{"bd", ""}});
    return {{"box.mod", BuildArchive({{"box", table}, {"bd", BuildFigure(part)}})},
            {"box.bon", BuildArchive({{"bd", BuildOffsetVariants(SameVariants({0, 0, 0}))}})}};
  }

  std::string dir;
  FakeMobHost host;
  std::unique_ptr<CIndexesResource> figures, textures;
  std::unique_ptr<Mob> mob;
};

TEST_F(MobPixels, AModelShowsItsTexture) {
  MobFileSpec spec;
  ObjectSpec object;
  object.world.position = {-2, -2, 0};
  spec.blocks.push_back(ObjectBlock(object));
  Load(spec, Model(FlatSquare(4)), {{"wood.mmp", TwoColourTexture(0xFFC02010, 0xFF10A040)}});
  device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  LookDown(0, 0, 10, 0.3f);
  DrawFrame();
  EXPECT_TRUE(Near(Pixel(16, 32), 0xFFC02010, 3));
  EXPECT_TRUE(Near(Pixel(48, 32), 0xFF10A040, 3));
  // Selected, it is drawn half transparent over the clear colour.
  mob->GetEntry(1)->GetWorldObject()->selected = 1;
  DrawFrame();
  EXPECT_TRUE(Near(Pixel(16, 32), 0xFF601008, 3));
}

TEST_F(MobPixels, MarkersShowInTheirColours) {
  MobFileSpec spec;
  ParticleSpec source;
  source.id = 1;
  source.position = {-3, -1, 0};
  spec.blocks.push_back(ObjectBlock(source));
  SoundSpec sound;
  sound.id = 2;
  sound.position = {1, -1, 0};
  spec.blocks.push_back(ObjectBlock(sound));
  const Bytes8 marker = BuildFigure(FlatSquare(2));
  Load(spec, {{"ingm6arrow.fig", marker}, {"initqu71item.fig", marker}}, {});
  device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  LookDown(0, 0, 10, 0.5f);
  DrawFrame();
  // At alpha 0.7 over black: red for the particle source, blue for the sound.
  EXPECT_TRUE(Near(Pixel(12, 32), 0xFFB30000, 3));
  EXPECT_TRUE(Near(Pixel(52, 32), 0xFF0000B3, 3));
  EXPECT_TRUE(Near(Pixel(32, 10), 0xFF000000, 0));
  // Selected, at alpha 0.3.
  mob->GetEntry(2)->AsSound()->selected = 1;
  DrawFrame();
  EXPECT_TRUE(Near(Pixel(52, 32), 0xFF00004D, 3));
}

// A light of the object file has no attenuation: it lights at one intensity wherever it stands
// within its range, and nothing beyond. Its slot is set by the marker pass, so it lights the
// objects of the next frame.
TEST_F(MobPixels, AnObjectLightLightsAtOneIntensityUpToItsRange) {
  const auto lit = [this](float height) {
    MobFileSpec spec;
    ObjectSpec object;
    object.world.position = {-0.1f, -0.1f, 0};
    spec.blocks.push_back(ObjectBlock(object));
    LightSpec light;
    light.id = 2;
    light.position = {0, 0, height};
    light.colour[0] = light.colour[1] = light.colour[2] = 0.4f;
    light.size = 20;
    spec.blocks.push_back(ObjectBlock(light));
    Load(spec, Model(FlatSquare(0.2f)), {{"wood.mmp", TwoColourTexture(0xFFFFFFFF, 0xFFFFFFFF)}});
    LookDown(0, 0, 30, 0.01f);
    DrawFrame();
    DrawFrame();
    return Pixel(32, 32);
  };
  // Ambient and diffuse of 0.4 each, the square facing the light: 0.8.
  EXPECT_TRUE(Near(lit(2), 0xFFCCCCCC, 3));
  EXPECT_TRUE(Near(lit(15), 0xFFCCCCCC, 3));
  EXPECT_TRUE(Near(lit(25), 0xFF000000, 1));
}

}  // namespace
}  // namespace lwtest
