#include "fileio/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace fileio {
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

 private:
  int fd_;
};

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

// A short name of its own in the target's folder, so that a target name of the longest
// length still gets one; the leading dot keeps it out of folder listings.
std::string tempNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return dir + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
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

bool failWith(int* err, int e) {
  if (err) *err = e;
  return false;
}

}  // namespace

bool statFile(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = stampOf(st);
  return true;
}

ReadResult readWholeFile(const std::string& path, std::string& out, int* err, FileStamp* stamp,
                         size_t limit) {
  auto fail = [err](int e) {
    if (err) *err = e;
    return ReadResult::Failed;
  };
  limit = std::min(limit, kMaxFileSize);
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
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) return fail(EFBIG);
  if (stamp) *stamp = stampOf(st);
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == data.size()) {
      if (data.size() >= limit) {
        // At the limit: a file that still has more (it grew, or tells no size) is too
        // large, never cut short.
        char more;
        ssize_t r;
        do r = ::read(fd.get(), &more, 1);
        while (r < 0 && errno == EINTR);
        if (r < 0) return fail(errno);
        if (r > 0) return fail(EFBIG);
        break;
      }
      data.resize(std::min(limit, data.size() + 4096));  // the file grew meanwhile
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

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::begin(const std::string& path, int* err) {
  abandon();
  if (path.empty()) return failWith(err, ENOENT);
  std::string target = path;
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return failWith(err, errno);  // a dangling link: do not replace the link itself
    target = real;
    std::free(real);
  }
  struct stat st {};
  bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) return failWith(err, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  // A file marked read-only (or one this user may not write) is not replaced behind the
  // user's back, even though the folder would allow the rename.
  if (existed && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    return failWith(err, EACCES);

  // The new file is never readable by more users than the file it replaces, not even
  // while it is being written; finish() gives it the exact mode.
  const mode_t createMode = existed ? (st.st_mode & 0666) : 0666;
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = tempNameBeside(target);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (raw < 0 && errno != EEXIST) return failWith(err, errno);
  }
  if (raw < 0) return failWith(err, EEXIST);
  target_ = std::move(target);
  temp_ = std::move(temp);
  fd_ = raw;
  finished_ = false;
  keepMode_ = existed;
  mode_ = static_cast<unsigned>(st.st_mode & 07777);
  return true;
}

bool FileReplacement::write(std::string_view data, int* err) {
  if (fd_ < 0) return failWith(err, EBADF);
  if (!writeAll(fd_, data.data(), data.size())) return failWith(err, errno);
  return true;
}

bool FileReplacement::finish(int* err) {
  if (temp_.empty()) return failWith(err, EBADF);
  if (finished_) return true;
  int fd = fd_;
  fd_ = -1;
  // A writer that works by name may have put a file of its own in the temporary's place:
  // flush that one.
  struct stat byName {
  }, ours{};
  if (fd >= 0 && ::fstat(fd, &ours) == 0 && ::stat(temp_.c_str(), &byName) == 0 &&
      (byName.st_dev != ours.st_dev || byName.st_ino != ours.st_ino)) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failWith(err, errno);
  bool ok = true;
  int e = 0;
  if (keepMode_ && ::fchmod(fd, mode_) != 0) ok = false, e = errno;
  if (ok && ::fsync(fd) != 0) ok = false, e = errno;
  if (::close(fd) != 0 && ok) ok = false, e = errno;
  if (!ok) return failWith(err, e);
  finished_ = true;
  return true;
}

bool FileReplacement::commit(int* err) {
  int e = 0;
  bool ok = finish(&e);
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false, e = errno;
  if (!ok) {
    abandon();
    return failWith(err, e);
  }
  temp_.clear();
  target_.clear();
  return true;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  target_.clear();
  finished_ = false;
}

bool replaceFile(const std::string& path, std::string_view data, int* err) {
  FileReplacement file;
  return file.begin(path, err) && file.write(data, err) && file.commit(err);
}

}  // namespace fileio
