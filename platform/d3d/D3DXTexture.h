#pragma once
// D3DX texture files: DDS images in memory or on disk, and saving a texture as a bitmap.
#include "platform/d3d/D3D9.h"

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
};

struct PALETTEENTRY;

// Makes a managed texture from a DDS image: 32- and 16-bit RGB formats given by their masks,
// DXT1 and DXT3; the file's mip chain when it has one, else a full generated chain; the file's
// width and height. D3DXERR_INVALIDDATA for anything else, a truncated image included.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                          IDirect3DTexture9** texture);
// The same from a file (resolved like the editor's other files); D3DERR_NOTFOUND when it
// cannot be read.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR file,
                                   IDirect3DTexture9** texture);
// Writes level 0. Only D3DXIFF_BMP: an uncompressed bottom-up bitmap, 32 bits with an alpha
// channel, 24 bits without; image row 0 is the top row of the picture.
HRESULT D3DXSaveTextureToFileA(LPCSTR file, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette);
