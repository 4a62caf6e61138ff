#pragma once
// Turns an .mmp texture page into a complete DDS file image in memory: "DDS ", a 124-byte
// surface description built from the .mmp header, then the pixel data (copied, or unpacked for
// the run-length packed "PNT3" format).
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/win/Types.h"

// The surface description of a DDS file, laid out as stored: 124 bytes, no pointers.
#pragma pack(push, 1)
struct DdsPixelFormat {
  DWORD size;
  DWORD flags;
  DWORD fourCC;
  DWORD rgbBitCount;
  DWORD redMask;
  DWORD greenMask;
  DWORD blueMask;
  DWORD alphaMask;
};

struct DdsSurfaceDesc {
  DWORD size;
  DWORD flags;
  DWORD height;
  DWORD width;
  DWORD pitchOrLinearSize;
  DWORD depth;
  DWORD mipMapCount;
  DWORD reserved1[11];
  DdsPixelFormat pixelFormat;
  DWORD caps;
  DWORD caps2;
  DWORD caps3;
  DWORD caps4;
  DWORD reserved2;
};
#pragma pack(pop)
static_assert(sizeof(DdsPixelFormat) == 32);
static_assert(sizeof(DdsSurfaceDesc) == 124);

inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
inline constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;
inline constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
inline constexpr DWORD DDPF_FOURCC = 0x4;
inline constexpr DWORD DDPF_RGB = 0x40;
inline constexpr DWORD DDSCAPS_ALPHA = 0x2;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x8;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
inline constexpr DWORD DDSCAPS_MIPMAP = 0x400000;

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
}

class CMmpConverter {
 public:
  static constexpr DWORD kHeaderSize = 76;
  // Largest side of a "PNT3" page that is unpacked; larger ones are refused rather than
  // allocated.
  static constexpr DWORD kMaxPackedSide = 8192;

  CMmpConverter() = default;
  virtual ~CMmpConverter() = default;

  // Converts one image, taking over the .mmp buffer. On success dds holds the new DDS image of
  // ddsSize bytes. An image shorter than its header, or a "PNT3" page whose size cannot be had
  // from its data, gives FALSE, a null dds and a ddsSize of 0 (which texture creation rejects).
  BOOL Convert(std::unique_ptr<BYTE[]> image, DWORD imageSize, std::unique_ptr<BYTE[]>& dds,
               DWORD& ddsSize);

  // Unpacks "PNT3" data into pixelCount x 4 bytes of output, which must be zero already; input
  // that runs out leaves the rest as it was.
  static void DecodePNT3(BYTE* output, const BYTE* input, std::size_t inputSize,
                         std::size_t pixelCount);

  // The reverse, for a page that came as a DDS image (the program's default page): an .mmp
  // image with the same pixel data that Convert turns back into the same picture. Only the
  // uncompressed RGB formats of the .mmp header and "DXT1"/"DXT3" have such a form; anything else,
  // or an image shorter than its description, gives FALSE.
  static BOOL MakeMmpImage(const BYTE* dds, std::size_t ddsSize, std::vector<BYTE>& mmp);

  // The description of the last conversion.
  const DdsSurfaceDesc& GetSurfaceDesc() const { return m_desc; }

 private:
  void Describe();

  DWORD m_header[18] = {};  // the header words after the magic (offsets 4 to 75)
  DdsSurfaceDesc m_desc = {};
};
