#pragma once
// Whole-file reading and atomic replacement: the one way files are read whole and
// written in this code base. A replaced file is written to a new file in the same folder
// and renamed over the target only when complete, so a failure keeps the previous file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fileio {

// Largest file accepted; anything bigger is treated as unreadable.
constexpr size_t kMaxFileSize = 64u * 1024u * 1024u;

enum class ReadResult { Ok, Missing, Failed };

// Identity and change times of a file, to tell whether it changed since it was read.
struct FileStamp {
  uint64_t dev = 0, ino = 0;
  int64_t size = 0, mtimeNs = 0, ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// False when the path names no regular file.
bool statFile(const std::string& path, FileStamp& stamp);

// Reads a regular file whole (at most `limit` bytes; a longer one fails, even one that
// grew while being read). Missing = the path names nothing (ENOENT). On failure `*err`
// (when given) receives the errno value (EISDIR/EINVAL for a non-regular file, EFBIG for
// one larger than `limit`). `out` changes only on Ok.
ReadResult readWholeFile(const std::string& path, std::string& out, int* err = nullptr,
                         FileStamp* stamp = nullptr, size_t limit = kMaxFileSize);

// A file being written beside its target, put in place by commit(). The new file gets the
// mode of the file it replaces (a new one gets 0666 less the umask); a target that is a
// symbolic link is replaced at the link's destination, the link itself is kept.
// Destroying it before commit() removes the new file and leaves the target as it was.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the new, empty file beside `path`, readable by no more users than the file it
  // replaces. False (with `*err`) when `path` is empty, names a folder or other non-regular
  // file, is a dangling link, names a file without write permission (EACCES), or the
  // folder refuses a new file.
  bool begin(const std::string& path, int* err = nullptr);

  // The new file's name, for writers that open files by name (the profile engine, SQLite);
  // empty before begin().
  const std::string& tempPath() const { return temp_; }
  // The file the new one will replace (the link's destination for a link).
  const std::string& targetPath() const { return target_; }
  // The open descriptor of the new file; -1 before begin() and after finish().
  int fd() const { return fd_; }

  // Appends to the new file through fd(). False (with `*err`) on a failed write.
  bool write(std::string_view data, int* err = nullptr);

  // Sets the mode, flushes the new file to disk and closes it. A writer that wrote the
  // new file by name may have replaced it: it is reopened by name for this.
  bool finish(int* err = nullptr);

  // finish() when not done yet, then renames the new file over the target. On failure the
  // new file is removed and the target is unchanged.
  bool commit(int* err = nullptr);

  // Removes the new file; the target stays as it was.
  void abandon();

 private:
  std::string target_, temp_;
  int fd_ = -1;
  bool finished_ = false;
  bool keepMode_ = false;
  unsigned mode_ = 0;
};

// Writes `data` to a new file beside `path` and renames it over `path` (see
// FileReplacement). On failure nothing at `path` has changed and `*err` (when given)
// holds the errno value.
bool replaceFile(const std::string& path, std::string_view data, int* err = nullptr);

}  // namespace fileio
