#pragma once
// Private-profile functions over INI text files: section headers "[name]", then
// "key=value" lines. Names match without regard to ASCII case and surrounding blanks,
// values are read back trimmed, the first matching section and key win, lines before
// the first section and lines starting with ";" are kept but never matched.
// Files are read whole; a parsed file is reused only while its identity and change
// times show it unchanged, so every write is seen at the next call. Writers keep every
// other line as it was, end lines with CR LF and replace the file atomically (temporary
// file in the same folder, then rename), so a failed write leaves the old file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

enum class Status : int32_t {
  Ok = 0,
  InvalidArgument = 1,  // a name or value that would damage the file (see below)
  ReadFailed = 2,       // the existing file could not be read, so it was not rewritten
  WriteFailed = 3,      // the new file could not be written; the old one is unchanged
};

// Text of a status for developers ("ok", "invalid argument", ...).
const char* statusName(Status s);

// Reads. A missing, unreadable or oversized file reads as an empty one.

// The trimmed value of the key, or `def` when the file, section or key is missing.
std::string getString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view def);
// The leading whole number of the value ("-1" -> -1, "1.9" -> 1, "abc" -> 0, saturated
// to 32 bits); `def` when the key is missing or its value is empty.
int32_t getInt(const std::string& file, std::string_view section, std::string_view key,
               int32_t def);
// Section names in file order, each name once (first spelling).
std::vector<std::string> sectionNames(const std::string& file);
// Key names of the first matching section in file order, each name once.
std::vector<std::string> keyNames(const std::string& file, std::string_view section);
// Lines of the first matching section as "key=value" (trimmed), or the key alone for a
// line without "="; blank and comment lines left out.
std::vector<std::string> sectionLines(const std::string& file, std::string_view section);

// Writes. Refused with InvalidArgument: CR, LF or NUL in any text; "]" in a section name;
// "=" in a key; a key or line whose first non-blank character is "[" or ";" (it would
// read back as a header or a comment).

// Replaces the first matching key in place, or adds it after the section's last key,
// or appends the section at the end of the file (creating the file).
Status writeString(const std::string& file, std::string_view section, std::string_view key,
                   std::string_view value);
// Removes every line of the key from the first matching section.
Status deleteKey(const std::string& file, std::string_view section, std::string_view key);
// Removes every section of that name with all its lines.
Status deleteSection(const std::string& file, std::string_view section);
// Replaces the body of the first matching section by `lines` (appending the section when
// missing); an empty list leaves the header alone.
Status writeSection(const std::string& file, std::string_view section,
                    const std::vector<std::string>& lines);

}  // namespace profile
