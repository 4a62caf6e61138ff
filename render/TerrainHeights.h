#pragma once
// What the view kit asks of the terrain: the ground height under a point (0 where no land lies
// under it). The terrain implements it; the marker sprites lay their squares on it.
class TerrainHeights {
 public:
  virtual ~TerrainHeights() = default;
  virtual float GetHeightAt(float x, float y) = 0;
};
