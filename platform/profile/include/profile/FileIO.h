#pragma once
// Whole-file reading and atomic replacement, shared by the profile functions and the
// program's other text files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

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

// Reads a regular file whole. Missing = the path names nothing (ENOENT). On failure
// `*err` (when given) receives the errno value (EISDIR/EINVAL for a non-regular file,
// EFBIG for an oversized one).
ReadResult readWholeFile(const std::string& path, std::string& out, int* err = nullptr,
                         FileStamp* stamp = nullptr);

// Writes `data` to a new file beside `path` and renames it over `path`, keeping the
// mode of an existing file and writing through a symbolic link to its target.
// On failure nothing at `path` has changed and `*err` (when given) holds the errno value.
bool replaceFile(const std::string& path, std::string_view data, int* err = nullptr);

}  // namespace profile
