#include "profile/Profile.h"

#include <charconv>
#include <limits>

#include "profile/FileIO.h"
#include "profile/ProfileDocument.h"

namespace profile {
namespace {

ProfileDocument loadForReading(const std::string& file) {
  std::string text;
  if (readWholeFile(file, text) != ReadResult::Ok) return {};
  return ProfileDocument::parse(text);
}

// Loads, edits and rewrites the file; a file that exists but cannot be read is left alone.
template <typename Edit>
Status update(const std::string& file, Edit edit) {
  std::string text;
  auto rr = readWholeFile(file, text);
  if (rr == ReadResult::Failed) return Status::ReadFailed;
  ProfileDocument doc = ProfileDocument::parse(text);
  Status s = edit(doc);
  if (s != Status::Ok || !doc.changed()) return s;
  return replaceFile(file, doc.text()) ? Status::Ok : Status::WriteFailed;
}

int32_t leadingInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int64_t v = 0;
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > limit) v = limit;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

const char* statusName(Status s) {
  switch (s) {
    case Status::Ok:
      return "ok";
    case Status::InvalidArgument:
      return "invalid argument";
    case Status::ReadFailed:
      return "read failed";
    case Status::WriteFailed:
      return "write failed";
  }
  return "unknown";
}

std::string getString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view def) {
  auto v = loadForReading(file).value(section, key);
  return v ? *v : std::string(def);
}

int32_t getInt(const std::string& file, std::string_view section, std::string_view key,
               int32_t def) {
  auto v = loadForReading(file).value(section, key);
  if (!v || v->empty()) return def;
  return leadingInt(*v);
}

std::vector<std::string> sectionNames(const std::string& file) {
  return loadForReading(file).sectionNames();
}

std::vector<std::string> keyNames(const std::string& file, std::string_view section) {
  return loadForReading(file).keyNames(section);
}

std::vector<std::string> sectionLines(const std::string& file, std::string_view section) {
  return loadForReading(file).sectionLines(section);
}

Status writeString(const std::string& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  return update(file, [&](ProfileDocument& d) { return d.setValue(section, key, value); });
}

Status deleteKey(const std::string& file, std::string_view section, std::string_view key) {
  return update(file, [&](ProfileDocument& d) { return d.removeKey(section, key); });
}

Status deleteSection(const std::string& file, std::string_view section) {
  return update(file, [&](ProfileDocument& d) { return d.removeSection(section); });
}

Status writeSection(const std::string& file, std::string_view section,
                    const std::vector<std::string>& lines) {
  return update(file, [&](ProfileDocument& d) { return d.replaceSection(section, lines); });
}

}  // namespace profile
