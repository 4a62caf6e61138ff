/*
 * Checks CMmpConverter in both directions: Convert makes a DDS file from an .mmp image,
 * MakeMmpImage makes an .mmp image from a DDS file, and DecodePNT3 unpacks the run-length form of
 * pixel data. Most tests describe an image with MmpSpec, build it with BuildMmp, pass it through
 * the local Convert helper, and compare header fields by offset and pixels from byte 128 on. The
 * last test gives converted files to Python's PIL, so that the output is also judged by a reader
 * that shares no code with the converter.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "services/MmpConverter.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/DdsBuilder.h"
#include "tests/support/MmpBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using lwtest::BuildMmp;
using lwtest::MmpSpec;
constexpr std::uint32_t kDXT1 = lwtest::kMmpDXT1;
constexpr std::uint32_t kDXT3 = lwtest::kMmpDXT3;
constexpr std::uint32_t kPNT3 = lwtest::kMmpPNT3;

// Runs one conversion and returns the DDS bytes, or an empty vector if no buffer came back. The
// image is copied to a heap block of exactly its size because the converter takes ownership of its
// input.
Bytes Convert(const Bytes& mmp, BOOL* ok = nullptr) {
  auto image = std::make_unique<BYTE[]>(mmp.size());
  if (!mmp.empty()) std::memcpy(image.get(), mmp.data(), mmp.size());
  std::unique_ptr<BYTE[]> dds;
  // Starts at a value no test expects, so a converter that hands over a buffer without setting the
  // size gives a wrong length.
  DWORD size = 12345;
  CMmpConverter converter;
  const BOOL result = converter.Convert(std::move(image), DWORD(mmp.size()), dds, size);
  if (ok) *ok = result;
  if (!dds) return {};
  return Bytes(dds.get(), dds.get() + size);
}

// Fields of the DDS file by their byte offsets.
enum DdsField : std::size_t {
  // Offsets count from the start of the file, including the 4-byte magic. The description
  // therefore starts at 4, is 124 bytes long, and ends at 128, where the pixels begin.
  kSize = 4,
  kFlags = 8,
  kHeight = 12,
  kWidth = 16,
  kMipCount = 28,
  // The pixel format is a structure of its own inside the description. It takes 32 bytes, from 76
  // up to kCaps at 108.
  kPfSize = 76,
  kPfFlags = 80,
  kFourCC = 84,
  kBitCount = 88,
  kRed = 92,
  kGreen = 96,
  kBlue = 100,
  kAlpha = 104,
  kCaps = 108,
};

TEST(MmpConverter, DescribesEachFormatAlphaAndMipCount) {
  struct Case {
    // These three go into the .mmp image; the fields on the next line are what the DDS header has
    // to say about them.
    std::uint32_t format, alpha, mips;
    std::uint32_t flags, pfFlags, fourCC, bitCount, alphaOut, caps, mipOut;
  };
  // The caps of a page with more than one level: texture (0x1000), complex (0x8) and mipmap
  // (0x400000).
  const std::uint32_t kMipCaps = 0x1000 | 0x8 | 0x400000;
  // A mip count above 1 adds 0x20000 to the flags and is passed on, while 0 and 1 both come out as
  // 0. A non-zero alpha mask on an uncompressed page turns 0x40 into 0x41 and adds 0x2 to the
  // caps; the DXT1 row shows the mask dropped. PNT3 comes out as one 32-bit level with alpha, so
  // its 5 levels and zero mask are not carried over. The unknown format 0x1234 is still converted,
  // but with an empty pixel format and no mip levels.
  const Case cases[] = {
      {0x8888, 0xFF000000, 1, 0x1007, 0x41, 0, 32, 0xFF000000, 0x1002, 0},
      {0x8888, 0, 9, 0x21007, 0x40, 0, 32, 0, kMipCaps, 9},
      {0x4444, 0xF000, 1, 0x1007, 0x41, 0, 32, 0xF000, 0x1002, 0},
      {0x4444, 0, 1, 0x1007, 0x40, 0, 32, 0, 0x1000, 0},
      {0x5551, 0x8000, 3, 0x21007, 0x41, 0, 32, 0x8000, kMipCaps | 0x2, 3},
      {0x5650, 0, 2, 0x21007, 0x40, 0, 32, 0, kMipCaps, 2},
      {kDXT1, 0xF000, 1, 0x1007, 0x4, kDXT1, 0, 0, 0x1000, 0},
      {kDXT1, 0, 9, 0x21007, 0x4, kDXT1, 0, 0, kMipCaps, 9},
      {kDXT3, 0, 0, 0x1007, 0x4, kDXT3, 0, 0, 0x1000, 0},
      {kPNT3, 0, 5, 0x1007, 0x41, 0, 32, 0xFF000000, 0x1002, 0},
      {0x1234, 0xF000, 4, 0x1007, 0, 0, 0, 0, 0x1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "format 0x" << c.format << " alpha 0x" << c.alpha
                                    << " mips " << c.mips);
    MmpSpec s;
    s.width = 8;
    s.height = 4;
    s.format = c.format;
    s.alpha = c.alpha;
    s.mips = c.mips;
    s.red = 0x00FF0000;
    s.green = 0x0000FF00;
    s.blue = 0x000000FF;
    // The data is 16 bytes although an 8 x 4 page at 32 bits would take 128. For the copied
    // formats the converter passes on what is there and does not compare it with the dimensions.
    const Bytes dds = Convert(BuildMmp(s, Bytes(16, 0x11)));
    ASSERT_GE(dds.size(), 128u);
    EXPECT_EQ(std::memcmp(dds.data(), "DDS ", 4), 0);
    EXPECT_EQ(lwtest::U32At(dds, kSize), 124u);
    EXPECT_EQ(lwtest::U32At(dds, kFlags), c.flags);
    EXPECT_EQ(lwtest::U32At(dds, kHeight), 4u);
    EXPECT_EQ(lwtest::U32At(dds, kWidth), 8u);
    EXPECT_EQ(lwtest::U32At(dds, kMipCount), c.mipOut);
    EXPECT_EQ(lwtest::U32At(dds, kPfSize), 32u);
    EXPECT_EQ(lwtest::U32At(dds, kPfFlags), c.pfFlags);
    EXPECT_EQ(lwtest::U32At(dds, kFourCC), c.fourCC);
    EXPECT_EQ(lwtest::U32At(dds, kBitCount), c.bitCount);
    EXPECT_EQ(lwtest::U32At(dds, kAlpha), c.alphaOut);
    EXPECT_EQ(lwtest::U32At(dds, kCaps), c.caps);
    // Bit 0x40 marks an uncompressed page. Without it the colour masks have to be zero, even
    // though the image supplies all three.
    const bool rgb = c.pfFlags & 0x40;
    EXPECT_EQ(lwtest::U32At(dds, kRed), rgb ? 0x00FF0000u : 0u);
    EXPECT_EQ(lwtest::U32At(dds, kGreen), rgb ? 0x0000FF00u : 0u);
    EXPECT_EQ(lwtest::U32At(dds, kBlue), rgb ? 0x000000FFu : 0u);
    // Every other byte of the description is zero.
    for (std::size_t at : {20u, 24u, 32u, 40u, 72u, 112u, 116u, 120u, 124u})
      EXPECT_EQ(lwtest::U32At(dds, at), 0u) << "offset " << at;
    // PNT3 is left out because its data is unpacked, here to 8 * 4 * 4 = 128 bytes, instead of
    // being copied.
    if (c.format != kPNT3) {
      EXPECT_EQ(dds.size(), 128u + 16u);
      EXPECT_EQ(Bytes(dds.begin() + 128, dds.end()), Bytes(16, 0x11));
    }
  }
}

TEST(MmpConverter, CopiedPixelDataKeepsEveryMipLevel) {
  Bytes pixels;
  // Three levels at 4 bytes a pixel: 64 bytes for 4 x 4, 16 for 2 x 2 and 4 for 1 x 1, 84 in all.
  // Steps of 7 do not repeat a byte value within 84 entries, so shifted or swapped data shows up.
  for (int i = 0; i < 4 * 4 * 4 + 2 * 2 * 4 + 4; ++i) pixels.push_back(std::uint8_t(i * 7));
  MmpSpec s;
  s.mips = 3;
  const Bytes mmp = BuildMmp(s, pixels);
  const Bytes dds = Convert(mmp);
  // The 76-byte .mmp header is replaced by the 128 bytes of DDS header, so 84 bytes of pixels give
  // a file of 212.
  ASSERT_EQ(dds.size(), 128 + mmp.size() - 76);
  EXPECT_EQ(Bytes(dds.begin() + 128, dds.end()), pixels);
}

// A token is a little-endian 32-bit word. If its top byte is zero and the word is not, it is a
// count of zero bytes to put out, and another token follows. Otherwise the word is itself the
// start of a literal group of 16 bytes, which is copied unchanged.
TEST(MmpConverter, UnpacksPNT3Tokens) {
  const Bytes group = {1, 2, 3, 0xFF, 4, 5, 6, 0xFE, 7, 8, 9, 0xFD, 10, 11, 12, 0xFC};
  auto u32 = [](std::uint32_t v) { return lwtest::ByteBuilder().U32(v).bytes(); };
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // The words 5 and 6 would be runs if they were read as tokens. They must come out as they are,
  // which shows that a group is copied whole once its first word is seen to be literal.
  const Bytes literalFF = cat({u32(0xFF000000), u32(0x01020304), u32(5), u32(6)});
  const Bytes literalZero = cat({u32(0), u32(0xAB000000), u32(0x12345678), u32(0x9ABCDEF0)});
  struct Case {
    const char* what;
    std::uint32_t pixels;
    Bytes input;
    Bytes expected;
  };
  // The output is always pixels * 4 bytes: 260 pixels are 1040 bytes, a run of 1024 and a group of
  // 16. Runs and groups are cut where the output ends. When the input ends first, the part of a
  // group that is there is copied (10 bytes, then 6 zeros), but a token of fewer than 4 bytes is
  // dropped. Runs count bytes and not pixels, so a run of 3 puts the next group at an offset that
  // is not a multiple of 4.
  const Case cases[] = {
      {"run of 1024 then a group", 260, cat({u32(0x400), group}), cat({Bytes(1024, 0), group})},
      {"token with a top byte is a literal", 4, literalFF, literalFF},
      {"token 0 is a literal", 4, literalZero, literalZero},
      {"run cut at the end of the output", 2, cat({u32(0x00FFFFFF), group}), Bytes(8, 0)},
      {"group cut at the end of the output", 3, cat({u32(4), group}),
       cat({Bytes(4, 0), Bytes(group.begin(), group.begin() + 8)})},
      {"input ending inside a group", 4, Bytes(group.begin(), group.begin() + 10),
       cat({Bytes(group.begin(), group.begin() + 10), Bytes(6, 0)})},
      {"input ending inside a token", 4, cat({u32(8), Bytes{0x01, 0x02}}), Bytes(16, 0)},
      {"no input", 2, {}, Bytes(8, 0)},
      {"odd run length", 2, cat({u32(3), group}),
       cat({Bytes(3, 0), Bytes(group.begin(), group.begin() + 5)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer is zeroed before the call and sized to the exact output, so bytes the input does
    // not reach are expected to remain zero.
    Bytes out(std::size_t(c.pixels) * 4, 0);
    CMmpConverter::DecodePNT3(out.data(), c.input.data(), c.input.size(), c.pixels);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(MmpConverter, PNT3PageBecomesWidthTimesHeightTimesFourBytes) {
  MmpSpec s;
  s.width = 16;
  s.height = 16;
  s.format = kPNT3;
  // A single token is enough for the page: 0x400 is 1024, which is 16 * 16 * 4.
  const Bytes packed = lwtest::ByteBuilder().U32(0x400).bytes();
  const Bytes dds = Convert(BuildMmp(s, packed));
  ASSERT_EQ(dds.size(), 128u + 16 * 16 * 4);
  EXPECT_EQ(Bytes(dds.begin() + 128, dds.end()), Bytes(1024, 0));
}

TEST(MmpConverter, RefusesImagesItCannotConvert) {
  // In 32-bit arithmetic 0xFFFFFFFF * 0xFFFFFFFF wraps to 1, and times 4 that is 4 bytes, so a
  // wrapped size would look like a tiny, valid page.
  MmpSpec huge;
  huge.format = kPNT3;
  huge.width = 0xFFFFFFFF;
  huge.height = 0xFFFFFFFF;
  MmpSpec tooWide = huge;
  // With a height of 1 the page is small and its data could fill it, so only the limit on the side
  // can refuse it.
  tooWide.width = CMmpConverter::kMaxPackedSide + 1;
  tooWide.height = 1;
  MmpSpec thin = huge;  // 8192 x 8192 x 4 bytes cannot come out of one 4-byte token
  // One token stands for at most 0x00FFFFFF = 16,777,215 zero bytes, while this page needs
  // 268,435,456. Refusing it keeps a few bytes of input from causing a huge allocation.
  thin.width = thin.height = CMmpConverter::kMaxPackedSide;
  struct Case {
    const char* what;
    Bytes mmp;
  };
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the header", Bytes(75, 0)},
      {"PNT3 size overflowing 32 bits", BuildMmp(huge, Bytes(4, 0))},
      {"PNT3 wider than a page can be", BuildMmp(tooWide, Bytes(64, 0))},
      {"PNT3 larger than its data can fill", BuildMmp(thin, Bytes(4, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as the opposite of the expected result, so the check depends on what Convert reports.
    BOOL ok = TRUE;
    EXPECT_TRUE(Convert(c.mmp, &ok).empty());
    EXPECT_FALSE(ok);
  }
  BOOL ok = FALSE;
  EXPECT_EQ(Convert(Bytes(76, 0), &ok).size(), 128u);  // a bare header is a valid, empty page
  EXPECT_TRUE(ok);
}

// Prefers the system interpreter to whichever python3 comes first on the PATH. The result is empty
// if there is neither.
QString FindPython() {
  const QString system = "/usr/bin/python3";
  return QFile::exists(system) ? system : QStandardPaths::findExecutable("python3");
}

// Tries the import in a real process. QProcess::execute gives a negative number if the process
// cannot start or crashes, so those cases count as missing too.
bool PilMissing() {
  const QString python = FindPython();
  return python.isEmpty() || QProcess::execute(python, {"-c", "from PIL import Image"}) != 0;
}

// Decodes a DDS file with the Python imaging library and returns its RGBA bytes, or an empty
// vector with the reason in why.
Bytes DecodeWithPil(const std::string& path, std::string& why) {
  const QString python = FindPython();
  QProcess p;
  // The pixels travel as hex because Python's sys.stdout takes text, not raw bytes. The path is
  // passed as an argument, so it needs no quoting inside the script.
  p.start(python, {"-c",
                   "import sys\n"
                   "from PIL import Image\n"
                   "im = Image.open(sys.argv[1]).convert('RGBA')\n"
                   "sys.stdout.write(im.tobytes().hex())\n",
                   QString::fromStdString(path)});
  // The wait has to come first, as the exit status and code mean something only once the process
  // has ended. It fails after 60 seconds or if the process never started.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    why = "PIL could not decode: " + p.readAllStandardError().toStdString();
    return {};
  }
  const QByteArray raw = QByteArray::fromHex(p.readAllStandardOutput());
  return Bytes(raw.begin(), raw.end());
}

// A DDS page (the program's default page) made into an .mmp image converts back to the same
// description and pixels; what the .mmp header cannot name is refused.
TEST(MmpConverter, DdsPagesBecomeMmpImagesThatConvertBack) {
  using lwtest::BuildDds;
  using lwtest::DdsSpec;
  auto u32 = [](const Bytes& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  struct Case {
    const char* name;
    // The values are the two sides, mip count, pixel format flags, FourCC, bit count, and the red,
    // green, blue and alpha masks. No case uses a mip count of 1, since Convert reports that as 0
    // and the field would not come back equal.
    DdsSpec spec;
  } cases[] = {
      {"8888", {2, 2, 0, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
      {"4444", {2, 4, 0, 0x41, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}},
      {"5551", {2, 4, 0, 0x40, 0, 16, 0x7C00, 0x03E0, 0x001F, 0}},
      {"5650", {2, 4, 2, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0}},
      {"DXT1", {4, 4, 3, 0x4, lwtest::FourCC("DXT1"), 0, 0, 0, 0, 0}},
      {"DXT3", {4, 4, 0, 0x4, lwtest::FourCC("DXT3"), 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes dds = BuildDds(c.spec, pixels);
    std::vector<BYTE> mmp;
    ASSERT_TRUE(CMmpConverter::MakeMmpImage(dds.data(), dds.size(), mmp));
    // The pixels are taken over as they are; only the header changes, from 128 bytes to 76.
    EXPECT_EQ(mmp.size(), CMmpConverter::kHeaderSize + pixels.size());
    const Bytes back = Convert(Bytes(mmp.begin(), mmp.end()));
    ASSERT_EQ(back.size(), dds.size());
    for (std::size_t field : {kFlags, kHeight, kWidth, kMipCount, kPfFlags, kFourCC, kBitCount,
                              kRed, kGreen, kBlue, kAlpha})
      EXPECT_EQ(u32(back, field), u32(dds, field)) << "field at " << field;
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), back.begin() + 128));
  }
  // Three descriptions with no .mmp counterpart: 24-bit colour, a FourCC other than the ones
  // accepted above, and a pixel format with no flags at all.
  DdsSpec rgb24{2, 2, 0, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
  DdsSpec dxt5{4, 4, 0, 0x4, lwtest::FourCC("DXT5"), 0, 0, 0, 0, 0};
  DdsSpec none{4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes wrongMagic = BuildDds({}, pixels);
  wrongMagic[0] = 'X';
  // Without pixels the file is only its 128-byte header, so dropping one byte leaves the header
  // itself incomplete.
  Bytes cut = BuildDds({}, {});
  cut.pop_back();
  const Bytes refused[] = {BuildDds(rgb24, pixels), BuildDds(dxt5, pixels), BuildDds(none, pixels),
                           wrongMagic, cut};
  for (const Bytes& dds : refused) {
    // The loop variable is a reference into the array, so the difference of addresses is the index
    // of the case.
    SCOPED_TRACE(&dds - refused);
    std::vector<BYTE> mmp;
    EXPECT_FALSE(CMmpConverter::MakeMmpImage(dds.data(), dds.size(), mmp));
  }
}

TEST(MmpConverter, AnIndependentDdsReaderSeesTheSamePixels) {
  if (PilMissing()) GTEST_SKIP() << "python3 with PIL is not installed";
  const std::string dir = lwtest::TempDir();
  std::string why;

  // PNT3, 4 x 2: a literal group of four pixels (B, G, R, A in memory), then a run of four
  // pixels of zeros.
  const Bytes group = {0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0xFF, 0x80,
                       0x00, 0xFF, 0x00, 0x40, 0xFF, 0x00, 0x00, 0x01};
  MmpSpec packed;
  packed.width = 4;
  packed.height = 2;
  packed.format = kPNT3;
  // The run token 16 counts bytes, which makes four pixels. Together with the group this fills 4 *
  // 2 * 4 = 32 bytes.
  const Bytes pnt3 = Convert(BuildMmp(packed, lwtest::ByteBuilder().Bytes(group).U32(16).bytes()));
  lwtest::WriteBytes(dir + "/pnt3.dds", pnt3);
  const Bytes rgba = DecodeWithPil(dir + "/pnt3.dds", why);
  ASSERT_FALSE(rgba.empty()) << why;
  Bytes expected;
  // PIL returns R, G, B, A, so red and blue change places: 10 20 30 FF in the page is expected as
  // 30 20 10 FF.
  for (std::size_t i = 0; i < group.size(); i += 4)
    expected.insert(expected.end(), {group[i + 2], group[i + 1], group[i], group[i + 3]});
  // Adds the 16 zero bytes of the run.
  expected.resize(32, 0);
  EXPECT_EQ(rgba, expected);

  // DXT1, 4 x 4, one block: both end colours pure red (RGB565 0xF800), every index 0.
  MmpSpec dxt;
  dxt.format = kDXT1;
  // Equal end colours put a DXT1 block in the mode where index 3 is transparent. Index 0 still
  // picks the first colour and stays opaque, hence the alpha of 0xFF.
  const Bytes block = lwtest::ByteBuilder().U16(0xF800).U16(0xF800).U32(0).bytes();
  lwtest::WriteBytes(dir + "/dxt1.dds", Convert(BuildMmp(dxt, block)));
  const Bytes red = DecodeWithPil(dir + "/dxt1.dds", why);
  ASSERT_EQ(red.size(), 64u) << why;
  for (std::size_t i = 0; i < red.size(); i += 4)
    EXPECT_EQ(Bytes(red.begin() + i, red.begin() + i + 4), (Bytes{0xFF, 0, 0, 0xFF})) << i;
}

}  // namespace
