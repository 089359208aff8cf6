#pragma once
// Small file and text helpers.
#include <string>
#include <string_view>

// True when the path names anything the file system can report on (a folder too).
bool bFileExists(const std::string& path);
// True when the path names a folder.
bool bIsDirectory(const std::string& path);
// Trims blanks around `path` in place; its first character when the first ":" is the
// second character ("C:\data"), else an empty text.
std::string szDriveLetter(std::string& path);
// Cuts `s` in place before its first NUL and returns it (texts from fixed buffers).
std::string szTrimAtNull(std::string& s);
// Runs of blanks become one blank and blanks at both ends vanish; tabs are kept.
std::string szSingleSpaces(std::string_view s);
