#include "PngWriter.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vistel4 {

namespace {

std::atomic<unsigned> gFaults{0};

// Plain C data only in this frame: libpng's error return is a longjmp.
int32_t encode(FILE* file, const unsigned char* bits, int width, int height, size_t stride,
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
  png_init_io(png, file);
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

// A new file beside the target, readable as the user's files usually are. Its name is
// short of its own, so that a target name of the longest length still gets one.
int openTemporary(const std::string& path, std::string& tmp) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = folder + ".~png-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void setPngFaults(unsigned mask) { gFaults = mask; }
unsigned pngFaults() { return gFaults; }

int32_t writePng(const QImage& image, const std::string& path) {
  if (image.isNull() || image.format() != QImage::Format_RGB888) return kPngNoBitmap;
  if (path.empty()) return kPngCannotOpen;
  std::string tmp;
  int fd = openTemporary(path, tmp);
  if (fd < 0) return kPngCannotOpen;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return kPngCannotOpen;
  }
  int32_t result = encode(file, image.constBits(), image.width(), image.height(),
                          size_t(image.bytesPerLine()), gFaults.load());
  if (std::fflush(file) != 0 && result == kPngOk) result = kPngWriteError;
  if (result == kPngOk && ::fsync(fileno(file)) != 0) result = kPngWriteError;
  if (std::fclose(file) != 0 && result == kPngOk) result = kPngWriteError;
  if (result == kPngOk && std::rename(tmp.c_str(), path.c_str()) != 0) result = kPngCannotOpen;
  if (result != kPngOk) ::unlink(tmp.c_str());
  return result;
}

}  // namespace vistel4
