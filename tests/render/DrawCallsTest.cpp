// What each drawable sets and draws, on the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d/RecordingDevice.h"
#include "render/Figure.h"
#include "render/LineList.h"
#include "render/Sprite.h"
#include "render/TinySprite.h"
#include "services/Error.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Gives each test a fresh recording device and a small texture. Tests call Draw, then read the
// recorder's call log for order and arguments, and its draw records for the state in force at each
// draw.
class DrawCalls : public testing::Test {
 protected:
  void SetUp() override {
    device = CreateRecordingDevice(recorder, 640, 480);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                    nullptr),
              S_OK);
    // Drops the CreateTexture call so that a test's log starts empty. The list of shown boxes is
    // reached through a global function, so boxes left by an earlier test are cleared as well.
    recorder->ClearLog();
    lwtest::Boxes().Clear();
  }
  void TearDown() override {
    SafeRelease(texture);
    SafeRelease(device);
  }
  // The names of the calls since the last ClearLog, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& c : recorder->calls) out.push_back(c.call);
    return out;
  }
  // The text of the one box shown, or "" with a failure when not exactly one.
  std::string OnlyBox() const {
    const auto& boxes = lwtest::Boxes().Boxes();
    EXPECT_EQ(boxes.size(), 1u);
    // EXPECT_EQ does not leave the function, so this guards the access to boxes[0].
    if (boxes.size() != 1) return "";
    EXPECT_EQ(boxes[0].caption, "DirectX error");
    return boxes[0].text;
  }
  // Gives a pointer the same text form that the recorder uses for its arguments.
  std::string Ptr(const void* p) const {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
  }

  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
};

TEST_F(DrawCalls, LineListDrawsInItsMaterial) {
  CLineList lines;
  EXPECT_FALSE(lines.IsValid());
  lines.SetColour(1, 0, 0, 0.5f);
  const D3DXVECTOR3 box[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  lines.AddLine({5, 5, 5}, {6, 6, 6});
  lines.AddBox(box);
  lines.AddBox(box);
  // 2 vertices for the line plus 2 x 24 for the boxes, each of 12 edges with two ends. AddBox
  // appends, while SetBox below replaces everything and leaves 24.
  EXPECT_EQ(lines.GetVertices().size(), 50u);
  lines.SetBox(box);
  ASSERT_EQ(lines.GetVertices().size(), 24u);
  EXPECT_TRUE(lines.IsValid());
  // Edges (c0, c1) ... (c3, c7) in order.
  EXPECT_EQ(lines.GetVertices()[16].x, 0.0f);
  // Vertices 16 and 17 are the ninth edge, from corner 0 up to corner 4; vertex 23 ends the
  // twelfth edge at corner 7.
  EXPECT_EQ(lines.GetVertices()[17].z, 1.0f);
  EXPECT_EQ(lines.GetVertices()[23].y, 1.0f);

  EXPECT_EQ(lines.Draw(device), S_OK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SetMaterial", "SetPixelShader", "SetTexture",
                                               "SetFVF", "SetStreamSource", "DrawPrimitiveUP"}));
  EXPECT_EQ(recorder->Args("SetTexture")[0], "0, null");
  // 322 is 0x142: position, diffuse colour and one texture coordinate pair, 12 + 4 + 8 = 24 bytes,
  // which is the stride checked below.
  EXPECT_EQ(recorder->Args("SetFVF")[0], "322");
  EXPECT_EQ(recorder->Args("SetStreamSource")[0], "0, null, 0, 0");
  ASSERT_EQ(recorder->draws.size(), 1u);
  const D3DDrawRecord& d = recorder->draws[0];
  EXPECT_EQ(d.type, D3DPT_LINELIST);
  EXPECT_EQ(d.primitiveCount, 12u);
  EXPECT_EQ(d.stride, 24u);
  EXPECT_EQ(d.state.material.Diffuse.r, 1.0f);
  EXPECT_EQ(d.state.material.Ambient.a, 0.5f);
  EXPECT_EQ(d.state.material.Specular.g, 0.0f);
  EXPECT_EQ(d.state.material.Emissive.r, 0.0f);
  // The vertices carry colour 0; the colour given to SetColour reaches the device through the
  // material's diffuse and ambient parts.
  EXPECT_EQ(d.Vertex<ColorVertex>(0).colour, 0u);

  // An empty list still issues its draw, of no primitives; a refused draw is not reported.
  lines.Clear();
  EXPECT_FALSE(lines.IsValid());
  recorder->ClearLog();
  // The call is still logged when it is made to fail, so its arguments can be read: type 2 is a
  // line list, followed by a primitive count of 0.
  recorder->Fail("DrawPrimitiveUP", E_FAIL);
  EXPECT_EQ(lines.Draw(device), S_OK);
  EXPECT_EQ(recorder->Args("DrawPrimitiveUP")[0].substr(0, 5), "2, 0,");
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
}

TEST_F(DrawCalls, FigureDrawsOneIndexedCallAndThrowsWhenItFails) {
  lwtest::FigureSpec spec = lwtest::QuadFigure(true);
  // 7 / 3 rounds down to 2 triangles, and the seventh index must not appear in the recorded draw.
  spec.indices.push_back(3);  // 7 indices: two whole triangles
  const auto bytes = lwtest::BuildFigure(spec);
  CFigure figure;
  EXPECT_EQ(figure.Draw(device, texture), E_FAIL);  // not ready
  const BYTE* cursor = bytes.data();
  ASSERT_TRUE(figure.Parse(cursor, bytes.size(), 0, 0, 0));
  // Parsing alone is not enough: Draw refuses until Prepare has succeeded, and it does so before
  // making any device call.
  EXPECT_EQ(figure.Draw(device, texture), E_FAIL);
  EXPECT_TRUE(recorder->calls.empty());

  ASSERT_EQ(figure.Prepare(device), S_OK);
  EXPECT_EQ(figure.Draw(device, texture), S_OK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SetFVF", "SetIndices", "SetStreamSource",
                                               "SetTexture", "SetTexture",
                                               "DrawIndexedPrimitiveUP"}));
  // 722 is 0x2D2: position, normal, diffuse, specular and two texture coordinate pairs, 12 + 12 +
  // 4 + 4 + 16 = 48 bytes.
  EXPECT_EQ(recorder->Args("SetFVF")[0], "722");
  EXPECT_EQ(recorder->Args("SetTexture")[0], "0, " + Ptr(texture));
  // Stage 1 is cleared so that a texture left there by an earlier draw cannot blend into this one.
  EXPECT_EQ(recorder->Args("SetTexture")[1], "1, null");
  ASSERT_EQ(recorder->draws.size(), 1u);
  const D3DDrawRecord& d = recorder->draws[0];
  EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(d.primitiveCount, 2u);
  EXPECT_EQ(d.stride, 48u);
  EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(d.Vertex<FigureVertex>(2).x, 1.0f);

  recorder->Fail("DrawIndexedPrimitiveUP", E_FAIL);
  // A refused draw both shows a box and throws, unlike the sprites below, which show the box and
  // return S_OK. The box text is compared whole, including its line number.
  EXPECT_THROW(figure.Draw(device, nullptr), Error);
  EXPECT_EQ(OnlyBox(),
            "Failed DrawIndexedPrimitive\nFile Figure\nLine 564\nDirectX Error String: E_FAIL");
}

TEST_F(DrawCalls, FigureWithFewerThanThreeIndicesIsReadyAndDrawsNothing) {
  for (const std::vector<std::uint16_t>& indices :
       {std::vector<std::uint16_t>{}, std::vector<std::uint16_t>{0, 1}}) {
    lwtest::FigureSpec spec = lwtest::QuadFigure(true);
    spec.indices = indices;
    const auto bytes = lwtest::BuildFigure(spec);
    CFigure figure;
    const BYTE* cursor = bytes.data();
    ASSERT_TRUE(figure.Parse(cursor, bytes.size(), 0, 0, 0));
    // Parse advances the cursor by reference and must consume exactly the figure's bytes, even
    // when there are no indices.
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    ASSERT_EQ(figure.Prepare(device), S_OK);
    EXPECT_TRUE(figure.IsReady());
    recorder->ClearLog();
    // Success without a draw: 0 / 3 and 2 / 3 both give no triangle. This differs from the E_FAIL
    // of a figure that is not ready.
    EXPECT_EQ(figure.Draw(device, texture), S_OK);
    EXPECT_TRUE(recorder->draws.empty());
  }
}

// Stands in for the terrain with the same height everywhere, so the circle needs no map.
class FlatGround : public TerrainHeights {
 public:
  float GetHeightAt(float, float) override { return 2; }
};

TEST_F(DrawCalls, SpriteDrawShowsFailuresAndGoesOn) {
  FlatGround ground;
  CSprite sprite;
  sprite.AddCircle(3, 0, 0, CSprite::kUvGuardCircle, ground);
  EXPECT_EQ(sprite.Draw(device, texture), S_OK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SetTextureStageState", "SetTexture", "SetFVF",
                                               "SetStreamSource", "DrawPrimitiveUP"}));
  EXPECT_EQ(recorder->Args("SetTextureStageState")[0], "0, 4, 2");  // ALPHAOP = SELECTARG1
  EXPECT_EQ(recorder->Args("SetFVF")[0], "322");
  ASSERT_EQ(recorder->draws.size(), 1u);
  EXPECT_EQ(recorder->draws[0].type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(recorder->draws[0].primitiveCount, 48u);
  EXPECT_EQ(recorder->draws[0].stride, 24u);

  const struct {
    const char* call;
    const char* box;
  } failures[] = {
      {"SetStreamSource",
       "Failed SetStreamSource\nFile Sprite\nLine 297\nDirectX Error String: D3DERR_INVALIDCALL"},
      {"DrawPrimitiveUP",
       "Failed DrawPrimitiveUP\nFile Sprite\nLine 300\nDirectX Error String: D3DERR_INVALIDCALL"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.call);
    recorder->ClearLog();
    // Lifts the failure set in the previous round; otherwise the second round would show two boxes
    // and OnlyBox would fail.
    recorder->ClearFailures();
    lwtest::Boxes().Clear();
    recorder->Fail(f.call, D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite.Draw(device, texture), S_OK);
    EXPECT_EQ(OnlyBox(), f.box);
    // The draw is attempted exactly once, even when SetStreamSource has already failed.
    EXPECT_EQ(recorder->Count("DrawPrimitiveUP"), 1);
  }
}

TEST_F(DrawCalls, TinySpriteStatesWithAndWithoutTextures) {
  // Without Init the sprite has no device to draw on, yet Draw returns S_OK, just as it does for a
  // hidden sprite.
  CTinySprite hidden;
  EXPECT_EQ(hidden.Draw(texture), S_OK);
  CTinySprite sprite;
  sprite.Init(device, 0.1f);
  sprite.SetVisible(false);
  EXPECT_EQ(sprite.Draw(texture), S_OK);
  EXPECT_TRUE(recorder->calls.empty());

  // Half-size 0.1 around its own translation.
  sprite.SetColour(0, 0, 1, 0.5f);
  sprite.SetPosition(10, 20, 30);
  // The sprite was hidden above and SetVisible(true) was not called: setting its colour and
  // position has made it visible again.
  EXPECT_TRUE(sprite.IsVisible());
  EXPECT_EQ(sprite.GetVertices()[0].x, -0.1f);
  EXPECT_EQ(sprite.GetVertices()[8].y, 0.1f);
  // Nine vertices, numbered 0 to 8, are shared by 24 indices, which make the 8 triangles checked
  // below.
  EXPECT_EQ(sprite.GetIndices()[23], 8);
  EXPECT_EQ(sprite.Draw(nullptr), S_OK);
  ASSERT_EQ(recorder->draws.size(), 1u);
  // Refers into the recorder's list, so it must not be used after the next ClearLog.
  const D3DDrawRecord& plain = recorder->draws[0];
  EXPECT_EQ(plain.call, "DrawIndexedPrimitiveUP");
  EXPECT_EQ(plain.primitiveCount, 8u);
  // Position, diffuse, specular and one texture coordinate pair: 12 + 4 + 4 + 8 = 28 bytes.
  EXPECT_EQ(plain.fvf, 0x1c2u);
  EXPECT_EQ(plain.stride, 28u);
  EXPECT_EQ(plain.indices.size(), 24u);
  EXPECT_EQ(plain.state.world._41, 10.0f);
  EXPECT_EQ(plain.state.world._43, 30.0f);
  EXPECT_EQ(plain.state.render[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));  // no texture at all
  EXPECT_EQ(plain.state.render[D3DRS_ALPHATESTENABLE], DWORD(FALSE));
  EXPECT_EQ(plain.state.stage[0][D3DTSS_ALPHAOP], DWORD(D3DTOP_MODULATE));
  EXPECT_EQ(plain.state.stage[0][D3DTSS_COLORARG2], D3DTA_DIFFUSE);
  EXPECT_EQ(plain.state.material.Diffuse.b, 1.0f);
  EXPECT_EQ(plain.state.material.Diffuse.a, 0.5f);
  // The sprite's red is 0, so an ambient red of 1 shows that the colour goes to diffuse and not to
  // ambient.
  EXPECT_EQ(plain.state.material.Ambient.r, 1.0f);
  // Starts as all zeros, so reading 1 in _11 proves that the device supplied the matrix.
  D3DMATRIX world{};
  device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world._41, 0.0f);  // the identity again
  EXPECT_EQ(world._11, 1.0f);

  // A texture passed in keeps blending on; a texture of its own leaves the world transform alone.
  recorder->ClearLog();
  EXPECT_EQ(sprite.Draw(texture), S_OK);
  EXPECT_EQ(recorder->draws[0].state.render[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
  EXPECT_EQ(recorder->draws[0].state.render[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
  EXPECT_EQ(recorder->draws[0].state.textures[0], texture);

  D3DXMATRIX moved;
  D3DXMatrixTranslation(&moved, 7, 7, 7);
  // A translation unlike the sprite's own position of (10, 20, 30), so the recorded _41 tells
  // which transform was in force: 7 is the caller's.
  device->SetTransform(D3DTS_WORLD, &moved);
  sprite.SetTexture(texture);
  recorder->ClearLog();
  EXPECT_EQ(sprite.Draw(nullptr), S_OK);
  EXPECT_EQ(recorder->draws[0].state.world._41, 7.0f);
  EXPECT_EQ(recorder->draws[0].state.textures[0], texture);
  EXPECT_EQ(recorder->draws[0].state.render[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));

  const struct {
    const char* call;
    const char* box;
  } failures[] = {
      {"SetStreamSource",
       "Failed SetStreamSource\nFile TinySprite\nLine 130\nDirectX Error String: E_FAIL"},
      {"DrawIndexedPrimitiveUP",
       "Failed DrawPrimitiveUP\nFile TinySprite\nLine 135\nDirectX Error String: E_FAIL"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.call);
    recorder->ClearFailures();
    lwtest::Boxes().Clear();
    recorder->Fail(f.call, E_FAIL);
    // The sprite still has its own texture here, so both failures are met on that path, and
    // neither changes the result of Draw.
    EXPECT_EQ(sprite.Draw(nullptr), S_OK);
    EXPECT_EQ(OnlyBox(), f.box);
  }
}

}  // namespace
