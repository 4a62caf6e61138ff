/*
 * Builds extruded text meshes from a GDI font and checks them through a recording device, which
 * keeps each draw call for inspection. The fixture supplies the device context with the font
 * selected and a device tied to a shared recorder. The recorder is also used to make a resource
 * creation fail.
 */
#include <gtest/gtest.h>

#include "platform/d3d/D3DXText.h"
#include "platform/d3d/RecordingDevice.h"

namespace {

class D3DXTextTest : public testing::Test {
 protected:
  void SetUp() override {
    // A negative height asks GDI for the character height, not the cell height.
    font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                       "Arial");
    old = SelectObject(dc, font);
    device = CreateRecordingDevice(recorder);
  }
  void TearDown() override {
    SafeRelease(device);
    // The font has to leave the device context before it is deleted, so the previous object goes
    // back in first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  IDirect3DDevice9* device = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(D3DXTextTest, MeshDrawsItsTrianglesThroughItsDevice) {
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateTextA(device, dc, "31", 0, 0.05f, &mesh, nullptr, nullptr), S_OK);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  ASSERT_GT(mesh->GetNumFaces(), 0u);
  // Drops what was recorded while the mesh was created, so the count below covers DrawSubset
  // alone.
  recorder->ClearLog();
  ASSERT_EQ(mesh->DrawSubset(0), S_OK);
  ASSERT_EQ(recorder->draws.size(), 1u);
  const D3DDrawRecord& d = recorder->draws[0];
  EXPECT_EQ(d.call, "DrawIndexedPrimitive");
  EXPECT_EQ(d.primitiveCount, mesh->GetNumFaces());
  EXPECT_EQ(d.fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  // Three position floats and three normal floats of 4 bytes each.
  EXPECT_EQ(d.stride, 24u);
  // The mesh's extent: in em units from the origin, extruded 0.05 behind the front cap.
  float minZ = 1, maxZ = -1, maxX = 0;
  for (std::size_t i = 0; i < d.VertexCount(); ++i) {
    const D3DVECTOR p = d.Vertex<D3DVECTOR>(i);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_FLOAT_EQ(maxZ - minZ, 0.05f);
  EXPECT_GT(maxX, 0.5f);
  // The bounds are loose because glyph widths depend on the installed font. They still tell em
  // units from pixels, where two digits of this font would be wider than 2.
  EXPECT_LT(maxX, 2.0f);

  IDirect3DDevice9* owner = nullptr;
  ASSERT_EQ(mesh->GetDevice(&owner), S_OK);
  EXPECT_EQ(owner, device);
  // GetDevice adds a reference, which the caller must give back.
  owner->Release();
  EXPECT_EQ(mesh->DrawSubset(1), S_OK);  // no such subset: nothing drawn
  EXPECT_EQ(recorder->draws.size(), 1u);
  mesh->Release();
}

TEST_F(D3DXTextTest, FailuresLeaveNoMesh) {
  // Starts as a non-null marker, so the null check below proves that the failing call cleared it.
  ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
  recorder->Fail("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY, 1);
  EXPECT_EQ(D3DXCreateTextA(device, dc, "0", 0, 0.05f, &mesh, nullptr, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(D3DXCreateTextA(device, nullptr, "0", 0, 0.05f, &mesh, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextA(device, dc, "0", 0, -1.0f, &mesh, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(mesh, nullptr);
  // Spaces only: an empty mesh that draws nothing.
  ASSERT_EQ(D3DXCreateTextA(device, dc, "  ", 0, 0.05f, &mesh, nullptr, nullptr), S_OK);
  EXPECT_EQ(mesh->GetNumFaces(), 0u);
  EXPECT_EQ(mesh->DrawSubset(0), S_OK);
  mesh->Release();
}

}  // namespace
