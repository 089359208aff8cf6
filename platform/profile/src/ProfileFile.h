#pragma once
// Whole-file reading and atomic replacement for the profile functions.
#include <cstddef>
#include <string>

namespace profile::detail {

// Largest INI file accepted; anything bigger is treated as unreadable.
constexpr size_t kMaxFileSize = 64u * 1024u * 1024u;

enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file whole. Missing = the path names nothing (ENOENT).
ReadResult readWholeFile(const std::string& path, std::string& out);

// Writes `data` to a new file beside `path` and renames it over `path`, keeping the
// mode of an existing file and writing through a symbolic link to its target.
bool replaceFile(const std::string& path, const std::string& data);

}  // namespace profile::detail
