#pragma once
// A batch of small textured squares laid flat on the terrain and drawn as one triangle list from
// system memory: guard and alert circles and patrol routes. Each square's vertex colour carries
// a selection code instead of a colour, which patrol picking reads back from the triangle hit.
#include <cstddef>
#include <vector>

#include "platform/d3d/D3D9.h"
#include "render/ColorVertex.h"
#include "render/PatrolRoute.h"
#include "render/TerrainHeights.h"

class CSprite {
 public:
  // Corner sets: squares of side 1.0, 0.5 and 0.25.
  enum CornerSet { kSide1 = 0, kSide05 = 1, kSide025 = 2 };
  // Cells of the marker texture.
  enum UvSet { kUvGuardCircle = 0, kUvLook = 1, kUvPatrol = 2, kUvGuard = 3, kUvSelected = 4 };
  // The most dashes one dashed line gets, so far-apart points cannot exhaust memory or time.
  static constexpr int kMaxDashes = 4096;

  CSprite();
  virtual ~CSprite();

  int AddQuad(float x, float y, float z, DWORD colour, int cornerSet, int uvSet);
  void AddCircle(float radius, float centreX, float centreY, int uvSet, TerrainHeights& terrain);
  void AddDashedLine(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                     int cornerSet, int uvSet, TerrainHeights& terrain);
  void AddPatrolPath(const PatrolRoute& logic, TerrainHeights& terrain);
  HRESULT Draw(IDirect3DDevice9* device, IDirect3DTexture9* texture);

  // Cleared by whoever changes what the sprite shows, so that its owner rebuilds it.
  bool IsValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }
  const std::vector<ColorVertex>& GetVertices() const { return m_vertices; }

 private:
  std::vector<ColorVertex> m_vertices;
  float m_corners[3][6][3];
  float m_uvs[5][6][2];
  bool m_valid = false;
};
