/*
 * Parsing sorts each line into a kind once and keeps its raw text beside the trimmed name and
 * value; lookups use the trimmed parts, and text() writes the raw ones back, so untouched lines
 * keep their spacing. A section is not stored as such: it is the index range from its header to
 * the next header, found again for each call because edits shift the indices. Edits check their
 * arguments before touching any line and set changed_ when they alter the document.
 */
#include "profile/ProfileDocument.h"

#include <algorithm>

#include "fileio/AsciiText.h"

namespace profile {
namespace {

using ascii::trim;

// Names compare trimmed and without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b) {
  return ascii::equalsNoCase(trim(a), trim(b));
}

bool hasLineBreakOrNul(std::string_view s) {
  // The explicit length 3 is needed because a view built from the bare literal would end at the
  // NUL and not search for it.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool startsAsHeaderOrComment(std::string_view s) {
  // Trimmed because classify trims too: "  ;x" would be read back as a comment.
  s = trim(s);
  return !s.empty() && (s.front() == '[' || s.front() == ';');
}

// Keeps the first spelling: "Path" followed by "PATH" leaves only "Path".
void addOnce(std::vector<std::string>& names, const std::string& n) {
  for (const auto& have : names)
    if (sameName(have, n)) return;
  names.push_back(n);
}

}  // namespace

bool ProfileDocument::validSection(std::string_view s) {
  return !hasLineBreakOrNul(s) && s.find(']') == std::string_view::npos;
}

bool ProfileDocument::validKey(std::string_view k) {
  return !hasLineBreakOrNul(k) && k.find('=') == std::string_view::npos &&
         !startsAsHeaderOrComment(k);
}

bool ProfileDocument::validValue(std::string_view v) { return !hasLineBreakOrNul(v); }

// Unlike a key, a line may contain "=", since it carries key and value together.
bool ProfileDocument::validLine(std::string_view l) {
  return !hasLineBreakOrNul(l) && !startsAsHeaderOrComment(l);
}

ProfileDocument::Line ProfileDocument::classify(std::string raw, bool inSection) {
  Line line{std::move(raw), Kind::Blank, {}, {}, false};
  // Must view line.raw, as `raw` has been moved from by now.
  std::string_view t = trim(line.raw);
  if (t.empty()) return line;
  if (t.front() == ';') {
    line.kind = Kind::Comment;
  } else if (t.front() == '[') {
    line.kind = Kind::Header;
    std::string_view inner = t.substr(1);
    size_t close = inner.find(']');
    // Text after "]" is ignored, so "[ a ] x" is named "a". Without a "]" close is npos and the
    // rest of the line is the name: "[abc" gives "abc".
    line.name = std::string(trim(inner.substr(0, close)));
  } else if (!inSection) {
    line.kind = Kind::Loose;
  } else {
    line.kind = Kind::Entry;
    // The first "=" splits the line: "a=b=c" has the name "a" and the value "b=c". With no "=" the
    // whole line becomes the name.
    size_t eq = t.find('=');
    line.hasEq = eq != std::string_view::npos;
    line.name = std::string(trim(t.substr(0, eq)));
    if (line.hasEq) line.value = std::string(trim(t.substr(eq + 1)));
  }
  return line;
}

ProfileDocument ProfileDocument::parse(std::string_view text) {
  ProfileDocument doc;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    doc.bom_ = true;
    text.remove_prefix(3);
  }
  bool inSection = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    // "a\r\nb" gives the lines "a" and "b"; a final line feed ends the last line and does not add
    // an empty one.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line = classify(std::string(raw), inSection);
    if (line.kind == Kind::Header) inSection = true;
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::string ProfileDocument::text() const {
  size_t size = bom_ ? 3 : 0;
  for (const auto& l : lines_) size += l.raw.size() + 2;
  std::string out;
  out.reserve(size);
  if (bom_) out += "\xEF\xBB\xBF";
  for (const auto& l : lines_) {
    out += l.raw;
    out += "\r\n";
  }
  return out;
}

// With headers at 2 and 6, the section at 2 is {2, 6}; the last section ends at lines_.size().
// Blank and comment lines before the next header belong to the section above them.
ProfileDocument::Range ProfileDocument::rangeAt(size_t header) const {
  size_t end = header + 1;
  while (end < lines_.size() && lines_[end].kind != Kind::Header) ++end;
  return {header, end};
}

std::optional<ProfileDocument::Range> ProfileDocument::findSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Header && sameName(lines_[i].name, section)) return rangeAt(i);
  return std::nullopt;
}

// Looks only in the first section of that name; a key found only in a later duplicate counts as
// missing.
std::optional<std::string> ProfileDocument::value(std::string_view section,
                                                  std::string_view key) const {
  auto r = findSection(section);
  if (!r) return std::nullopt;
  for (size_t i = r->header + 1; i < r->end; ++i)
    if (lines_[i].kind == Kind::Entry && sameName(lines_[i].name, key)) return lines_[i].value;
  return std::nullopt;
}

std::vector<std::string> ProfileDocument::sectionNames() const {
  std::vector<std::string> names;
  for (const auto& l : lines_)
    if (l.kind == Kind::Header) addOnce(names, l.name);
  return names;
}

std::vector<std::string> ProfileDocument::keyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (auto r = findSection(section))
    for (size_t i = r->header + 1; i < r->end; ++i)
      if (lines_[i].kind == Kind::Entry) addOnce(names, lines_[i].name);
  return names;
}

std::vector<std::string> ProfileDocument::sectionLines(std::string_view section) const {
  std::vector<std::string> out;
  if (auto r = findSection(section))
    for (size_t i = r->header + 1; i < r->end; ++i) {
      const Line& l = lines_[i];
      // hasEq keeps "a=" and a bare "a" apart, though both have an empty value.
      if (l.kind == Kind::Entry) out.push_back(l.hasEq ? l.name + "=" + l.value : l.name);
    }
  return out;
}

Status ProfileDocument::setValue(std::string_view section, std::string_view key,
                                 std::string_view value) {
  if (!validSection(section) || !validKey(key) || !validValue(value))
    return Status::InvalidArgument;
  std::string raw = std::string(key) + "=" + std::string(value);
  auto r = findSection(section);
  if (!r) {
    lines_.push_back(classify("[" + std::string(section) + "]", true));
    lines_.push_back(classify(std::move(raw), true));
    changed_ = true;
    return Status::Ok;
  }
  // Stays on the header when the section has no entries, so a new key then goes directly below it.
  size_t lastEntry = r->header;
  for (size_t i = r->header + 1; i < r->end; ++i) {
    if (lines_[i].kind != Kind::Entry) continue;
    if (sameName(lines_[i].name, key)) {
      // Compares the raw text, so setting "a" to "1" over "a = 1" rewrites the line as "a=1",
      // while an identical line leaves changed_ alone and saves a file write.
      if (lines_[i].raw != raw) {
        lines_[i] = classify(std::move(raw), true);
        changed_ = true;
      }
      return Status::Ok;
    }
    lastEntry = i;
  }
  // Inserting after the last entry leaves trailing blank and comment lines below the new key: with
  // the header at 3, entries at 4 and 5 and a blank at 6, it goes in at 6.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1),
                classify(std::move(raw), true));
  changed_ = true;
  return Status::Ok;
}

Status ProfileDocument::removeKey(std::string_view section, std::string_view key) {
  // Looser than validKey: a key with "=" is accepted but matches nothing, as no entry name
  // contains one.
  if (!validSection(section) || hasLineBreakOrNul(key)) return Status::InvalidArgument;
  auto r = findSection(section);
  if (!r) return Status::Ok;
  auto first = lines_.begin() + static_cast<std::ptrdiff_t>(r->header + 1);
  auto last = lines_.begin() + static_cast<std::ptrdiff_t>(r->end);
  // remove_if moves the kept lines forward in their order, comments and blanks included; the
  // leftover tail is then erased.
  auto kept = std::remove_if(
      first, last, [&](const Line& l) { return l.kind == Kind::Entry && sameName(l.name, key); });
  if (kept != last) {
    lines_.erase(kept, last);
    changed_ = true;
  }
  return Status::Ok;
}

Status ProfileDocument::removeSection(std::string_view section) {
  if (!validSection(section)) return Status::InvalidArgument;
  // Searches afresh after each erase, because the old indices no longer hold.
  while (auto r = findSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(r->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(r->end));
    changed_ = true;
  }
  return Status::Ok;
}

Status ProfileDocument::replaceSection(std::string_view section,
                                       const std::vector<std::string>& lines) {
  if (!validSection(section)) return Status::InvalidArgument;
  // All lines are checked before any edit, so one bad line leaves the document as it was.
  for (const auto& l : lines)
    if (!validLine(l)) return Status::InvalidArgument;
  std::vector<Line> body;
  body.reserve(lines.size());
  for (const auto& l : lines) body.push_back(classify(l, true));
  auto r = findSection(section);
  if (!r) {
    lines_.push_back(classify("[" + std::string(section) + "]", true));
    for (auto& l : body) lines_.push_back(std::move(l));
  } else {
    auto first = lines_.begin() + static_cast<std::ptrdiff_t>(r->header + 1);
    auto last = lines_.begin() + static_cast<std::ptrdiff_t>(r->end);
    // erase invalidates the old iterators; the one it returns marks the place just below the
    // header.
    first = lines_.erase(first, last);
    lines_.insert(first, std::make_move_iterator(body.begin()),
                  std::make_move_iterator(body.end()));
  }
  // Set even when the new lines equal the old ones, so an accepted call always leads to a rewrite.
  changed_ = true;
  return Status::Ok;
}

}  // namespace profile
