#pragma once
// Writes a 24-bit image as a PNG picture: 8-bit RGB, no interlace, no ancillary chunks
// (IHDR, IDAT, IEND only). The picture is written to a temporary file beside the target
// and renamed over it only when complete, so a failure keeps the earlier file.
#include <QImage>
#include <cstdint>
#include <string>

namespace vistel4 {

// Result codes of the picture export (0 = written).
enum PngResult : int32_t {
  kPngOk = 0,
  kPngNoDeviceContext = -1,  // no drawing context for the off-screen picture
  kPngNoBitmap = -2,         // no 24-bit image of that size (size 0 or below, or too large)
  kPngCannotOpen = -3,       // the file could not be created or put in place
  kPngNoStructs = -4,        // libpng's write or info structure could not be made
  kPngNoRowBuffer = -5,      // no row buffer of 3 * width bytes
  kPngWriteError = -6,       // libpng reported an error while writing
};

// Largest picture accepted, in pixels (a 24-bit image of this size is 192 MiB).
constexpr int64_t kPngMaxPixels = int64_t(64) * 1024 * 1024;

// Test seam: allocation failures to simulate, as a mask of PngFault bits.
enum PngFault : unsigned {
  kFailDeviceContext = 1,
  kFailBitmap = 2,
  kFailWriteStruct = 4,
  kFailInfoStruct = 8,
  kFailRowBuffer = 16,
};
void setPngFaults(unsigned mask);
unsigned pngFaults();

// Writes an image of format RGB888 to path (UTF-8). Returns kPngOk or -3 .. -6.
int32_t writePng(const QImage& image, const std::string& path);

}  // namespace vistel4
