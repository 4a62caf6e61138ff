// Reading a map with its texture pages, and making a new flat one.
#include <cstring>
#include <limits>

#include "platform/d3d/D3DX9.h"
#include "platform/win/File.h"
#include "platform/win/FileException.h"
#include "platform/win/Paths.h"
#include "render/LineList.h"
#include "render/TinySprite.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/MemResource.h"
#include "services/MmpConverter.h"
#include "terrain/MapFormat.h"
#include "terrain/MapIndex.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainHost.h"

namespace {

// Largest side, in sectors, of a map that is read; the sector corners stay far inside an int.
constexpr DWORD kMaxSectorsPerSide = 65536;

// Folder part of a path, up to its last separator (either kind), and that separator.
std::string FolderOf(const std::string& path, char* separator) {
  const std::size_t at = path.find_last_of("/\\");
  if (at == std::string::npos) return std::string();
  *separator = path[at];
  return path.substr(0, at);
}

// The bytes of one of the program's own files; empty when it cannot be read.
std::vector<BYTE> ReadProgramFile(const std::string& path) {
  std::vector<BYTE> bytes;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary)) return bytes;
  try {
    const ULONGLONG length = file.GetLength();
    if (length > std::numeric_limits<DWORD>::max()) return bytes;
    bytes.resize(std::size_t(length));
    bytes.resize(file.Read(bytes.data(), UINT(bytes.size())));
    file.Close();
  } catch (const CFileException&) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace

BOOL CTerrain::Load(CFile* file) {
  try {
    return LoadFrom(file);
  } catch (...) {
    // A load that ends part way, memory having run out, gives back what it took, so that the
    // command after it has that memory again; the path stays for Load Mpr.
    ReleaseMap();
    throw;
  }
}

void CTerrain::ReleaseMap() {
  m_loaded = FALSE;
  m_materials = m_tileTypes = m_ranges = nullptr;
  m_mapReader->Open(nullptr, 0, nullptr);
  m_mapIndex.reset();
  m_mapImage.reset();
  if (m_indexBuffer) m_indexBuffer->Release();
  m_indexBuffer = nullptr;
  m_indexList.RemoveAll();
  ReleasePages();
  m_sectors.clear();
  m_sectors.shrink_to_fit();
}

BOOL CTerrain::LoadFrom(CFile* file) {
  TerrainHost* host = Host();
  if (host) {
    m_device = host->GetDevice();
    m_camera = host->GetCamera();
  }
  m_mapPath = file->GetFilePath();
  // A terrain that read a map before loses it here: until this load succeeds it is not loaded,
  // so it is never saved or edited with tables that point into the image it replaces.
  m_loaded = FALSE;
  m_modified = false;
  m_seamsMatched = false;
  m_materials = m_tileTypes = m_ranges = nullptr;
  if (m_device == nullptr) return FALSE;

  DWORD size = 0;
  try {
    const ULONGLONG length = file->GetLength();
    if (length > std::numeric_limits<DWORD>::max()) return FALSE;
    size = static_cast<DWORD>(length);
    m_mapImage = std::make_unique<BYTE[]>(size ? size : 1);
    file->SeekToBegin();
    if (file->Read(m_mapImage.get(), size) != size) return FALSE;
  } catch (const CFileException& e) {
    Error(e, "Terrain", __LINE__);
    return FALSE;
  }
  m_mapReader->Open(m_mapImage.get(), size, file->GetFileName());

  m_mapIndex = std::make_unique<MapIndex>();
  const MapIndex& index = *m_mapIndex;
  if (!m_mapIndex->Build(m_mapImage.get(), size) || index.HeaderEntryName().empty()) return FALSE;
  const std::string& headerName = index.HeaderEntryName();
  const std::string mapName = headerName.substr(0, headerName.find('.'));
  // The name builds page and bitmap file names: it must stay one plain name.
  if (!win::IsSafeName(mapName)) return FALSE;
  m_mapName = CString(mapName);

  const MapEntryData entry = index.Find(mapName + ".mp");
  mapformat::MapEntryView view;
  if (!mapformat::ParseMapEntry(entry.data, entry.size, view)) return FALSE;
  const MapHeader& h = view.header;
  // A header counting more sectors than the archive holds fails at the first missing sector,
  // with that sector's box.
  if (h.sectorsX > kMaxSectorsPerSide || h.sectorsY > kMaxSectorsPerSide) return FALSE;
  m_header = h;
  m_materials = view.materials;
  m_tileTypes = view.tileTypes;
  m_ranges = view.ranges;

  m_texturesArchive = host ? host->GetTexturesArchive() : nullptr;
  ReleasePages();
  for (DWORD n = 0; n < m_header.pageCount; ++n) {
    if (!LoadPage(static_cast<int>(n))) return FALSE;
  }

  if (!LoadSectors()) return FALSE;

  BuildIndexList();
  CreateIndexBuffer();
  m_vertexMarker->Init(m_device, 0.1f);
  m_brushPreview->Init(m_device, 1.0f);
  ResetLighting();
  FillLandEditBar();
  m_heightsChanged = false;
  m_loaded = TRUE;
  return TRUE;
}

// Sectors are looked up through the one-pass index of the map image, never by a search per
// sector.
BOOL CTerrain::LoadSectors() {
  if (!m_mapIndex) return FALSE;
  std::vector<TerrainVertex> work(kSectorVertices);
  // Entries of a sound image never share bytes, so the sectors' entries together fit in it. A
  // table whose entries all point at one sector's bytes is refused before it can make a small
  // file fill memory with sectors.
  std::uint64_t sectorBytes = 0;
  const int sectorsX = static_cast<int>(m_header.sectorsX);
  const int sectorsY = static_cast<int>(m_header.sectorsY);
  m_sectors.clear();
  for (int sy = 0; sy < sectorsY; ++sy) {
    for (int sx = 0; sx < sectorsX; ++sx) {
      const int x0 = kSectorSize * sx;
      const int y0 = kSectorSize * sy;
      const CString name = MakeSectorFileName(m_mapName, sx, sy);
      const MapEntryData data = m_mapIndex->Find(name.str());
      mapformat::SectorEntryView sector;
      sectorBytes += data.size;
      if (!mapformat::ParseSectorEntry(data.data, data.size, sector) ||
          sectorBytes > m_mapIndex->ImageSize()) {
        Error((CString("Wrong format file ") + name).GetString(), "Terrain", __LINE__);
        return FALSE;
      }
      auto made = std::make_unique_for_overwrite<TerrainSector>();
      const BYTE* cursor = sector.landVertices;
      UnpackVertices(work.data(), &cursor, m_header.maxHeight, x0, y0, kLandColour);
      made->land = CreateSectorVB(work.data());
      if (sector.water) {
        made->hasWater = TRUE;
        cursor = sector.waterVertices;
        UnpackVertices(work.data(), &cursor, m_header.maxHeight, x0, y0, kWaterColour);
        made->water = CreateSectorVB(work.data());
      }
      cursor = sector.landTiles;
      UnpackTiles(&cursor, made->landTiles);
      if (sector.water) {
        cursor = sector.waterTiles;
        UnpackTiles(&cursor, made->waterTiles);
        for (int t = 0; t < kSectorTiles; ++t) {
          made->waterMaterials[t] = mapformat::ReadU16(sector.waterMaterials + 2 * t);
        }
      }
      made->boxMin = D3DXVECTOR3(float(x0), float(y0), 0.0f);
      made->boxMax = D3DXVECTOR3(float(x0 + kSectorSize), float(y0 + kSectorSize), 1.0f);
      made->volume.SetBox(float(x0), float(y0), 0.0f, float(x0 + kSectorSize),
                          float(y0 + kSectorSize), GetVBMaxHeight(made->land));
      m_sectors.push_back(std::move(made));
    }
  }
  return TRUE;
}

BOOL CTerrain::LoadPage(int page) {
  const CString name = MakePageFileName(m_mapName, page);
  if (m_texturesArchive) {
    std::unique_ptr<BYTE[]> data;
    DWORD size = 0;
    if (m_texturesArchive->Read(name, data, size)) return CreatePage(std::move(data), size);
  }
  char separator = '\\';
  const std::string folder = FolderOf(m_mapPath.str(), &separator);
  const CString path = CString(folder) + separator + name;
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &error)) {
    Error(error, "Terrain", __LINE__);
    return FALSE;
  }
  std::unique_ptr<BYTE[]> data;
  DWORD size = 0;
  try {
    const ULONGLONG length = file.GetLength();
    if (length > std::numeric_limits<DWORD>::max()) {
      Error("Failed to create texture", "Terrain", __LINE__, D3DXERR_INVALIDDATA);
      return FALSE;
    }
    size = static_cast<DWORD>(length);
    data = std::make_unique<BYTE[]>(size ? size : 1);
    size = file.Read(data.get(), size);
    file.Close();
  } catch (const CFileException& e) {
    Error(e, "Terrain", __LINE__);
    return FALSE;
  }
  return CreatePage(std::move(data), size);
}

BOOL CTerrain::CreatePage(std::unique_ptr<BYTE[]> mmp, DWORD size) {
  std::vector<BYTE> image(mmp.get(), mmp.get() + size);
  CMmpConverter converter;
  std::unique_ptr<BYTE[]> dds;
  DWORD ddsSize = 0;
  IDirect3DTexture9* texture = nullptr;
  // A page that cannot be converted (too short, or bigger than a packed page is unpacked) is no
  // image: its data is at fault, not the texture call.
  const HRESULT hr = converter.Convert(std::move(mmp), size, dds, ddsSize)
                         ? D3DXCreateTextureFromFileInMemory(m_device, dds.get(), ddsSize, &texture)
                         : D3DXERR_INVALIDDATA;
  ThrowIfOutOfMemory(hr);
  if (FAILED(hr)) {
    // A page that is not an image ends this load, not the program.
    Error("Failed to create texture", "Terrain", __LINE__, hr);
    return FALSE;
  }
  m_pages.push_back(texture);
  m_pageImages.push_back(std::move(image));
  return TRUE;
}

BOOL CTerrain::CreateFlat(const CString& name, int sectorsX, int sectorsY) {
  TerrainHost* host = Host();
  if (host) {
    m_device = host->GetDevice();
    m_camera = host->GetCamera();
  }
  if (m_device == nullptr) return FALSE;
  m_mapName = name;
  m_header = MapHeader{};
  m_header.magic = kMapMagic;
  m_header.maxHeight = 5.0f;
  m_header.sectorsX = static_cast<DWORD>(sectorsX > 0 ? sectorsX : 0);
  m_header.sectorsY = static_cast<DWORD>(sectorsY > 0 ? sectorsY : 0);
  m_header.pageCount = 1;
  m_header.pageSize = 512;
  m_header.tileCount = 64;
  m_header.tileSize = 64;
  m_materials = m_tileTypes = m_ranges = nullptr;

  std::vector<TerrainVertex> work;
  m_sectors.clear();
  for (int sy = 0; sy < sectorsY; ++sy) {
    for (int sx = 0; sx < sectorsX; ++sx) {
      const int x0 = kSectorSize * sx;
      const int y0 = kSectorSize * sy;
      auto sector = std::make_unique_for_overwrite<TerrainSector>();
      MakeFlatGrid(work, x0, y0);
      sector->land = CreateSectorVB(work.data());
      ClearSectorTiles(sector->landTiles);
      sector->boxMin = D3DXVECTOR3(float(x0), float(y0), 0.0f);
      sector->boxMax = D3DXVECTOR3(float(x0 + kSectorSize), float(y0 + kSectorSize), 5.0f);
      sector->volume.SetBox(float(x0), float(y0), 0.0f, float(x0 + kSectorSize),
                            float(y0 + kSectorSize), 5.0f);
      m_sectors.push_back(std::move(sector));
    }
  }
  BuildIndexList();
  CreateIndexBuffer();

  m_texturesArchive = host ? host->GetTexturesArchive() : nullptr;
  ReleasePages();
  // The default page is one of the program's own files, wherever the program was started.
  const std::string page = win::ProgramFile("Textures\\ubertexture.dds");
  IDirect3DTexture9* texture = nullptr;
  HRESULT hr = D3DXCreateTextureFromFileA(m_device, page.c_str(), &texture);
  ThrowIfOutOfMemory(hr);
  // The page is saved with the map as an .mmp image like every other page.
  std::vector<BYTE> image;
  if (SUCCEEDED(hr)) {
    const std::vector<BYTE> dds = ReadProgramFile(page);
    if (!CMmpConverter::MakeMmpImage(dds.data(), dds.size(), image)) {
      texture->Release();
      hr = D3DXERR_INVALIDDATA;
    }
  }
  if (FAILED(hr)) throw Error("Failed to create texture", "Terrain", __LINE__, hr);
  m_pages.push_back(texture);
  m_pageImages.push_back(std::move(image));

  m_vertexMarker->Init(m_device, 0.1f);
  m_brushPreview->Init(m_device, 1.0f);
  ResetLighting();
  m_heightsChanged = true;
  m_modified = false;
  m_loaded = TRUE;
  return TRUE;
}
