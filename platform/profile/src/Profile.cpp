/*
 * Readers get a shared, immutable document from a small cache and query it; writers bypass the
 * cache, read the file afresh, run one edit on their own document and replace the file only if
 * that edit changed something. The functions at the end are thin wrappers that choose the query or
 * the edit, while parsing and matching are left to ProfileDocument. The cache locks its own table,
 * but not the file access.
 */
#include "profile/Profile.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <mutex>

#include "fileio/FileIO.h"
#include "profile/ProfileDocument.h"

namespace profile {
namespace {

using fileio::FileStamp;
using fileio::ReadResult;
using fileio::readWholeFile;
using fileio::replaceFile;
using fileio::statFile;

// Parsed files recently read, reused while the file is provably unchanged: same
// device, inode, size and change times, and last changed long enough ago that a
// coarse file-system clock could not hide a rewrite. Writes replace the file (a new
// inode), so they are always seen.
class ReadCache {
 public:
  // Returns null when the file cannot be read. The file is read and parsed outside the lock, so a
  // slow read does not hold up other callers; two threads that miss together each parse it. The
  // shared pointer keeps a document alive after its slot is reused.
  std::shared_ptr<const ProfileDocument> get(const std::string& file) {
    FileStamp now;
    if (!statFile(file, now)) return {};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& e : entries_)
        if (e.doc && e.path == file && e.stamp == now) return e.doc;
    }
    std::string text;
    FileStamp read;
    // The entry is stored under the stamp that came with the contents, not under `now`, because
    // the file may have been replaced between the two calls.
    if (readWholeFile(file, text, nullptr, &read) != ReadResult::Ok) return {};
    auto doc = std::make_shared<const ProfileDocument>(ProfileDocument::parse(text));
    if (settled(read)) {
      std::lock_guard<std::mutex> lock(mutex_);
      entries_[next_] = {file, read, doc};
      // Slots are refilled in turn, 0, 1, 2, 3, 0. An outdated entry for a path is not overwritten
      // in place; its stamp no longer matches and it waits for its turn.
      next_ = (next_ + 1) % entries_.size();
    }
    return doc;
  }

 private:
  // Needs more than two seconds since the later of the two times: a file changed 1.5 s ago is
  // parsed again at the next call. A time in the future gives a negative age and is not cached
  // either.
  static bool settled(const FileStamp& s) {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    int64_t nowNs = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    return nowNs - std::max(s.mtimeNs, s.ctimeNs) > 2000000000;
  }
  struct Entry {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> doc;
  };
  std::mutex mutex_;
  std::array<Entry, 4> entries_;
  size_t next_ = 0;
};

ReadCache& readCache() {
  static ReadCache cache;
  return cache;
}

// A missing, unreadable or oversized file reads as an empty one.
std::shared_ptr<const ProfileDocument> loadForReading(const std::string& file) {
  static const auto empty = std::make_shared<const ProfileDocument>();
  auto doc = readCache().get(file);
  return doc ? doc : empty;
}

// Loads, edits and rewrites the file; a file that exists but cannot be read is left alone.
template <typename Edit>
Status update(const std::string& file, Edit edit) {
  std::string text;
  auto rr = readWholeFile(file, text);
  // Only Failed stops here; a missing file goes on as empty text, so setting a value can create
  // it, while deleting from it changes nothing and writes no file. As the read comes first,
  // ReadFailed takes precedence over InvalidArgument.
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
  // One above the largest int32_t, so that "-2147483648" still comes out exactly. Clamping after
  // each digit keeps v * 10 far from overflow however long the number is: "3000000000" stops at
  // 2147483648 and is lowered to 2147483647 below.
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
  auto v = loadForReading(file)->value(section, key);
  // A key that is present but empty gives its empty text here, whereas getInt turns it into `def`.
  return v ? *v : std::string(def);
}

int32_t getInt(const std::string& file, std::string_view section, std::string_view key,
               int32_t def) {
  auto v = loadForReading(file)->value(section, key);
  if (!v || v->empty()) return def;
  return leadingInt(*v);
}

std::vector<std::string> sectionNames(const std::string& file) {
  return loadForReading(file)->sectionNames();
}

std::vector<std::string> keyNames(const std::string& file, std::string_view section) {
  return loadForReading(file)->keyNames(section);
}

std::vector<std::string> sectionLines(const std::string& file, std::string_view section) {
  return loadForReading(file)->sectionLines(section);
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
