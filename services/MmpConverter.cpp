/*
 * Translates between .mmp pages and DDS images by rewriting the header and carrying the pixels
 * over. Convert copies the header words into m_header, Describe turns them into m_desc, and the
 * output is the magic, m_desc and the pixels, which DecodePNT3 first unpacks when the format asks
 * for it. MakeMmpImage goes the other way without touching the object's state. The HeaderWord
 * positions are shared by both directions and must match the stored layout.
 */
#include "services/MmpConverter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kFormat8888 = 0x8888;
constexpr DWORD kFormat4444 = 0x4444;
constexpr DWORD kFormat5551 = 0x5551;
constexpr DWORD kFormat5650 = 0x5650;
constexpr DWORD kFormatDXT1 = MakeFourCC('D', 'X', 'T', '1');
constexpr DWORD kFormatDXT3 = MakeFourCC('D', 'X', 'T', '3');
constexpr DWORD kFormatPNT3 = MakeFourCC('P', 'N', 'T', '3');

// Positions in the copied header words (word 0, the magic, is not kept).
enum HeaderWord {
  // Position n lies at byte 4 + 4 * n of the file, so kFormat, 3, is read from offset 16.
  kWidth = 0,
  kHeight = 1,
  kMipLevels = 2,
  kFormat = 3,
  kBitsPerPixel = 4,
  kAlphaMask = 5,
  kRedMask = 8,
  kGreenMask = 11,
  kBlueMask = 14,
};

// A run token writes at most this many zero bytes.
constexpr std::uint64_t kLongestRun = 0x00FFFFFF;

DWORD LoadU32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// Needs m_header filled first. A format that matches no branch leaves the pixel format empty apart
// from its size, and Convert still copies the pixels.
void CMmpConverter::Describe() {
  m_desc = DdsSurfaceDesc{};
  m_desc.size = sizeof(DdsSurfaceDesc);
  m_desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  m_desc.height = m_header[kHeight];
  m_desc.width = m_header[kWidth];
  m_desc.pixelFormat.size = sizeof(DdsPixelFormat);
  m_desc.caps = DDSCAPS_TEXTURE;

  DdsPixelFormat& pf = m_desc.pixelFormat;
  const DWORD format = m_header[kFormat];
  bool mipsAllowed = false;
  if (format == kFormat8888 || format == kFormat4444 || format == kFormat5551 ||
      format == kFormat5650) {
    pf.flags = m_header[kAlphaMask] ? DDPF_RGB | DDPF_ALPHAPIXELS : DDPF_RGB;
    pf.rgbBitCount = m_header[kBitsPerPixel];
    pf.redMask = m_header[kRedMask];
    pf.greenMask = m_header[kGreenMask];
    pf.blueMask = m_header[kBlueMask];
    pf.alphaMask = m_header[kAlphaMask];
    mipsAllowed = true;
  } else if (format == kFormatDXT1 || format == kFormatDXT3) {
    pf.flags = DDPF_FOURCC;
    pf.fourCC = format;
    mipsAllowed = true;
  } else if (format == kFormatPNT3) {
    // Unpacked pages have one fixed 32-bit layout, so the header's masks are not consulted. Mip
    // levels stay off because Convert unpacks just width x height pixels, a single level.
    pf.flags = DDPF_RGB | DDPF_ALPHAPIXELS;
    pf.rgbBitCount = 32;
    pf.redMask = 0x00FF0000;
    pf.greenMask = 0x0000FF00;
    pf.blueMask = 0x000000FF;
    pf.alphaMask = 0xFF000000;
  }
  if (mipsAllowed && m_header[kMipLevels] > 1) {
    m_desc.flags |= DDSD_MIPMAPCOUNT;
    m_desc.mipMapCount = m_header[kMipLevels];
    m_desc.caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
  }
  if (pf.alphaMask) m_desc.caps |= DDSCAPS_ALPHA;
}

BOOL CMmpConverter::Convert(std::unique_ptr<BYTE[]> image, DWORD imageSize,
                            std::unique_ptr<BYTE[]>& dds, DWORD& ddsSize) {
  dds.reset();
  ddsSize = 0;
  // Cleared before the length check, so a too short image does not leave the previous page's
  // description behind.
  std::memset(m_header, 0, sizeof(m_header));
  m_desc = DdsSurfaceDesc{};
  if (!image || imageSize < kHeaderSize) return FALSE;
  std::memcpy(m_header, image.get() + 4, sizeof(m_header));
  Describe();

  const BYTE* pixels = image.get() + kHeaderSize;
  std::size_t pixelBytes = imageSize - kHeaderSize;
  std::vector<BYTE> unpacked;
  if (m_header[kFormat] == kFormatPNT3) {
    const DWORD width = m_header[kWidth], height = m_header[kHeight];
    // The limit also keeps the product small: 8192 x 8192 x 4 is 268435456 bytes.
    if (width > kMaxPackedSide || height > kMaxPackedSide) return FALSE;
    const std::uint64_t outBytes = std::uint64_t(width) * height * 4;
    const std::uint64_t tokens = std::max<std::uint64_t>((pixelBytes + 3) / 4, 1);
    // Refuses a size the data could not reach even if each word were a longest run, before
    // allocating it. A 2048 x 2048 page needs 16777216 bytes, one more than a single run covers,
    // so at least 5 input bytes, rounded up to two tokens, are required.
    if (outBytes > tokens * kLongestRun) return FALSE;
    // The zeros matter: DecodePNT3 steps over runs without writing them.
    unpacked.assign(outBytes, 0);
    DecodePNT3(unpacked.data(), pixels, pixelBytes, std::size_t(width) * height);
    pixels = unpacked.data();
    pixelBytes = unpacked.size();
  }
  // Summed in 64 bits so that a total too large for the DWORD ddsSize is noticed instead of
  // wrapping.
  const std::uint64_t total = 4 + sizeof(DdsSurfaceDesc) + std::uint64_t(pixelBytes);
  if (total > 0xFFFFFFFFu) return FALSE;

  dds = std::make_unique<BYTE[]>(total);
  std::memcpy(dds.get(), "DDS ", 4);
  std::memcpy(dds.get() + 4, &m_desc, sizeof(m_desc));
  if (pixelBytes) std::memcpy(dds.get() + 4 + sizeof(m_desc), pixels, pixelBytes);
  ddsSize = DWORD(total);
  return TRUE;
}

void CMmpConverter::DecodePNT3(BYTE* output, const BYTE* input, std::size_t inputSize,
                               std::size_t pixelCount) {
  const std::size_t outSize = pixelCount * 4;
  std::size_t in = 0, out = 0;
  while (out < outSize && inputSize - in >= 4) {
    const DWORD token = LoadU32(input + in);
    // A word with a zero top byte and a nonzero rest is a run length in bytes; any other word is
    // itself the first pixel of a literal group. So 0x00000008 skips two pixels, while 0xFF102030
    // starts a copy of 16 bytes, itself included.
    if (token == 0 || (token >> 24) != 0) {
      // A literal group of four pixels, cut at the end of the output or of the input.
      const std::size_t n = std::min({std::size_t(16), outSize - out, inputSize - in});
      std::memcpy(output + out, input + in, n);
      out += n;
      in += n;
      // A short group means the output is full or the input is used up.
      if (n < 16) break;
    } else {
      // The run is clamped to the space left, so out never passes outSize.
      out += std::min<std::size_t>(token, outSize - out);
      in += 4;
    }
  }
}

BOOL CMmpConverter::MakeMmpImage(const BYTE* dds, std::size_t ddsSize, std::vector<BYTE>& mmp) {
  constexpr std::size_t kDdsHeader = 4 + sizeof(DdsSurfaceDesc);
  if (dds == nullptr || ddsSize < kDdsHeader || std::memcmp(dds, "DDS ", 4) != 0) return FALSE;
  DdsSurfaceDesc desc;
  std::memcpy(&desc, dds + 4, sizeof desc);
  const DdsPixelFormat& pf = desc.pixelFormat;
  // These 19 words are the 76 header bytes. Word 0 is the magic, left at 0, which is why each
  // position below is shifted by one.
  DWORD words[19] = {};
  words[1 + kWidth] = desc.width;
  words[1 + kHeight] = desc.height;
  // A missing or zero mip count is stored as 1, the page itself.
  words[1 + kMipLevels] =
      (desc.flags & DDSD_MIPMAPCOUNT) && desc.mipMapCount ? desc.mipMapCount : 1;
  if (pf.flags & DDPF_FOURCC) {
    if (pf.fourCC != kFormatDXT1 && pf.fourCC != kFormatDXT3) return FALSE;
    words[1 + kFormat] = pf.fourCC;
  } else if (pf.flags & DDPF_RGB) {
    // The .mmp header names its RGB layouts by their channel widths.
    const DWORD alpha = (pf.flags & DDPF_ALPHAPIXELS) ? pf.alphaMask : 0;
    // Bit count and green mask together pick the layout: at 16 bits, 0x07E0 is six green bits and
    // gives kFormat5650, 0x03E0 is five and gives kFormat5551.
    if (pf.rgbBitCount == 32 && pf.greenMask == 0x0000FF00)
      words[1 + kFormat] = kFormat8888;
    else if (pf.rgbBitCount == 16 && pf.greenMask == 0x00F0)
      words[1 + kFormat] = kFormat4444;
    else if (pf.rgbBitCount == 16 && pf.greenMask == 0x03E0)
      words[1 + kFormat] = kFormat5551;
    else if (pf.rgbBitCount == 16 && pf.greenMask == 0x07E0)
      words[1 + kFormat] = kFormat5650;
    else
      return FALSE;
    words[1 + kBitsPerPixel] = pf.rgbBitCount;
    // Zero when the DDS does not flag alpha, which makes Describe leave out DDPF_ALPHAPIXELS on
    // the way back.
    words[1 + kAlphaMask] = alpha;
    words[1 + kRedMask] = pf.redMask;
    words[1 + kGreenMask] = pf.greenMask;
    words[1 + kBlueMask] = pf.blueMask;
  } else {
    return FALSE;
  }
  mmp.resize(kHeaderSize + (ddsSize - kDdsHeader));
  std::memcpy(mmp.data(), words, kHeaderSize);
  std::memcpy(mmp.data() + kHeaderSize, dds + kDdsHeader, ddsSize - kDdsHeader);
  return TRUE;
}
