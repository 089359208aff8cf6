#pragma once
// One INI text in memory: the lines as read, classified once, with the lookups and
// edits of the profile functions. Files are read and written by Profile.h; this class
// is the core they share, and what tests and fuzz targets drive directly.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/Profile.h"

namespace profile {

class ProfileDocument {
 public:
  // Accepts CR LF and LF line ends and a leading UTF-8 byte order mark.
  static ProfileDocument parse(std::string_view text);
  // The whole text, every line ended by CR LF.
  std::string text() const;

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::vector<std::string> sectionNames() const;
  std::vector<std::string> keyNames(std::string_view section) const;
  std::vector<std::string> sectionLines(std::string_view section) const;

  // Edits; the result says whether the arguments were accepted. `changed` tells the
  // file layer whether a rewrite is needed.
  Status setValue(std::string_view section, std::string_view key, std::string_view value);
  Status removeKey(std::string_view section, std::string_view key);
  Status removeSection(std::string_view section);
  Status replaceSection(std::string_view section, const std::vector<std::string>& lines);
  bool changed() const { return changed_; }

  // The lines as read and classified, for readers of INI-form files with rules of their
  // own (the class registry). Loose = a line before the first section header.
  enum class Kind { Loose, Blank, Comment, Header, Entry };
  struct Line {
    std::string raw;  // as read, without its line end
    Kind kind;
    std::string name;   // trimmed section name or key
    std::string value;  // trimmed value of an entry
    bool hasEq = false;
  };
  const std::vector<Line>& lines() const { return lines_; }

  // Argument checks shared with the file layer.
  static bool validSection(std::string_view s);
  static bool validKey(std::string_view k);
  static bool validValue(std::string_view v);
  static bool validLine(std::string_view l);

 private:
  struct Range {
    size_t header;  // index of the header line
    size_t end;     // one past the section's last line
  };

  static Line classify(std::string raw, bool inSection);
  std::optional<Range> findSection(std::string_view section) const;
  Range rangeAt(size_t header) const;

  std::vector<Line> lines_;
  bool bom_ = false;
  bool changed_ = false;
};

}  // namespace profile
