// SaveToPNG and DrawTo: what they write, their result codes, and that neither touches
// the geometry of the on-screen paint.
#include <png.h>

#include <filesystem>
#include <fstream>

#include "ControlHarness.h"
#include "DeviceContextTable.h"
#include "OleColor.h"
#include "PngWriter.h"
#include "Vistel4Ids.h"
#include "vorn_test/TempDir.h"

using namespace vistel4;
using namespace vistel4_test;
namespace fs = std::filesystem;

namespace {

class ControlExport : public ::testing::Test {
 protected:
  // The fault flags outlive the fixture object, so they are cleared even when a test stops early;
  // otherwise the next test would inherit them.
  void TearDown() override { setPngFaults(0); }

  // Two results are involved: the HRESULT of the call, which the harness checks, and the method's
  // own code, returned here. Zero means the picture was written; the failures tested below are
  // negative.
  LONG save(IDispatch* d, const fs::path& p, LONG w, LONG h) {
    Variant r =
        call(d, DISPID_SaveToPNG, {Variant::text(p.string()), Variant::i4(w), Variant::i4(h)});
    EXPECT_EQ(r.vt, VT_I4);
    return r.lVal;
  }

  struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Rows are packed at three bytes a pixel. With a width of 300, pixel (5, 2) starts at 3 * (2 *
    // 300 + 5) = 1815. The position is not range checked, so it must lie inside the picture.
    ColorRef at(int x, int y) const {
      const unsigned char* q = &rgb[size_t(3) * (size_t(y) * size_t(width) + size_t(x))];
      return vistel4::rgb(q[0], q[1], q[2]);
    }
  };
  // A file that cannot be opened or read gives a width of 0 and no pixels, so a test should assert
  // the size before it looks at a pixel.
  static Decoded decode(const fs::path& p) {
    Decoded out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return out;
    img.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    // The buffer has already been sized by now, so a fresh object is returned instead of a
    // half-filled one.
    if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr)) return Decoded{};
    out.width = int(img.width);
    out.height = int(img.height);
    return out;
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Must be declared before the reference below, which is bound to the path inside it.
  vorn_test::TempDir tmp_{"export"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(ControlExport, PictureMatchesTheDrawingRoutine) {
  ShownControl sc(300, 200);
  put(sc.disp(), DISPID_BackColor, Variant::ui4(0x203040));
  put(sc.disp(), DISPID_AxisColor, Variant::ui4(0x00FFFF));
  const fs::path p = dir_ / "spect.png";
  ASSERT_EQ(save(sc.disp(), p, 1000, 600), 0);
  const std::string b = bytes(p);
  // The 8-byte signature is followed by the IHDR chunk: 4 bytes of length, 4 of type, 13 of data
  // and 4 of checksum, 33 in total. The type is therefore at 12 and the data starts at 16, which
  // puts bit depth at 24, colour type at 25 and interlace at 28.
  ASSERT_GT(b.size(), 33u);
  EXPECT_EQ(b.substr(12, 4), "IHDR");
  EXPECT_EQ(uint8_t(b[24]), 8);  // bit depth
  EXPECT_EQ(uint8_t(b[25]), 2);  // RGB
  EXPECT_EQ(uint8_t(b[28]), 0);  // no interlace
  // The closing chunk has no data, just length, type and checksum of 4 bytes each, so its type
  // starts 8 bytes before the end.
  EXPECT_EQ(b.substr(b.size() - 8, 4), "IEND");
  EXPECT_EQ(b.find("tEXt"), std::string::npos);
  EXPECT_EQ(b.find("gAMA"), std::string::npos);

  Decoded img = decode(p);
  ASSERT_EQ(img.width, 1000);
  ASSERT_EQ(img.height, 600);
  EXPECT_EQ(img.at(0, 0), translateOleColor(0x203040));

  // The same routine into a canvas of the picture's size gives the same pixels.
  Canvas expect(1000, 600);
  // DrawTo leaves the background alone while the export fills it, so the canvas gets the same
  // colour first; otherwise untouched pixels would count as differences.
  expect.fillRect(expect.bounds(), translateOleColor(0x203040));
  ScopedDeviceContext dc(&expect);
  call(sc.disp(), DISPID_DrawTo,
       {Variant::i4(dc.id()), Variant::i4(0), Variant::i4(0), Variant::i4(1000), Variant::i4(600)});
  int differing = 0, frame = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1000; ++x) {
      // A comparison adds 0 or 1, so one check after the loop covers 600,000 pixels without
      // printing a failure for each.
      differing += img.at(x, y) != expect.pixel(x, y);
      frame += img.at(x, y) == translateOleColor(0x00FFFF);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(frame, 2000) << "the frame is drawn";
}

TEST_F(ControlExport, PictureDependsOnTheRequestedSizeNotTheWindow) {
  ShownControl narrow(300, 200), wide(700, 500);
  ASSERT_EQ(save(narrow.disp(), dir_ / "narrow.png", 1000, 600), 0);
  ASSERT_EQ(save(wide.disp(), dir_ / "wide.png", 1000, 600), 0);
  // Equal bytes from a small and a large window show that the layout is worked out from the
  // requested size.
  EXPECT_EQ(bytes(dir_ / "narrow.png"), bytes(dir_ / "wide.png"));
}

TEST_F(ControlExport, DrawToDrawsIntoTheGivenRectangleOnly) {
  ShownControl sc(300, 200);
  Canvas atOrigin(400, 300), shifted(400, 300);
  // The canvases are declared first so that they outlive the contexts that point at them.
  ScopedDeviceContext a(&atOrigin), b(&shifted);
  call(sc.disp(), DISPID_DrawTo,
       {Variant::i4(a.id()), Variant::i4(0), Variant::i4(0), Variant::i4(300), Variant::i4(200)});
  call(sc.disp(), DISPID_DrawTo,
       {Variant::i4(b.id()), Variant::i4(50), Variant::i4(70), Variant::i4(300), Variant::i4(200)});
  int differing = 0, outside = 0, drawn = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      // Offset (50, 70) with size 300 by 200 covers x 50 to 349 and y 70 to 269. Shifted pixel
      // (50, 70) is compared with pixel (0, 0) of the other canvas.
      if (x >= 50 && x < 350 && y >= 70 && y < 270) {
        differing += atOrigin.pixel(x - 50, y - 70) != shifted.pixel(x, y);
        drawn += shifted.pixel(x, y) != 0;
      } else {
        outside += shifted.pixel(x, y) != 0;
      }
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(outside, 0) << "nothing outside the rectangle, no background fill";
  // Two blank canvases would also match, so some drawing is required.
  EXPECT_GT(drawn, 500);
}

TEST_F(ControlExport, LongFileNamesAreWritten) {
  ShownControl sc;
  const fs::path p = dir_ / (std::string(251, 'n') + ".png");  // 255 bytes, the longest name
  ASSERT_EQ(save(sc.disp(), p, 40, 30), 0);
  EXPECT_EQ(decode(p).width, 40);
  // A single entry means no helper file stays behind. A helper name made by lengthening this one
  // would not fit the name limit.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ControlExport, SystemColoursAreTranslated) {
  ShownControl sc;
  put(sc.disp(), DISPID_BackColor, Variant::ui4(0x80000005));  // the window colour
  const fs::path p = dir_ / "sys.png";
  ASSERT_EQ(save(sc.disp(), p, 64, 48), 0);
  Decoded img = decode(p);
  ASSERT_EQ(img.width, 64);
  EXPECT_EQ(img.at(0, 0), rgb(255, 255, 255));
  // Red is the lowest byte, then green, then blue. In 0x02123456 the high byte 02 marks the kind
  // of colour and drops out, leaving red 0x56, green 0x34 and blue 0x12.
  EXPECT_EQ(translateOleColor(0x000000FF), rgb(255, 0, 0));
  EXPECT_EQ(translateOleColor(0x02123456), rgb(0x56, 0x34, 0x12));
  EXPECT_EQ(translateOleColor(0x800000FF), 0u);  // unknown system colour
  EXPECT_EQ(translateOleColor(0x7F00FF00), 0u);  // no kind of colour: black, as refused
  EXPECT_EQ(translateOleColor(0xFF00FF00), 0u);
}

TEST_F(ControlExport, ExportAndDrawToLeaveTheScreenGeometryAlone) {
  ShownControl sc(300, 200);
  // A repaint happens at once, so the screen geometry is filled in before it is read.
  sc.widget->repaint();
  const PlotGeometry before = sc.ctrl->screenGeometry();
  ASSERT_FALSE(before.plot.isEmpty());
  EXPECT_LT(before.plot.right, 300);
  ASSERT_EQ(save(sc.disp(), dir_ / "a.png", 1000, 600), 0);
  // This size differs from both the window and the picture, so geometry stored by either drawing
  // would show up in the comparison.
  Canvas c(800, 800);
  ScopedDeviceContext dc(&c);
  call(sc.disp(), DISPID_DrawTo,
       {Variant::i4(dc.id()), Variant::i4(0), Variant::i4(0), Variant::i4(800), Variant::i4(800)});
  EXPECT_EQ(sc.ctrl->screenGeometry().plot, before.plot);
}

TEST_F(ControlExport, DrawToAnUnknownHandleDrawsNothing) {
  ShownControl sc;
  Canvas c(50, 50);
  ScopedDeviceContext dc(&c);
  // The last value lies right next to a live id, so a lookup has to match exactly. An unknown
  // handle still returns S_OK.
  for (LONG bogus : {0, -1, 1, 0x7FFFFFFF, dc.id() + 1})
    EXPECT_EQ(invoke(sc.disp(), DISPID_DrawTo, DISPATCH_METHOD,
                     {Variant::i4(bogus), Variant::i4(0), Variant::i4(0), Variant::i4(50),
                      Variant::i4(50)}),
              S_OK);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(c.pixel(x, y), 0u);
  // Extreme rectangles are clipped, not overflowed.
  EXPECT_EQ(invoke(sc.disp(), DISPID_DrawTo, DISPATCH_METHOD,
                   {Variant::i4(dc.id()), Variant::i4(0x7FFFFFF0), Variant::i4(-0x7FFFFFF0),
                    Variant::i4(0x7FFFFFFF), Variant::i4(0x7FFFFFFF)}),
            S_OK);
}

TEST_F(ControlExport, FailureCodesKeepTheLastGoodPicture) {
  ShownControl sc;
  const fs::path p = dir_ / "spect.png";
  ASSERT_EQ(save(sc.disp(), p, 40, 30), 0);
  const std::string good = bytes(p);
  // Each case combines injected faults, a size and the expected code. A picture of 100000 by
  // 100000 has 10,000,000,000 pixels, more than 32 bits can count. A row of 1000001 by 1 stays
  // under the pixel cap but exceeds libpng's default limit of 1,000,000 per side.
  struct Case {
    const char* name;
    unsigned faults;
    LONG w, h;
    LONG result;
  } cases[] = {
      {"no device context", kFailDeviceContext, 40, 30, -1},
      {"height 0", 0, 40, 0, -2},
      {"negative width", 0, -5, 30, -2},
      {"above the pixel cap", 0, 100000, 100000, -2},
      {"no bitmap", kFailBitmap, 40, 30, -2},
      {"no write structure", kFailWriteStruct, 40, 30, -4},
      {"no info structure", kFailInfoStruct, 40, 30, -4},
      {"no row buffer", kFailRowBuffer, 40, 30, -5},
      {"width libpng refuses", 0, 1000001, 1, -6},
  };
  for (const Case& tc : cases) {
    setPngFaults(tc.faults);
    EXPECT_EQ(save(sc.disp(), p, tc.w, tc.h), tc.result) << tc.name;
    // The earlier picture must survive byte for byte, so a failed save may not truncate or replace
    // it.
    EXPECT_EQ(bytes(p), good) << tc.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << tc.name;
  }
  setPngFaults(0);
  // With no earlier picture at this path, a refused size must not create one.
  EXPECT_EQ(save(sc.disp(), dir_ / "zero.png", 40, 0), -2);
  EXPECT_FALSE(fs::exists(dir_ / "zero.png"));
  // The parent folder does not exist and is not created for the caller.
  EXPECT_EQ(save(sc.disp(), dir_ / "missing" / "x.png", 40, 30), -3);
}

}  // namespace
