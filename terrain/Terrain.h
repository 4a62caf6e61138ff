#pragma once
// The terrain of the open map: a grid of 32 x 32 unit sectors, each a 33 x 33 grid of height
// vertices in a vertex buffer with 16 x 16 textured tiles over it, and optionally a water layer
// of the same shape. Loaded from and saved to a .mpr map, drawn, picked and edited in place.
#include <memory>
#include <vector>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "render/ConvexVolume.h"
#include "render/TerrainHeights.h"
#include "terrain/TerrainTypes.h"

class CFile;
class CIndexesResource;
class CLineList;
class CMapCamera;
class CMemResource;
class MapIndex;
class CTinySprite;
class TerrainBars;
class TerrainHost;
namespace win {
class FileBeside;
}

struct TerrainSector {
  TerrainSector() = default;
  ~TerrainSector();
  TerrainSector(const TerrainSector&) = delete;
  TerrainSector& operator=(const TerrainSector&) = delete;

  IDirect3DVertexBuffer9* land = nullptr;   // owned
  IDirect3DVertexBuffer9* water = nullptr;  // owned; null without water
  // The tables are filled by whoever makes the sector (the water ones when the water layer is
  // made), so a sector made for overwriting leaves them untouched: the water tables of a sector
  // without water then cost no memory that is ever written.
  TerrainTile landTiles[kSectorTiles];
  TerrainTile waterTiles[kSectorTiles];
  WORD waterMaterials[kSectorTiles];
  CConvexVolume volume;
  D3DXVECTOR3 boxMin{0, 0, 0};
  D3DXVECTOR3 boxMax{0, 0, 0};
  BOOL hasWater = FALSE;
  BOOL selected = FALSE;
  // The box around the land vertices, widened a little against rounding, for the ray tests;
  // made on demand and forgotten by every terrain lock of the land buffer that may write.
  D3DXVECTOR3 landLower{0, 0, 0};
  D3DXVECTOR3 landUpper{0, 0, 0};
  bool landBoundsKnown = false;
  // Each layer's normals are known to be those ComputeNormals gives for its heights but around
  // the vertices listed as moved since (by seam matching), so a raise need remake only the
  // normals around those and the vertices it moves itself; forgotten like the box.
  struct NormalState {
    bool fresh = false;
    std::vector<WORD> moved;
  };
  NormalState landNormals;
  NormalState waterNormals;
};

class CTerrain : public TerrainHeights {
 public:
  // host null: the process's host (SetTerrainHost).
  explicit CTerrain(TerrainHost* host = nullptr);
  ~CTerrain() override;
  CTerrain(const CTerrain&) = delete;
  CTerrain& operator=(const CTerrain&) = delete;

  // Model.
  void BuildIndexList();
  void CreateIndexBuffer();
  IDirect3DVertexBuffer9* CreateSectorVB(const TerrainVertex* vertices);
  static void MakeFlatGrid(std::vector<TerrainVertex>& vertices, int x0, int y0);
  void ClearSectorTiles(TerrainTile* tiles) const;
  void ComputeTileUVs(TerrainTile& tile) const;
  void GetTileUVBase(DWORD index, float* u, float* v) const;
  int GetTileType(int index) const;
  TerrainVertex* LockSectorVB(int sector, int surface);
  void UnlockSectorVB(int sector, int surface);

  // Format.
  static CString MakeSectorFileName(const char* mapName, int column, int row);
  static CString MakePageFileName(const char* mapName, int page);
  static void UnpackVertices(TerrainVertex* vertices, const BYTE** cursor, float maxHeight, int x0,
                             int y0, DWORD colour);
  static void PackVertices(BYTE* output, IDirect3DVertexBuffer9* buffer, float maxHeight, int x0,
                           int y0);
  void UnpackTiles(const BYTE** cursor, TerrainTile* tiles) const;
  static void PackTiles(BYTE* output, const TerrainTile* tiles);
  BOOL SaveMapFile(const char* path);
  BOOL SaveSectorFile(int sector, const char* path, float maxHeight, int x0, int y0);

  // Loading, making, saving.
  BOOL Load(CFile* file);
  BOOL LoadSectors();
  BOOL CreateFlat(const CString& name, int sectorsX, int sectorsY);
  BOOL Save(const CString& path, BOOL exportPages);
  // Writes every page as the .mmp image it was read or made from, under the new name, each into
  // a finished new file beside its target that the caller renames over it (see FileBeside);
  // FALSE after the box of a page that cannot be written, with nothing left beside the targets.
  BOOL ExportTexturePages(const CString& folder, const CString& newBaseName,
                          std::vector<win::FileBeside>& pages);
  float GetMaxHeight();

  // Drawing and lighting.
  void ResetLighting();
  int Draw();
  int DrawSector(IDirect3DVertexBuffer9* buffer, const TerrainTile* tiles, const WORD* mask);
  void FillLandEditBar();

  // Picking.
  float GetHeightAt(float x, float y) override;
  BOOL PickPoint(D3DXVECTOR3* out, const D3DXVECTOR3* origin, const D3DXVECTOR3* direction);
  int PickSector(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface);
  int PickTile(int sector, const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface);
  int PickCell(int sector, int tile, const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
               int surface);
  int PickVertex(int sector, const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface);
  void SetVertexPosition(int sector, int slot, const D3DXVECTOR3* position, int surface);

  // Height editing.
  void SelectTiles(CArray<BrushHit>& hits, int width, const D3DXVECTOR3* origin,
                   const D3DXVECTOR3* direction, int surface);
  void SelectCells(CArray<BrushHit>& hits, int width, const D3DXVECTOR3* origin,
                   const D3DXVECTOR3* direction, int surface);
  void OutlineTiles(int sector, int tile, int surface);
  void OutlineCells(int sector, int tile, int cell, int surface);
  void RaiseSelectedTiles(const CArray<BrushHit>& hits, float step, int surface);
  void RaiseSelectedCells(const CArray<BrushHit>& hits, float step, int surface);
  void RaiseTile(int sector, int tile, float step, int surface);
  void RaiseCell(int sector, int tile, int cell, float step, int surface);
  void RaiseVertex(int sector, int slot, float step, int surface);
  void RaiseVerticesInRadius(int sector, int slot, float radius, float step, int surface);
  void ClampHeight(float* height);
  void ComputeNormals(TerrainVertex* vertices);
  void MatchHeights(float* a, float* b) const;
  // Each answers which side had a height changed: bit 0 the first buffer, bit 1 the second.
  int MatchSeamLeftRight(IDirect3DVertexBuffer9* left, IDirect3DVertexBuffer9* right);
  int MatchSeamBottomTop(IDirect3DVertexBuffer9* lower, IDirect3DVertexBuffer9* upper);
  void MatchSeams();
  float GetVBMaxHeight(IDirect3DVertexBuffer9* buffer);

  // Tile, water, material and sector editing.
  void SetTile(int sector, int tile, DWORD page, DWORD indexInPage, DWORD material, int surface);
  void PreviewTileBrush(int sector, int tile, DWORD page, DWORD indexInPage, int surface);
  void RotateBrush(DWORD indexInPage, short wheelDelta);
  void PreviewMaterialBrush(DWORD material, DWORD page, const D3DXVECTOR3* origin,
                            const D3DXVECTOR3* direction, int surface);
  void AddWater(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface);
  void OutlineSector(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface);
  void ToggleSectorSelection(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface);
  void ClearSectorSelection();

  // State.
  BOOL IsLoaded() const { return m_loaded; }
  // Whether the map holds edits not saved yet: set by every edit of heights, tiles, water and
  // the map's tables, cleared by a load, by making a new map and by a save.
  bool IsModified() const { return m_modified; }
  const CString& GetMapName() const { return m_mapName; }
  const CString& GetMapPath() const { return m_mapPath; }
  const MapHeader& GetHeader() const { return m_header; }
  int GetSectorCount() const { return static_cast<int>(m_sectors.size()); }
  // Checked: an index outside the array throws CInvalidArgException.
  TerrainSector& GetSector(int index);
  const TerrainSector& GetSector(int index) const;
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  IDirect3DTexture9* GetPage(int index) const;
  const CWordArray& GetIndexList() const { return m_indexList; }
  int GetMaterialCount() const { return m_materials ? m_header.materialCount : 0; }
  TerrainMaterial GetMaterial(int index) const;
  int GetRangeCount() const { return m_ranges ? static_cast<int>(m_header.rangeCount) : 0; }
  AnimatedTileRange GetRange(int index) const;
  bool HasTileTypes() const { return m_tileTypes != nullptr; }
  // The land-editing bar's edits of the map's own tables, which are saved with the map. Each
  // answers false and writes nothing unless the terrain loaded with such a table and the index
  // lies inside it.
  bool SetTileType(int index, DWORD type);
  bool SetMaterialColour(int index, float red, float green, float blue, float alpha);
  DWORD GetBrushRotation() const { return m_brushRotation; }
  void SetBrushRotation(DWORD rotation) { m_brushRotation = rotation & 3u; }
  int GetSeamRule() const { return m_seamRule; }
  const D3DLIGHT9& GetLight() const { return m_light; }
  // Changes the light record only; the device keeps the light it was given.
  void SetLightDiffuse(const D3DCOLORVALUE& colour) { m_light.Diffuse = colour; }
  CLineList* GetGroundOutline() const { return m_groundOutline.get(); }
  CLineList* GetCeilingOutline() const { return m_ceilingOutline.get(); }
  CLineList* GetSectorOutline() const { return m_sectorOutline.get(); }
  CTinySprite* GetVertexMarker() const { return m_vertexMarker.get(); }
  CTinySprite* GetBrushPreview() const { return m_brushPreview.get(); }

 private:
  TerrainHost* Host() const;
  TerrainBars* Bars() const;
  int IndexAt(int slot) const;
  DWORD GetTileTypeEntry(DWORD index) const;
  // The map's tables point into the map image the terrain owns; this gives the same place in
  // that image for writing.
  BYTE* InMapImage(const BYTE* table) const;
  IDirect3DVertexBuffer9* LayerBuffer(TerrainSector& sector, int surface) const;
  // LockSectorVB for the terrain's own reads and edits, which keep the seam bookkeeping.
  TerrainVertex* LockLayer(int sector, int surface);
  // The seams of sectors (x, y) and (x + 1, y) for y in [hy0, hy1] and x in [hx0, hx1], then of
  // (x, y) and (x, y + 1) for y in [vy0, vy1] and x in [vx0, vx1], in MatchSeams' order; the
  // ranges are clipped to the map. Check answers whether every such pair is equal.
  struct SeamRange {
    int hx0, hx1, hy0, hy1, vx0, vx1, vy0, vy1;
  };
  SeamRange AllSeams() const;
  void MatchSeamsIn(const SeamRange& range);
  bool SeamsEqualIn(const SeamRange& range);
  // Seam matching after a raise of one sector: when every seam of the map was equal before, only
  // the seams within reach of that sector can change, and only they are matched.
  void MatchSeamsAfterRaise(int sector);
  void LockBuffer(IDirect3DVertexBuffer9* buffer, TerrainVertex** vertices, DWORD flags,
                  const char* message, int line);
  // The first triangle of a locked layer that the ray meets, scanning first to last; with
  // u, v and distance out when asked.
  int FirstHit(const TerrainVertex* vertices, int first, int last, const D3DXVECTOR3* origin,
               const D3DXVECTOR3* direction, float* u, float* v, float* distance) const;
  void RaiseSlots(int sector, const int* positions, int count, int base, float step, int surface);
  // The normals ComputeNormals would give after the given vertices moved, made only where they
  // can differ: a vertex takes the normal of the last triangle of the index list that holds it.
  void ComputeNormalsAround(TerrainVertex* vertices, const int* moved, int count) const;
  // Empties both brush outlines and picks the point under the mouse.
  bool StartBrush(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, D3DXVECTOR3* picked);
  void OutlineCorners(int sector, const int slots[4], int surface);
  BOOL LoadFrom(CFile* file);
  // Frees the map image, the pages, the sectors and the index buffer, and leaves the terrain not
  // loaded; the map's name and path stay.
  void ReleaseMap();
  BOOL LoadPage(int page);
  BOOL CreatePage(std::unique_ptr<BYTE[]> mmp, DWORD size);
  void ReleaseAll();
  // Releases the page textures and empties the page list.
  void ReleasePages();
  BOOL WriteMapEntry(const char* path);
  BOOL WriteSectorEntry(int sector, const char* path, float maxHeight, int x0, int y0);

  TerrainHost* m_host = nullptr;
  CString m_mapName;
  CString m_mapPath;
  IDirect3DDevice9* m_device = nullptr;
  CWordArray m_indexList;
  // From the index list: the last triangle holding each vertex (-1 for none), and the triangles
  // holding each vertex, those of vertex v from m_vertexTriangleStart[v] on.
  std::vector<int> m_lastTriangle;
  std::vector<int> m_vertexTriangleStart;
  std::vector<int> m_vertexTriangles;
  IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
  BOOL m_loaded = FALSE;
  std::vector<std::unique_ptr<TerrainSector>> m_sectors;
  std::vector<IDirect3DTexture9*> m_pages;
  // The .mmp image of each page, whether it came from the textures archive, from beside the map
  // or from the program's default page, so that a save can write every page under a new name.
  std::vector<std::vector<BYTE>> m_pageImages;
  CMapCamera* m_camera = nullptr;
  std::unique_ptr<BYTE[]> m_mapImage;
  std::unique_ptr<CMemResource> m_mapReader;
  std::unique_ptr<MapIndex> m_mapIndex;  // the map image's entries by name
  CIndexesResource* m_texturesArchive = nullptr;
  MapHeader m_header{};
  const BYTE* m_materials = nullptr;
  const BYTE* m_ranges = nullptr;
  const BYTE* m_tileTypes = nullptr;
  std::unique_ptr<CLineList> m_groundOutline;
  std::unique_ptr<CLineList> m_ceilingOutline;
  std::unique_ptr<CTinySprite> m_vertexMarker;
  std::unique_ptr<CTinySprite> m_brushPreview;
  DWORD m_brushRotation = 0;
  std::unique_ptr<CLineList> m_sectorOutline;
  D3DLIGHT9 m_light{};
  int m_seamRule = 0;
  // Set by every change of a land height since the map was read or made; an unchanged map keeps
  // the maximum height it was read with, so that saving it gives back the same heights.
  bool m_heightsChanged = true;
  // Every seam of the map is known to hold equal heights on both sides.
  bool m_seamsMatched = false;
  bool m_modified = false;
};

// Memory that the device could not give (E_OUTOFMEMORY) is thrown as std::bad_alloc, which
// ends the command with the not-enough-memory box, as a failed allocation of the terrain's own
// does.
void ThrowIfOutOfMemory(HRESULT hr);

// The host used by terrains made without one.
void SetTerrainHost(TerrainHost* host);
TerrainHost* GetTerrainHost();
