/*
 * Serves records from one descriptor: Open measures the file once, and Read checks against that
 * count and uses pread, so no file position is shared between calls.
 */
#include "RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorn {

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const std::filesystem::path& path, size_t recordLength) {
  Close();
  if (recordLength == 0) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  length_ = recordLength;
  // With 100-byte records, a file of 1050 bytes gives a count of 10 and is not whole.
  count_ = static_cast<int64_t>(st.st_size) / static_cast<int64_t>(recordLength);
  whole_ = static_cast<int64_t>(st.st_size) % static_cast<int64_t>(recordLength) == 0;
  return true;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  count_ = 0;
  whole_ = true;
}

bool RecordFile::Read(int64_t n, uint8_t* out) const {
  if (fd_ < 0 || n < 1 || n > count_) return false;
  off_t at = static_cast<off_t>((n - 1) * static_cast<int64_t>(length_));
  size_t done = 0;
  // pread may deliver less than asked, so the rest is requested again. Zero bytes means the file
  // has shrunk since Open, and the read fails.
  while (done < length_) {
    ssize_t got = ::pread(fd_, out + done, length_ - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace vorn
