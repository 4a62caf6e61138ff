/*
 * Collects marker squares at terrain height as plain triangles, six vertices each, and draws the
 * whole batch in one call. AddCircle and AddPatrolPath clear the batch, fill it through AddQuad
 * and mark it valid, while AddDashedLine only appends and so can add to a batch being built.
 * Selection codes travel in the vertex colour field from the build to whoever reads the vertices.
 */
#include "render/Sprite.h"

#include <cmath>

#include "services/Error.h"

namespace {

// Each cell is a quarter of the texture wide and high. The third set has its axes swapped: from
// its first vertex to its second u grows, where in the other sets v grows.
constexpr float kUvSets[5][6][2] = {
    {{0.5f, 0.75f}, {0.5f, 1.0f}, {0.75f, 1.0f}, {0.5f, 0.75f}, {0.75f, 1.0f}, {0.75f, 0.75f}},
    {{0.25f, 0.75f}, {0.25f, 1.0f}, {0.5f, 1.0f}, {0.25f, 0.75f}, {0.5f, 1.0f}, {0.5f, 0.75f}},
    {{0.75f, 0.75f}, {1.0f, 0.75f}, {1.0f, 1.0f}, {0.75f, 0.75f}, {1.0f, 1.0f}, {0.75f, 1.0f}},
    {{0.75f, 0.5f}, {0.75f, 0.75f}, {1.0f, 0.75f}, {0.75f, 0.5f}, {1.0f, 0.75f}, {1.0f, 0.5f}},
    {{0.0f, 0.0f}, {0.0f, 0.25f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {0.25f, 0.0f}},
};
// Two triangles share the diagonal from the first corner to the third. The order must match
// kUvSets, because vertex k takes its corner and its texture coordinates from the same index.
constexpr float kCornerSigns[6][2] = {{-1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr DWORD kNoSelection = 0xFFFFFFFF;

}  // namespace

CSprite::CSprite() {
  const float halves[3] = {0.5f, 0.25f, 0.125f};
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 6; ++k) {
      m_corners[s][k][0] = kCornerSigns[k][0] * halves[s];
      m_corners[s][k][1] = kCornerSigns[k][1] * halves[s];
      m_corners[s][k][2] = 0;
    }
  for (int s = 0; s < 5; ++s)
    for (int k = 0; k < 6; ++k) {
      m_uvs[s][k][0] = kUvSets[s][k][0];
      m_uvs[s][k][1] = kUvSets[s][k][1];
    }
}

CSprite::~CSprite() { m_valid = false; }

// The set numbers index the tables unchecked: cornerSet must be 0 to 2 and uvSet 0 to 4. Returns
// the number of vertices added.
int CSprite::AddQuad(float x, float y, float z, DWORD colour, int cornerSet, int uvSet) {
  for (int k = 0; k < 6; ++k) {
    const float* c = m_corners[cornerSet][k];
    const float* t = m_uvs[uvSet][k];
    m_vertices.push_back(ColorVertex{x + c[0], y + c[1], z + c[2], colour, t[0], t[1]});
  }
  return 6;
}

void CSprite::AddCircle(float radius, float centreX, float centreY, int uvSet,
                        TerrainHeights& terrain) {
  m_vertices.clear();
  // Gives 24 squares. With radius 10 the first lies at (0, 10) from the centre and the seventh, at
  // 90 degrees, at (10, 0).
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const float r = float(degrees) * 0.017453292f;
    const float x = centreX + radius * std::sin(r);
    const float y = centreY + radius * std::cos(r);
    AddQuad(x, y, terrain.GetHeightAt(x, y) + 0.1f, 0, kSide05, uvSet);
  }
  m_valid = true;
}

void CSprite::AddDashedLine(float fromX, float fromY, float, float toX, float toY, float,
                            int cornerSet, int uvSet, TerrainHeights& terrain) {
  const float dx = toX - fromX;
  const float dy = toY - fromY;
  // Dashes lie one unit apart with both ends left out: a length of 3.5 gives dashes at 1, 2 and 3,
  // a length of 3 only at 1 and 2. Coinciding points give length 0, so the loop and its division
  // by length do not run.
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(length) || !std::isfinite(fromX) || !std::isfinite(fromY)) return;
  // Counted in whole steps: a float t stepping by 1.0 would stall far out.
  for (int i = 1; i <= kMaxDashes && float(i) < length; ++i) {
    const float t = float(i);
    const float x = fromX + t * (dx / length);
    const float y = fromY + t * (dy / length);
    AddQuad(x, y, terrain.GetHeightAt(x, y) + 0.1f, kNoSelection, cornerSet, uvSet);
  }
}

void CSprite::AddPatrolPath(const PatrolRoute& logic, TerrainHeights& terrain) {
  m_vertices.clear();
  const D3DXVECTOR3 guard = logic.GetGuardPosition();
  AddQuad(guard.x, guard.y, terrain.GetHeightAt(guard.x, guard.y) + 0.1f, kNoSelection, kSide1,
          kUvGuard);
  const DWORD tag = logic.GetSelectionTag();
  // A tag of 0x00020001 means the first look point of the second patrol point; a low half of 0
  // means the patrol point itself.
  const DWORD selectedPoint = tag == kNoSelection ? 0 : tag >> 16;
  const DWORD selectedLook = tag == kNoSelection ? 0 : tag & 0xFFFF;
  D3DXVECTOR3 previous = guard;
  for (std::size_t i = 0; i < logic.GetPatrolPointCount(); ++i) {
    const DWORD n = DWORD(i + 1) & 0xFFFF;
    const D3DXVECTOR3 p = logic.GetPatrolPoint(i);
    const int pointUv = selectedPoint == n && selectedLook == 0 ? kUvSelected : kUvPatrol;
    AddQuad(p.x, p.y, terrain.GetHeightAt(p.x, p.y) + 0.1f, n << 16, kSide1, pointUv);
    AddDashedLine(previous.x, previous.y, previous.z, p.x, p.y, p.z, kSide05, kUvGuardCircle,
                  terrain);
    // The next dashed line starts here, so the route runs from the guard position through the
    // points in order and is not closed back to the start.
    previous = p;
    for (std::size_t j = 0; j < logic.GetLookPointCount(i); ++j) {
      const DWORD m = DWORD(j + 1) & 0xFFFF;
      const D3DXVECTOR3 l = logic.GetLookPoint(i, j);
      const int lookUv = selectedPoint == n && selectedLook == m ? kUvSelected : kUvLook;
      AddQuad(l.x, l.y, terrain.GetHeightAt(l.x, l.y) + 0.1f, (n << 16) | m, kSide1, lookUv);
      AddDashedLine(p.x, p.y, p.z, l.x, l.y, l.z, kSide05, kUvLook, terrain);
    }
  }
  m_valid = true;
}

HRESULT CSprite::Draw(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
  // Alpha comes from the first stage argument alone, so the second cannot alter it.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTexture(0, texture);
  device->SetFVF(kColorVertexFvf);
  // These failures are only shown: the markers are cosmetic and the frame goes on.
  HRESULT hr = device->SetStreamSource(0, nullptr, 0, 0);
  if (FAILED(hr)) static_cast<void>(Error("Failed SetStreamSource", "Sprite", 297, hr));
  hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(m_vertices.size() / 3), m_vertices.data(),
                               sizeof(ColorVertex));
  if (FAILED(hr)) static_cast<void>(Error("Failed DrawPrimitiveUP", "Sprite", 300, hr));
  return S_OK;
}
