/*
 * Queries the file system about paths and tidies short texts; the path checks keep no state, so
 * each call sees the current situation.
 */
#include "mTools.h"

#include <sys/stat.h>

#include "fileio/AsciiText.h"

bool bFileExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link whose target is gone counts as missing.
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool bIsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string szDriveLetter(std::string& path) {
  path = std::string(ascii::trim(path, " "));
  if (path.find(':') == 1) return path.substr(0, 1);
  return {};
}

std::string szTrimAtNull(std::string& s) {
  size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

std::string szSingleSpaces(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t blank = s.find(' ', i);
    std::string_view piece = s.substr(i, blank == std::string_view::npos ? s.npos : blank - i);
    // Neighbouring blanks enclose an empty piece, which is skipped; a blank is added only between
    // two kept pieces, so none can appear at either end.
    if (!piece.empty()) {
      if (!out.empty()) out += ' ';
      out += piece;
    }
    if (blank == std::string_view::npos) break;
    i = blank + 1;
  }
  return out;
}
