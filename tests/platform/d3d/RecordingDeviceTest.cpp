/*
 * Pins down what a Direct3D 9 device that records instead of rendering must do, by driving it
 * through the ordinary interface. Calls go in through the device, and a shared recorder then shows
 * what arrived: a text log, the failure codes and a record for each successful non-empty draw. The
 * recorder also works in the other direction, since a test can tell it beforehand to fail a named
 * call. Most tests get a ready device from the fixture, while the last one goes through
 * Direct3DCreate9 to cover device creation itself.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d/DeviceState.h"
#include "platform/d3d/RecordingDevice.h"

namespace {

// The field order and the 16-byte size have to match kFvf, because sizeof(Vertex) is passed as the
// stride and draw records are read back through this type.
struct Vertex {  // XYZ | DIFFUSE
  float x, y, z;
  DWORD colour;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Each test gets a new device and recorder, so log entries, states and pending failures do not
// carry over. The fixture shares ownership of the recorder, which keeps it readable after a test
// has released the device. TearDown still runs in that case, so SafeRelease has to accept a
// pointer it has already released.
class RecordingDeviceTest : public testing::Test {
 protected:
  void SetUp() override { device = CreateRecordingDevice(recorder, 320, 200); }
  void TearDown() override { SafeRelease(device); }
  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  IDirect3DDevice9* device = nullptr;
};

TEST_F(RecordingDeviceTest, StartsWithDirect3DDefaults) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } cases[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE},
      {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_LIGHTING, TRUE},
      {D3DRS_AMBIENT, 0},
      {D3DRS_SPECULARENABLE, FALSE},
      {D3DRS_COLORVERTEX, TRUE},
      {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_NORMALIZENORMALS, FALSE},
      {D3DRS_LOCALVIEWER, TRUE},
      {D3DRS_ALPHABLENDENABLE, FALSE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_ALPHATESTENABLE, FALSE},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRS_ALPHAREF, 0},
      {D3DRS_FOGENABLE, FALSE},
  };
  for (const auto& c : cases) {
    // None of the expected values equals 0xDEAD, so a getter that returns S_OK without writing its
    // result is caught.
    DWORD value = 0xDEAD;
    ASSERT_EQ(device->GetRenderState(c.state, &value), S_OK);
    EXPECT_EQ(value, c.value) << "render state " << c.state;
  }
  // Stage 0 starts by modulating the texture with the current colour, while stage 1 starts
  // disabled and so ends the cascade.
  DWORD v = 0;
  device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_MODULATE));
  device->GetTextureStageState(0, D3DTSS_COLORARG1, &v);
  EXPECT_EQ(v, D3DTA_TEXTURE);
  device->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
  EXPECT_EQ(v, D3DTA_CURRENT);
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_SELECTARG1));
  device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_DISABLE));
  device->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
  EXPECT_EQ(v, DWORD(D3DTEXF_POINT));
  device->GetSamplerState(0, D3DSAMP_MIPFILTER, &v);
  EXPECT_EQ(v, DWORD(D3DTEXF_NONE));
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &v);
  EXPECT_EQ(v, DWORD(D3DTADDRESS_WRAP));

  // The initial viewport covers the whole 320 x 200 target requested in SetUp, with the full depth
  // range.
  D3DVIEWPORT9 vp{};
  ASSERT_EQ(device->GetViewport(&vp), S_OK);
  EXPECT_EQ(vp.X, 0u);
  EXPECT_EQ(vp.Y, 0u);
  EXPECT_EQ(vp.Width, 320u);
  EXPECT_EQ(vp.Height, 200u);
  EXPECT_EQ(vp.MinZ, 0.0f);
  EXPECT_EQ(vp.MaxZ, 1.0f);
}

TEST_F(RecordingDeviceTest, TransformsComeBackExactlyAsSet) {
  D3DMATRIX m{};
  // Fills the matrix row by row with values from -0.7 to about 0.8; i = 6 lands in row 1, column
  // 2. Most of them have no exact binary form, so the bytewise comparison below fails if the
  // device converts or rounds on the way.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = 0.1f * float(i) - 0.7f;
  ASSERT_EQ(device->SetTransform(D3DTS_VIEW, &m), S_OK);
  D3DMATRIX back{};
  ASSERT_EQ(device->GetTransform(D3DTS_VIEW, &back), S_OK);
  EXPECT_EQ(std::memcmp(&m, &back, sizeof m), 0);
  // 99 lies between the texture transforms (16 to 23) and the world transforms (from 256), so it
  // names no transform at all.
  EXPECT_EQ(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(99), &m), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, LogsCallsWithArguments) {
  // Creating the device in SetUp is itself logged, so a test that compares the whole log has to
  // clear it first.
  EXPECT_EQ(recorder->Log(), "CreateDevice(0, 1, null, 0)\n");
  recorder->ClearLog();
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTexture(1, nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  // Enumerators are logged as plain numbers: D3DRS_CULLMODE is 22 and D3DCULL_NONE is 1. Each call
  // ends with a newline, and null pointers appear as "null".
  EXPECT_EQ(recorder->Log(),
            "SetRenderState(22, 1)\nSetTexture(1, null)\nSetStreamSource(0, null, 0, 0)\n");
  EXPECT_EQ(recorder->Count("SetTexture"), 1);
  // Args gives one string per matching call, without the call's name or parentheses.
  EXPECT_EQ(recorder->Args("SetRenderState"), std::vector<std::string>{"22, 1"});
}

TEST_F(RecordingDeviceTest, FailsChosenCallsWithChosenCodes) {
  recorder->Fail("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
  // Starts as a non-null dummy that is never dereferenced, so the null check below proves that a
  // failed create clears its output.
  IDirect3DVertexBuffer9* vb = reinterpret_cast<IDirect3DVertexBuffer9*>(1);
  EXPECT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, kFvf, D3DPOOL_SYSTEMMEM, &vb, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(vb, nullptr);
  // A call that was made to fail is still recorded, together with the code it returned.
  EXPECT_EQ(recorder->calls.back().failedWith, D3DERR_OUTOFVIDEOMEMORY);

  // Only the second BeginScene fails; a failed SetRenderState changes nothing.
  recorder->Fail("BeginScene", E_FAIL, 2);
  // The 2 counts calls made after Fail: the first passes, the second fails, and the third passes
  // again because the failure is used up. Two scenes are now open without an EndScene between
  // them, which the device accepts.
  EXPECT_EQ(device->BeginScene(), S_OK);
  EXPECT_EQ(device->BeginScene(), E_FAIL);
  EXPECT_EQ(device->BeginScene(), S_OK);
  // A scene left open (an exception between begin and end) does not fail the next frame.
  EXPECT_EQ(device->EndScene(), S_OK);
  EXPECT_EQ(device->EndScene(), S_OK);
  recorder->Fail("SetRenderState", D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3DERR_INVALIDCALL);
  // Starts at FALSE, the very value the refused call tried to set, so reading TRUE shows both that
  // the getter wrote and that the default survived.
  DWORD lighting = 0;
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, DWORD(TRUE));
}

TEST_F(RecordingDeviceTest, RecordsDrawsWithVerticesIndicesAndStates) {
  const Vertex v[4] = {
      {0, 0, 0, 0xFF0000FF}, {1, 0, 0, 0xFF00FF00}, {1, 1, 0, 0xFFFF0000}, {0, 1, 0, 0xFFFFFFFF}};
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  device->SetFVF(kFvf);
  // Differs from the default of TRUE, so the check on the draw record proves that it captured the
  // device's state and not just the defaults.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v,
                                           sizeof(Vertex)),
            S_OK);
  // Has to be an ASSERT, since the next line indexes the first record.
  ASSERT_EQ(recorder->draws.size(), 1u);
  const D3DDrawRecord& d = recorder->draws[0];
  EXPECT_EQ(d.call, "DrawIndexedPrimitiveUP");
  EXPECT_EQ(d.primitiveCount, 2u);
  EXPECT_EQ(d.fvf, kFvf);
  // The 16-bit indices passed in are widened to 32 bits in the record.
  EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(d.VertexCount(), 4u);
  EXPECT_EQ(d.Vertex<Vertex>(2).colour, 0xFFFF0000u);
  EXPECT_EQ(d.state.render[D3DRS_LIGHTING], DWORD(FALSE));
}

TEST_F(RecordingDeviceTest, UserPointerDrawsResetStreamZeroAndIndices) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                       kFvf, D3DPOOL_SYSTEMMEM, &vb, nullptr),
            S_OK);
  ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &ib,
                                      nullptr),
            S_OK);
  const Vertex v[3] = {};
  const WORD idx[3] = {0, 1, 2};
  device->SetFVF(kFvf);

  // Reports through its two reference parameters whether stream 0 and the index buffer are set.
  // Both getters add a reference to what they return, so the lambda releases it; otherwise the
  // buffers would outlive the test's own releases.
  auto bound = [&](bool& stream, bool& indices) {
    IDirect3DVertexBuffer9* s = nullptr;
    IDirect3DIndexBuffer9* i = nullptr;
    UINT offset = 0, stride = 0;
    device->GetStreamSource(0, &s, &offset, &stride);
    device->GetIndices(&i);
    stream = s != nullptr;
    indices = i != nullptr;
    SafeRelease(s);
    SafeRelease(i);
  };
  bool stream = false, indices = false;
  device->SetStreamSource(0, vb, 0, sizeof(Vertex));
  device->SetIndices(ib);
  // Drawing from user memory takes over stream 0 and leaves it unset, but without indices it has
  // no reason to touch the index buffer.
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex)), S_OK);
  bound(stream, indices);
  EXPECT_FALSE(stream);
  EXPECT_TRUE(indices);

  // The previous draw cleared the stream, so it is bound again; otherwise the check after this
  // draw would pass without proving anything. The index buffer is still bound from before.
  device->SetStreamSource(0, vb, 0, sizeof(Vertex));
  ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, idx, D3DFMT_INDEX16, v,
                                           sizeof(Vertex)),
            S_OK);
  bound(stream, indices);
  EXPECT_FALSE(stream);
  EXPECT_FALSE(indices);
  SafeRelease(vb);
  SafeRelease(ib);
}

TEST_F(RecordingDeviceTest, BufferDrawsUseTheContentsAtTheCall) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(Vertex), D3DUSAGE_DYNAMIC, kFvf,
                                       D3DPOOL_SYSTEMMEM, &vb, nullptr),
            S_OK);
  ASSERT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
  void* p = nullptr;
  // An offset and size of 0 lock the whole buffer.
  ASSERT_EQ(ib->Lock(0, 0, &p, D3DLOCK_DISCARD), S_OK);
  // Reversed order, so the recorded indices cannot be mistaken for a plain 0, 1, 2 sequence.
  const WORD idx[3] = {2, 1, 0};
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  device->SetFVF(kFvf);
  device->SetStreamSource(0, vb, 0, sizeof(Vertex));
  device->SetIndices(ib);
  // The same buffer is rewritten between the two draws. The first record must still show the first
  // colour afterwards, so a draw has to copy its vertices rather than refer to the buffer.
  for (DWORD colour : {0xFF111111u, 0xFF222222u}) {
    Vertex* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_NOOVERWRITE), S_OK);
    for (int i = 0; i < 3; ++i) v[i] = {float(i), 0, 0, colour};
    vb->Unlock();
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), S_OK);
  }
  ASSERT_EQ(recorder->draws.size(), 2u);
  EXPECT_EQ(recorder->draws[0].Vertex<Vertex>(0).colour, 0xFF111111u);
  EXPECT_EQ(recorder->draws[1].Vertex<Vertex>(0).colour, 0xFF222222u);
  EXPECT_EQ(recorder->draws[1].indices, (std::vector<std::uint32_t>{2, 1, 0}));
  SafeRelease(vb);
  SafeRelease(ib);
}

TEST_F(RecordingDeviceTest, ChecksDrawsAgainstTheirData) {
  const Vertex v[3] = {};
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
  const WORD outside[3] = {0, 1, 3};
  device->SetFVF(kFvf);
  // Zero primitives succeed and draw nothing, even with nothing to draw from.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), S_OK);
  EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 0, 0, nullptr, D3DFMT_INDEX16,
                                           nullptr, sizeof(Vertex)),
            S_OK);
  // An index beyond the vertices, a draw past a buffer's end, no stream, a short stride.
  EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, outside, D3DFMT_INDEX16, v,
                                           sizeof(Vertex)),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
  // A stride of 12 covers only x, y and z, while kFvf needs 16 bytes for each vertex.
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 12), D3DERR_INVALIDCALL);
  IDirect3DVertexBuffer9* vb = nullptr;
  device->CreateVertexBuffer(3 * sizeof(Vertex), 0, kFvf, D3DPOOL_DEFAULT, &vb, nullptr);
  device->SetStreamSource(0, vb, 0, sizeof(Vertex));
  // The buffer holds exactly three vertices. Starting at 1, a triangle would read vertices 1 to 3
  // and run past the end; starting at 0, it just fits.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), S_OK);
  // The stream is valid by now, but no index buffer has been set.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  // Only the one successful draw with a primitive leaves a record; refused draws and those with
  // zero primitives leave none.
  EXPECT_EQ(recorder->draws.size(), 1u);
  SafeRelease(vb);
}

TEST_F(RecordingDeviceTest, LocksAreBoundsChecked) {
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(100, 0, 0, D3DPOOL_SYSTEMMEM, &vb, nullptr), S_OK);
  void* p = nullptr;
  // 90 + 10 reaches the end of the 100 bytes exactly, and one byte more is refused. An offset of
  // 101 is refused even with size 0, whereas offset 40 with size 0 is accepted. No Unlock comes in
  // between, so an open lock on the buffer does not block the next one.
  EXPECT_EQ(vb->Lock(90, 10, &p, 0), S_OK);
  EXPECT_EQ(vb->Lock(90, 11, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Lock(101, 0, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Lock(40, 0, &p, D3DLOCK_READONLY), S_OK);
  SafeRelease(vb);

  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &tex, nullptr),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(tex->LockRect(0, &locked, nullptr, 0), S_OK);
  // 8 texels of 2 bytes each.
  EXPECT_EQ(locked.Pitch, 16);
  EXPECT_EQ(tex->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  // The right edge of a RECT is exclusive, so 8 would still fit this width and 9 is one column too
  // many.
  const RECT outside{0, 0, 9, 4};
  EXPECT_EQ(tex->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
  SafeRelease(tex);
}

TEST_F(RecordingDeviceTest, TexturesKeepTheirSizeAndGetFullChains) {
  IDirect3DTexture9* tex = nullptr;
  // A level count of 0 asks for the full mip chain. The size is not rounded to powers of two: 100
  // x 20 halves to 50 x 10 and then 25 x 5, which is level 2.
  ASSERT_EQ(device->CreateTexture(100, 20, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &tex, nullptr),
            S_OK);
  EXPECT_EQ(tex->GetLevelCount(), 7u);  // 100, 50, 25, 12, 6, 3, 1
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(tex->GetLevelDesc(2, &desc), S_OK);
  EXPECT_EQ(desc.Width, 25u);
  EXPECT_EQ(desc.Height, 5u);
  EXPECT_EQ(desc.Format, D3DFMT_DXT1);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(tex->LockRect(2, &locked, nullptr, 0), S_OK);
  // 25 texels need 7 blocks, the last one only partly used, and a DXT1 block takes 8 bytes, giving
  // 56.
  EXPECT_EQ(locked.Pitch, 7 * 8);  // a row of 4x4 blocks
  SafeRelease(tex);
  EXPECT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &tex, nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, LightEnableOnANewSlotGivesTheDefaultLight) {
  // The slot was never given a light with SetLight, so enabling it has to create one: directional,
  // white and pointing along +z.
  ASSERT_EQ(device->LightEnable(3, TRUE), S_OK);
  D3DLIGHT9 light{};
  ASSERT_EQ(device->GetLight(3, &light), S_OK);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(light.Diffuse.r, 1.0f);
  EXPECT_EQ(light.Direction.z, 1.0f);
  // Slot 3 is already on, so slots 10 to 16 bring the total to eight and slot 17 is refused. The
  // limit applies to the lights enabled at once, not to the slot number.
  for (DWORD i = 0; i < 8; ++i)
    EXPECT_EQ(device->LightEnable(10 + i, TRUE), i < 7 ? S_OK : D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, DeviceOutlivesItsLastResource) {
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
            S_OK);
  device->SetTexture(0, tex);
  // From here on only the texture keeps the device alive. The pointer is no longer usable, so the
  // device is reached through GetDevice.
  SafeRelease(device);  // the document releases its textures after the view's device
  IDirect3DDevice9* owner = nullptr;
  ASSERT_EQ(tex->GetDevice(&owner), S_OK);
  D3DVIEWPORT9 vp{};
  EXPECT_EQ(owner->GetViewport(&vp), S_OK);
  // Gives back only the reference that GetDevice added, so the texture and its device must still
  // work for the lock below.
  owner->Release();
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(tex->LockRect(0, &locked, nullptr, 0), S_OK);
  // A count of 0 shows that the earlier SetTexture binding holds no reference that would keep the
  // texture and device alive through each other.
  EXPECT_EQ(tex->Release(), 0u);
}

TEST(ScopedRecordingDirect3D, Direct3DCreate9HandsOutRecorders) {
  ScopedRecordingDirect3D scoped;
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DDISPLAYMODE mode{};
  EXPECT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), S_OK);
  // Zeroed, so the back buffer width and height ask for the window's size.
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.BackBufferFormat = mode.Format;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  // Plays the part of the window: D3DPresentWindow turns its address into the handle the device is
  // given, and ClientSize supplies the 300 x 150 back buffer.
  struct Sink : D3DPresentSink {
    void OnPresent(const QImage&) override {}
    SIZE ClientSize() const override { return {300, 150}; }
  } sink;
  params.hDeviceWindow = D3DPresentWindow(&sink);
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DPresentWindow(&sink),
                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
            S_OK);
  // Sizes of 0 take the window's client area and are reported back.
  EXPECT_EQ(params.BackBufferWidth, 300u);
  EXPECT_EQ(params.BackBufferHeight, 150u);
  device->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(scoped.recorder->presents, 1);
  EXPECT_EQ(scoped.recorder->Count("CreateDevice"), 1);
  device->Release();
  d3d->Release();

  // The device pointer still holds the old, released address here, so the null check below proves
  // that a failed CreateDevice clears it.
  scoped.recorder->Fail("CreateDevice", D3DERR_NOTAVAILABLE);
  d3d = Direct3DCreate9(D3D_SDK_VERSION);
  EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params, &device),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device, nullptr);
  d3d->Release();
  // Makes Direct3DCreate9 itself return null, unlike the failure above, where the interface exists
  // and only CreateDevice fails. There is therefore nothing to release.
  scoped.FailCreate();
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

}  // namespace
