// The PNG writer: chunk layout, decoded pixels, result codes and keeping the last good file.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PngWriter.h"
#include "vorn_test/TempDir.h"

using namespace vistel4;
namespace fs = std::filesystem;

namespace {

class CanvasPngWriter : public ::testing::Test {
 protected:
  // The fault switches live outside the fixture and would carry over into later tests. TearDown
  // also runs after a failed ASSERT, so an aborted test cannot leave them set.
  void TearDown() override { setPngFaults(0); }

  // Each channel follows its own formula, so swapped axes or channels show up in a comparison. At
  // 37 by 23, red peaks at 36 * 7 = 252 and green at 22 * 11 = 242.
  static Canvas pattern(int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.setPixel(x, y, rgb(x * 7, y * 11, (x ^ y) * 5));
    return c;
  }
  static std::vector<unsigned char> bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Starts behind the 8-byte signature and hops from chunk to chunk. A chunk is 4 bytes of length,
  // 4 of type, the data and 4 of CRC, so an IHDR with 13 data bytes moves pos from 8 to 33. CRCs
  // are not verified here.
  static std::vector<std::string> chunkTypes(const std::vector<unsigned char>& b) {
    std::vector<std::string> types;
    size_t pos = 8;
    while (pos + 12 <= b.size()) {
      uint32_t len = (uint32_t(b[pos]) << 24) | (b[pos + 1] << 16) | (b[pos + 2] << 8) | b[pos + 3];
      types.emplace_back(reinterpret_cast<const char*>(&b[pos + 4]), 4);
      pos += 12 + len;
    }
    return types;
  }
  // Counts direct entries without descending, so a folder is one entry and a leftover temporary
  // file raises the number.
  size_t filesInDir() const {
    return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  vorn_test::TempDir tmp_{"png"};
  // A reference into tmp_, so it must stay declared after it: members are initialised in
  // declaration order.
  const fs::path& dir_ = tmp_.path();
};

TEST_F(CanvasPngWriter, WritesPlainRgbPictureWithOnlyTheCriticalChunks) {
  Canvas c = pattern(37, 23);
  const fs::path p = dir_ / "spect.png";
  ASSERT_EQ(writePng(c.image(), p.string()), kPngOk);
  auto b = bytes(p);
  // Signature plus the whole IHDR chunk is 8 + 25 = 33 bytes, which keeps the fixed offsets read
  // below in range.
  ASSERT_GT(b.size(), 33u);
  EXPECT_EQ(png_sig_cmp(b.data(), 0, 8), 0);
  std::vector<std::string> types = chunkTypes(b);
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  // Several IDAT chunks are fine, but an ancillary chunk such as gAMA or pHYs fails.
  for (size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
  // IHDR: width, height, bit depth 8, colour type 2, compression 0, filter 0, interlace 0.
  EXPECT_EQ(b[19], 37);
  EXPECT_EQ(b[23], 23);
  EXPECT_EQ(b[24], 8);
  EXPECT_EQ(b[25], 2);
  EXPECT_EQ(b[28], 0);

  // The format must be set between begin and finish, because PNG_IMAGE_SIZE depends on it. A row
  // stride of 0 means tightly packed rows, here 37 * 3 bytes.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, p.c_str()));
  img.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const unsigned char* q = &px[size_t(3) * (y * 37 + x)];
      ASSERT_EQ(rgb(q[0], q[1], q[2]), c.pixel(x, y)) << x << "," << y;
    }
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(CanvasPngWriter, MissingFolderIsCannotOpen) {
  Canvas c = pattern(4, 4);
  EXPECT_EQ(writePng(c.image(), (dir_ / "no-such" / "x.png").string()), kPngCannotOpen);
  EXPECT_EQ(writePng(c.image(), ""), kPngCannotOpen);
  EXPECT_FALSE(fs::exists(dir_ / "no-such"));
}

TEST_F(CanvasPngWriter, NullImageIsNoBitmap) {
  // A default QImage is null and is refused before anything appears in the folder.
  EXPECT_EQ(writePng(QImage(), (dir_ / "x.png").string()), kPngNoBitmap);
  EXPECT_EQ(filesInDir(), 0u);
}

TEST_F(CanvasPngWriter, FailuresKeepTheLastGoodFile) {
  const fs::path p = dir_ / "spect.png";
  Canvas good = pattern(8, 8);
  ASSERT_EQ(writePng(good.image(), p.string()), kPngOk);
  const auto before = bytes(p);

  // The faults are set again for each case, so the last one runs with none and fails on width
  // alone: 1000001 is one above libpng's default limit.
  struct Case {
    unsigned faults;
    int width;
    int32_t result;
  } cases[] = {
      {kFailWriteStruct, 8, kPngNoStructs},
      {kFailInfoStruct, 8, kPngNoStructs},
      {kFailRowBuffer, 8, kPngNoRowBuffer},
      {0, 1000001, kPngWriteError},  // wider than libpng accepts
  };
  for (const Case& tc : cases) {
    setPngFaults(tc.faults);
    Canvas c(tc.width, 1);
    // A null canvas would give kPngNoBitmap and hide the result under test.
    ASSERT_FALSE(c.isNull());
    EXPECT_EQ(writePng(c.image(), p.string()), tc.result) << tc.faults << " " << tc.width;
    EXPECT_EQ(bytes(p), before);
    EXPECT_EQ(filesInDir(), 1u) << "temporary file left behind";
  }
}

TEST_F(CanvasPngWriter, TargetThatIsAFolderIsCannotOpenAndStaysIntact) {
  fs::create_directories(dir_ / "pic.png" / "inner");
  Canvas c = pattern(4, 4);
  EXPECT_EQ(writePng(c.image(), (dir_ / "pic.png").string()), kPngCannotOpen);
  EXPECT_TRUE(fs::is_directory(dir_ / "pic.png" / "inner"));
  EXPECT_EQ(filesInDir(), 1u);
}

}  // namespace
