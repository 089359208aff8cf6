#include "PngWriter.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "fileio/FileIO.h"

namespace vistel4 {

namespace {

std::atomic<unsigned> gFaults{0};

// Where libpng's output goes: a buffer in front of the new file beside the target, so that
// libpng's many small writes become few large ones. A failed write is only noted here (no
// longjmp out of C++ code, no allocation) and ends the export as a write error.
struct Sink {
  fileio::FileReplacement* file;
  char* buffer;
  size_t capacity;
  size_t used = 0;
  bool failed = false;

  void drain() {
    if (!failed && used > 0 && !file->write(std::string_view(buffer, used))) failed = true;
    used = 0;
  }
};

extern "C" void sinkWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->used + length > sink->capacity) sink->drain();
  if (length >= sink->capacity) {
    if (!sink->failed &&
        !sink->file->write(std::string_view(reinterpret_cast<const char*>(data), length)))
      sink->failed = true;
    return;
  }
  std::memcpy(sink->buffer + sink->used, data, length);
  sink->used += length;
}

extern "C" void sinkFlush(png_structp) {}

// Plain C data only in this frame: libpng's error return is a longjmp.
int32_t encode(Sink* sink, const unsigned char* bits, int width, int height, size_t stride,
               unsigned faults) {
  png_structp png = (faults & kFailWriteStruct)
                        ? nullptr
                        : png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return kPngNoStructs;
  png_infop info = (faults & kFailInfoStruct) ? nullptr : png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return kPngNoStructs;
  }
  unsigned char* volatile row = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::free(row);
    return kPngWriteError;
  }
  png_set_write_fn(png, sink, sinkWrite, sinkFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Plots are flat areas and thin lines: the "sub" row filter alone compresses them about
  // as well as trying every filter on every row, in a fraction of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  row = (faults & kFailRowBuffer) ? nullptr
                                  : static_cast<unsigned char*>(std::malloc(3 * size_t(width)));
  if (!row) {
    png_destroy_write_struct(&png, &info);
    return kPngNoRowBuffer;
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(row, bits + size_t(y) * stride, 3 * size_t(width));
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::free(row);
  return kPngOk;
}

}  // namespace

void setPngFaults(unsigned mask) { gFaults = mask; }
unsigned pngFaults() { return gFaults; }

int32_t writePng(const QImage& image, const std::string& path) {
  if (image.isNull() || image.format() != QImage::Format_RGB888) return kPngNoBitmap;
  if (path.empty()) return kPngCannotOpen;
  // The picture goes into a new file beside the target, which replaces the target (keeping
  // its permissions) only when complete.
  fileio::FileReplacement file;
  if (!file.begin(path)) return kPngCannotOpen;
  std::vector<char> buffer(size_t(64) * 1024);
  Sink sink{&file, buffer.data(), buffer.size()};
  int32_t result = encode(&sink, image.constBits(), image.width(), image.height(),
                          size_t(image.bytesPerLine()), gFaults.load());
  sink.drain();
  if (result == kPngOk && sink.failed) result = kPngWriteError;
  if (result == kPngOk && !file.finish()) result = kPngWriteError;
  if (result == kPngOk && !file.commit()) result = kPngCannotOpen;
  return result;
}

}  // namespace vistel4
