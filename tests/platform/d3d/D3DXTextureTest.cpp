#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstring>
#include <fstream>

#include "platform/d3d/D3DXTexture.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/d3d/Resources.h"
#include "tests/support/DdsBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {
using lwtest::BuildDds;
using lwtest::DdsSpec;
using lwtest::FourCC;

class D3DXTextureTest : public testing::Test {
 protected:
  void SetUp() override { device = CreateRecordingDevice(std::make_shared<D3DRecorder>()); }
  void TearDown() override { SafeRelease(device); }
  HRESULT Load(const std::vector<std::uint8_t>& dds, IDirect3DTexture9** t) {
    return D3DXCreateTextureFromFileInMemory(device, dds.data(), UINT(dds.size()), t);
  }
  // Gives the top level as 32-bit values with alpha in the high byte, whatever the stored format,
  // so one kind of expected value serves the whole format table.
  static std::vector<std::uint32_t> Level0(IDirect3DTexture9* t) {
    return AsTexture(t)->DecodedLevel0();
  }
  IDirect3DDevice9* device = nullptr;
};

TEST_F(D3DXTextureTest, LoadsEveryFormatTheConverterWrites) {
  struct Case {
    const char* name;
    DdsSpec spec;
    // Multi-byte texels are little-endian. In the 4444 case 0x21, 0x83 reads as 0x8321, and each
    // 4-bit channel is doubled up to 8 bits, giving 0x88332211. The block formats need a whole 4 x
    // 4 block even for two texels: 8 bytes for DXT1, 16 for DXT3.
    std::vector<std::uint8_t> pixels;  // 2 x 1
    D3DFORMAT format;
    // Formats without an alpha mask must decode as opaque, even where the unused bits are 0 as in
    // the 888 case.
    std::uint32_t texels[2];
  } cases[] = {
      {"8888",
       {2, 1, 0, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       {0x30, 0x20, 0x10, 0x80, 0x01, 0x02, 0x03, 0xFF},
       D3DFMT_A8R8G8B8,
       {0x80102030, 0xFF030201}},
      {"888",
       {2, 1, 0, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
       {0x30, 0x20, 0x10, 0x00, 0x01, 0x02, 0x03, 0x00},
       D3DFMT_X8R8G8B8,
       {0xFF102030, 0xFF030201}},
      {"4444",
       {2, 1, 0, 0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
       {0x21, 0x83, 0xFF, 0x0F},
       D3DFMT_A4R4G4B4,
       {0x88332211, 0x00FFFFFF}},
      {"1555",
       {2, 1, 0, 0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
       {0x00, 0xFC, 0x1F, 0x00},
       D3DFMT_A1R5G5B5,
       {0xFFFF0000, 0x000000FF}},
      {"555",
       {2, 1, 0, 0x40, 0, 16, 0x7C00, 0x3E0, 0x1F, 0},
       {0xE0, 0x03, 0x1F, 0x80},
       D3DFMT_X1R5G5B5,
       {0xFF00FF00, 0xFF0000FF}},
      {"565",
       {2, 1, 0, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
       {0xE0, 0x07, 0x00, 0xF8},
       D3DFMT_R5G6B5,
       {0xFF00FF00, 0xFFFF0000}},
      {"DXT1",
       {2, 1, 0, 0x4, FourCC("DXT1"), 0, 0, 0, 0, 0},
       {0x00, 0xF8, 0x1F, 0x00, 0x04, 0, 0, 0},
       D3DFMT_DXT1,
       {0xFFFF0000, 0xFF0000FF}},
      {"DXT3",
       {2, 1, 0, 0x4, FourCC("DXT3"), 0, 0, 0, 0, 0},
       {0xF7, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0x04, 0, 0, 0},
       D3DFMT_DXT3,
       {0x77FF0000, 0xFF0000FF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(Load(BuildDds(c.spec, c.pixels), &t), S_OK);
    D3DSURFACE_DESC desc{};
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.format);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    const auto texels = Level0(t);
    EXPECT_EQ(texels[0], c.texels[0]);
    EXPECT_EQ(texels[1], c.texels[1]);
    t->Release();
  }
}

TEST_F(D3DXTextureTest, RejectsMalformedImagesWithoutReadingPastThem) {
  // Exactly one 2 x 2 level at 4 bytes a texel, 16 bytes.
  const std::vector<std::uint8_t> pixels(2 * 2 * 4, 0);
  DdsSpec good;
  good.width = good.height = 2;
  // Each image has one fault. The truncated level is one byte short of 16, and the truncated chain
  // needs 16 + 4 = 20 bytes. A 2 x 2 image can have only two levels, so three are refused although
  // 64 bytes would be enough data.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty pixel format", BuildDds({2, 2, 0, 0, 0, 0, 0, 0, 0, 0}, pixels)},
      {"unknown masks", BuildDds({2, 2, 0, 0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0}, pixels)},
      {"unknown FourCC", BuildDds({2, 2, 0, 0x4, FourCC("DXT5"), 0, 0, 0, 0, 0}, pixels)},
      {"truncated level", BuildDds(good, std::vector<std::uint8_t>(15, 0))},
      {"truncated chain", BuildDds({2, 2, 2, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, pixels)},
      {"too many levels", BuildDds({2, 2, 3, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
                                   std::vector<std::uint8_t>(64, 0))},
      {"zero width", BuildDds({0, 2, 0, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, pixels)},
      {"header size", BuildDds({2, 2, 0, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 100}, pixels)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null marker: a rejected load has to set the pointer to null, not leave it alone.
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    // An exact-size copy, so a read past the end shows under the address sanitizer.
    std::vector<std::uint8_t> exact(c.bytes);
    EXPECT_EQ(Load(exact, &t), D3DXERR_INVALIDDATA);
    EXPECT_EQ(t, nullptr);
  }
  std::vector<std::uint8_t> shortHeader = BuildDds(good, pixels);
  // A DDS file begins with a 4-byte mark and a 124-byte header, so 100 bytes end inside the
  // header.
  shortHeader.resize(100);
  IDirect3DTexture9* t = nullptr;
  EXPECT_EQ(Load(shortHeader, &t), D3DXERR_INVALIDDATA);
  // The same image uncut loads, which shows that the shortening caused the rejection above.
  EXPECT_EQ(Load(BuildDds(good, pixels), &t), S_OK);
  t->Release();
}

TEST_F(D3DXTextureTest, KeepsTheFileChainOrGeneratesAFullOne) {
  // 4 x 2 with its own two levels: level 1 is taken from the file, not computed.
  std::vector<std::uint8_t> pixels(4 * 2 * 4, 0xFF);
  // Level 1 is 2 x 1, so two texels follow the eight white ones. Averaging level 0 would give
  // white, so reading red proves that the file's own level was used.
  for (int i = 0; i < 2; ++i) {
    const std::uint8_t texel[4] = {0x00, 0x00, 0xFF, 0xFF};  // red
    pixels.insert(pixels.end(), texel, texel + 4);
  }
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(Load(BuildDds({4, 2, 2, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, pixels), &t), S_OK);
  ASSERT_EQ(t->GetLevelCount(), 2u);
  D3DLOCKED_RECT r{};
  t->LockRect(1, &r, nullptr, D3DLOCK_READONLY);
  std::uint32_t texel = 0;
  std::memcpy(&texel, r.pBits, 4);
  EXPECT_EQ(texel, 0xFFFF0000u);
  t->Release();

  // 6 x 3 without a chain: the size is kept (not rounded to powers of two) and the chain is
  // generated down to 1 x 1, each level the average of the one above.
  std::vector<std::uint8_t> plain;
  // The width is even, so the odd and even values of i form columns with red 0xFF and 0x00. Each
  // texel of level 1 then averages one column of each kind.
  for (int i = 0; i < 18; ++i) {
    const std::uint8_t texel6[4] = {0x40, 0x80, std::uint8_t(i % 2 ? 0xFF : 0x00), 0xFF};
    plain.insert(plain.end(), texel6, texel6 + 4);
  }
  ASSERT_EQ(Load(BuildDds({6, 3, 0, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, plain), &t), S_OK);
  // Each side is halved and rounded down, but not below 1.
  ASSERT_EQ(t->GetLevelCount(), 3u);  // 6x3, 3x1, 1x1
  D3DSURFACE_DESC desc{};
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 6u);
  EXPECT_EQ(desc.Height, 3u);
  t->GetLevelDesc(2, &desc);
  EXPECT_EQ(desc.Width, 1u);
  t->LockRect(1, &r, nullptr, D3DLOCK_READONLY);
  std::memcpy(&texel, r.pBits, 4);
  // The mean of 0x00 and 0xFF is 127.5, which has to round up to 0x80. Green 0x80 and blue 0x40
  // are equal in all texels and stay as they are.
  EXPECT_EQ(texel, 0xFF808040u);  // red 0x00 and 0xFF averaged
  t->Release();

  // DXT1 chains are generated too, as blocks.
  const std::vector<std::uint8_t> block = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  std::vector<std::uint8_t> blocks;
  // An 8 x 8 image is 2 x 2 blocks of 8 bytes. Its chain has the sizes 8, 4, 2 and 1, and the last
  // level still takes a whole block.
  for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), block.begin(), block.end());
  ASSERT_EQ(Load(BuildDds({8, 8, 0, 0x4, FourCC("DXT1"), 0, 0, 0, 0, 0}, blocks), &t), S_OK);
  ASSERT_EQ(t->GetLevelCount(), 4u);
  t->LockRect(3, &r, nullptr, D3DLOCK_READONLY);
  // Colour 0 is stored low byte first, so byte 1 is the high byte of 0xF800.
  EXPECT_EQ(static_cast<BYTE*>(r.pBits)[1], 0xF8);  // colour 0 stays red
  t->Release();
}

TEST_F(D3DXTextureTest, LoadsFilesByTheirWindowsName) {
  const QString dir = QString::fromStdString(lwtest::TempDir());
  QDir().mkpath(dir + "/Textures");
  const auto dds = BuildDds({1, 1, 0, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3, 0});
  QFile f(dir + "/Textures/UberTexture.dds");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(dds.data()), qint64(dds.size()));
  f.close();
  IDirect3DTexture9* t = nullptr;
  // The name differs from the file on disk in its separators and in its case, so the loader has to
  // resolve both to find it.
  const std::string name = (dir + "\\textures\\ubertexture.dds").toStdString();
  ASSERT_EQ(D3DXCreateTextureFromFileA(device, name.c_str(), &t), S_OK);
  EXPECT_EQ(Level0(t)[0], 0xFF030201u);
  t->Release();
  const std::string missing = (dir + "/none.dds").toStdString();
  // The pointer still holds the address of the texture released above, so the null check shows
  // that a missing file clears it.
  EXPECT_EQ(D3DXCreateTextureFromFileA(device, missing.c_str(), &t), D3DERR_NOTFOUND);
  EXPECT_EQ(t, nullptr);
}

TEST_F(D3DXTextureTest, SavesLevelZeroAsABottomUpBitmap) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &t, nullptr), S_OK);
  D3DLOCKED_RECT r{};
  t->LockRect(0, &r, nullptr, 0);
  // Row 0 is red, green, blue and row 1 is white, black, magenta. The rows differ, so a flipped
  // image cannot pass.
  const std::uint16_t texels[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF81F};
  std::memcpy(r.pBits, texels, sizeof texels);
  t->UnlockRect(0);
  const QString file = QString::fromStdString(lwtest::TempDir()) + "/page000.bmp";
  ASSERT_EQ(D3DXSaveTextureToFileA(file.toStdString().c_str(), D3DXIFF_BMP, t, nullptr), S_OK);
  t->Release();

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The bitmap file header takes 14 bytes and the info header 40.
  ASSERT_GE(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), "BM");
  std::int32_t height = 0;
  // Starts at 1 because the expected value is 0, which an unread variable could otherwise show by
  // chance.
  std::uint32_t compression = 1;
  std::memcpy(&height, bytes.constData() + 22, 4);
  std::memcpy(&compression, bytes.constData() + 30, 4);
  EXPECT_EQ(height, 2);        // positive: bottom-up rows
  EXPECT_EQ(compression, 0u);  // BI_RGB
  // The last row in the file is the texture's row 0.
  std::uint32_t offset = 0;
  std::memcpy(&offset, bytes.constData() + 10, 4);
  // Bitmap rows are padded to a multiple of 4 bytes: three texels of 3 bytes make 9, rounded up to
  // 12.
  const int rowBytes = (3 * 3 + 3) & ~3;
  // Skips one stored row, which is the texture's row 1, to reach row 0.
  const auto* top = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + offset + rowBytes;
  EXPECT_EQ(top[2], 0xFF);  // red of texel (0, 0), stored B, G, R
  EXPECT_EQ(top[0], 0x00);

  // Qt's reader decodes the file independently of the byte offsets used above and undoes the
  // bottom-up order, so its coordinates match the texture's.
  const QImage read(file);
  ASSERT_EQ(read.size(), QSize(3, 2));
  EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(read.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(read.pixel(2, 1), qRgb(255, 0, 255));
  EXPECT_EQ(D3DXSaveTextureToFileA(file.toStdString().c_str(), D3DXIFF_PNG, nullptr, nullptr),
            D3DERR_INVALIDCALL);
}

// A texture whose generated chain cannot get its working memory is given back and the call
// answers E_OUTOFMEMORY, rather than throwing past a texture no one holds. In a child process
// whose address space ends a little above what the image and its levels need: a one-level DXT1
// image of 4096 x 4096 is 8 MB, its levels some 11 MB, the chain's working memory 64 MB.
TEST_F(D3DXTextureTest, RunningOutOfMemoryForTheChainGivesTheTextureBack) {
  LW_SKIP_UNDER_AN_ADDRESS_LIMIT();
  DdsSpec spec;
  spec.width = spec.height = 4096;
  spec.pixelFlags = 0x4;
  spec.fourCC = FourCC("DXT1");
  const std::vector<std::uint8_t> dds = BuildDds(spec, std::vector<std::uint8_t>(8u << 20, 0x55));
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(40) << 20);
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(10);
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    HRESULT hr = S_OK;
    try {
      hr = Load(dds, &t);
    } catch (...) {
      ::_exit(11);
    }
    if (hr != E_OUTOFMEMORY || t != nullptr) ::_exit(12);
    if (static_cast<Device*>(device)->ResourceCount() != 0) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: no limit, 11: it threw, 12: another answer, 13: the texture was kept";
}

}  // namespace
