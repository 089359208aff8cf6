/*
 * Reading opens the path once and takes type, size, stamp and contents from that one descriptor,
 * so they describe the same file even if the path is replaced meanwhile. Replacing resolves a
 * link, fills a temporary file in the target's folder and renames it as the last step, so a
 * failure before that only costs the temporary file.
 */
#include "profile/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace profile {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Gives up ownership, so the destructor will not close the descriptor again.
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// write may take only part of the data: with 10 bytes asked and 4 written, p moves on by 4 and 6
// remain. An interrupted call is simply repeated.
bool writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The name stays in the target's folder because rename cannot cross file systems: "/a/x.ini" gives
// "/a/.x.ini.<pid>-<seed>-0.tmp". The atomic counter gives threads different names.
std::string tempNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(seed) + "-" +
         std::to_string(counter++) + ".tmp";
}

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.dev = static_cast<uint64_t>(st.st_dev);
  s.ino = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

}  // namespace

bool statFile(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = stampOf(st);
  return true;
}

ReadResult readWholeFile(const std::string& path, std::string& out, int* err, FileStamp* stamp) {
  auto fail = [err](int e) {
    if (err) *err = e;
    return ReadResult::Failed;
  };
  // Non-blocking open so that a FIFO cannot hang the caller; only regular files are read.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) {
      if (err) *err = ENOENT;
      return ReadResult::Missing;
    }
    return fail(errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kMaxFileSize)
    return fail(EFBIG);
  // Taken before the contents are read, so a change during the read leaves an old stamp that a
  // later comparison can notice.
  if (stamp) *stamp = stampOf(st);
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // Only a read of 0 bytes proves the end. A 100-byte file fills its buffer, which grows to 4196,
  // and after the empty read is cut back to 100.
  for (;;) {
    if (got == data.size()) {
      if (data.size() >= kMaxFileSize) break;
      data.resize(std::min(kMaxFileSize, data.size() + 4096));  // the file grew meanwhile
    }
    ssize_t r = ::read(fd.get(), data.data() + got, data.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  data.resize(got);
  out = std::move(data);
  return ReadResult::Ok;
}

bool replaceFile(const std::string& path, std::string_view data, int* err) {
  auto fail = [err](int e) {
    if (err) *err = e;
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  std::string target = path;
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return fail(errno);  // a dangling link: do not replace the link itself
    target = real;
    std::free(real);
  }
  struct stat st {};
  bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);

  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = tempNameBeside(target);
    // O_EXCL refuses a name that already exists, and only that error leads to another attempt.
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return fail(errno);
  }
  if (raw < 0) return fail(EEXIST);
  Fd fd(raw);
  int e = 0;
  bool ok = writeAll(fd.get(), data.data(), data.size());
  if (ok && existed) ok = ::fchmod(fd.get(), st.st_mode & 07777) == 0;
  // The data must reach the disk before the rename, or a crash could leave the path naming an
  // incomplete file.
  if (ok) ok = ::fsync(fd.get()) == 0;
  // Saved at once, since close and unlink below may overwrite errno.
  if (!ok) e = errno;
  if (::close(fd.release()) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(e);
  }
  return true;
}

}  // namespace profile
