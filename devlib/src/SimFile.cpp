/*
 * Reads a spectrum file into a SimRecord. ReadSimFile takes the whole file into memory, and
 * ReadSimText walks it line by line, using keyword lines to choose which fields the following
 * lines fill. The Take functions consume values from the front of a view and leave the target
 * alone when they fail, so whatever the text does not supply keeps its earlier value. The views
 * point into the loaded text, which must outlive the parsing.
 */
#include "SimFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <utility>

namespace ravlink {

namespace {

// A spectrum file of the largest kind is well below a megabyte.
constexpr off_t kMaxFileSize = 256 * 1024 * 1024;

// Hands out views into the text without copying. An empty line counts as a line, but nothing after
// a final newline does: "a\n" gives one line.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  // The next line without its CR/LF ending; false at the end of the text.
  bool Next(std::string_view& line) {
    if (done_) return false;
    const std::size_t nl = rest_.find('\n');
    if (nl == std::string_view::npos) {
      line = rest_;
      done_ = true;
      if (line.empty()) return false;
    } else {
      line = rest_.substr(0, nl);
      rest_.remove_prefix(nl + 1);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

// A decimal number at the front of s ("." as decimal point, whatever the locale).
bool TakeFloat(std::string_view& s, float& out) {
  SkipBlanks(s);
  // Works on a copy, so that a failure takes nothing but the leading blanks from s.
  std::string_view t = s;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // from_chars knows no plus sign; once one is skipped, a second sign such as in "+-5" is refused.
  if (!t.empty() && (t.front() == '+' || t.front() == '-') && t.data() != s.data()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also accepts "inf" and "nan", so users of these fields must be ready for non-finite
  // values.
  if (ec != std::errc()) return false;
  out = v;
  // s and t view the same characters, so this length includes a skipped plus.
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

// A whole number at the front of s, with a base prefix: 0x hexadecimal, leading 0 octal.
bool TakeInteger(std::string_view& s, int64_t lo, int64_t hi, int64_t& out) {
  SkipBlanks(s);
  std::string_view t = s;
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  // "0x1F" is 31 and "017" is 15. Without a hex digit after it, "0x" is read as the octal number 0
  // and the "x" stays in s.
  if (t.size() >= 3 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(t[2]))) {
    base = 16;
    t.remove_prefix(2);
  } else if (!t.empty() && t[0] == '0') {
    base = 8;
  }
  // Parsed as unsigned, for which from_chars accepts no minus, so a second sign fails. The limit
  // below keeps the negation within int64_t.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
  if (ec != std::errc() || magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return false;
  const int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (v < lo || v > hi) return false;
  out = v;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

// Reads int32 fields from a line in order; stops at the first that cannot be read.
template <std::size_t N>
void TakeInts(std::string_view line, int32_t* const (&fields)[N]) {
  // With "12 x 5" the first field becomes 12 and the others keep their values. Just blanks
  // separate the numbers here; a comma ends the reading.
  for (int32_t* f : fields) {
    int64_t v = 0;
    if (!TakeInteger(line, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                     v))
      return;
    *f = static_cast<int32_t>(v);
  }
}

template <std::size_t N>
void TakeFloats(std::string_view line, float* const (&fields)[N]) {
  for (float* f : fields)
    if (!TakeFloat(line, *f)) return;
}

std::string Text(std::string_view line) {
  return std::string(line.substr(0, std::min(line.size(), SimRecord::kMaxText)));
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsSeparator(char c) { return IsBlank(c) || c == ','; }

// Reads the counts of channels first..last as a stream of numbers over as many lines as
// they take. A keyword line ends the block early; it is handed back in pending.
void ReadCounts(Lines& lines, SimRecord& r, std::string_view& pending, bool& hasPending) {
  int32_t channel = r.firstChannel;
  std::string_view line;
  while (channel <= r.lastChannel && lines.Next(line)) {
    // Without handing this line back, the caller would miss the section it opens, since Lines
    // cannot step backwards.
    if (!line.empty() && line.front() == '$') {
      pending = line;
      hasPending = true;
      return;
    }
    while (channel <= r.lastChannel) {
      while (!line.empty() && IsSeparator(line.front())) line.remove_prefix(1);
      if (line.empty()) break;
      std::size_t len = 0;
      while (len < line.size() && !IsSeparator(line[len])) ++len;
      std::string_view token = line.substr(0, len);
      line.remove_prefix(len);
      int64_t v = 0;
      // The whole token must be a number: "08" stops after its octal 0, leaves "8" and is not
      // stored.
      if (TakeInteger(token, 0, std::numeric_limits<uint32_t>::max(), v) && token.empty())
        r.counts[static_cast<std::size_t>(channel)] = static_cast<uint32_t>(v);
      // Advancing even then keeps the later counts on their own channels.
      ++channel;  // a count that cannot be read keeps its old value
    }
  }
}

}  // namespace

// Fills r in place, in the order of the text. If the text ends inside a section, what was read up
// to there stays.
void ReadSimText(std::string_view text, SimRecord& r) {
  Lines lines(text);
  std::string_view line;
  std::string_view pending;
  bool hasPending = false;
  for (;;) {
    if (hasPending) {
      line = pending;
      hasPending = false;
    } else if (!lines.Next(line)) {
      return;
    }
    // Keywords must match the whole line, trailing blanks included; a line that matches none is
    // passed over.
    if (line == "$SPEC_ID:") {
      if (!lines.Next(line)) return;
      r.spectrumId = Text(line);
    } else if (line == "$DATE_MEA:") {
      if (!lines.Next(line)) return;
      r.measureDate = Text(line);
    } else if (line == "$MEAS_TIM:") {
      if (!lines.Next(line)) return;
      TakeFloats(line, {&r.fileLiveTime, &r.fileRealTime});
    } else if (line == "$HRDW_PARAMS:") {
      if (!lines.Next(line)) return;
      // Anything other than "PHA" gives mode 1.
      r.acqMode = TrimRight(line) == "PHA" ? 0 : 1;
      // The six lines of this section are told apart by position alone, so a blank line uses up
      // its place and leaves its fields unchanged.
      if (!lines.Next(line)) return;
      TakeFloats(line, {&r.highVoltage});
      if (!lines.Next(line)) return;
      TakeInts(line, {&r.coarseGain, &r.fineGain, &r.digitalGain});
      if (!lines.Next(line)) return;
      TakeInts(line, {&r.threshold, &r.lowerLevel, &r.upperLevel});
      if (!lines.Next(line)) return;
      TakeInts(line, {&r.riseTime, &r.flatTop, &r.poleZero});
      if (!lines.Next(line)) return;
      TakeInts(line, {&r.blrEnable, &r.purEnable});
    } else if (line == "$SPEC_CAL:") {
      if (!lines.Next(line)) return;
      TakeFloats(line, {&r.a0, &r.a1, &r.a2});
    } else if (line == "$DATA:") {
      if (!lines.Next(line)) return;
      int64_t first = 0, last = 0;
      std::string_view s = line;
      const int64_t lo = std::numeric_limits<int32_t>::min(),
                    hi = std::numeric_limits<int32_t>::max();
      if (!TakeInteger(s, lo, hi, first) || !TakeInteger(s, lo, hi, last))
        continue;  // no range: the block is not taken, its lines are skipped
      // Ends the parsing before the record's range is touched. Past this test 0 <= first <= last <
      // kChannels holds, as ReadCounts needs for its index.
      if (first < 0 || last >= SimRecord::kChannels || last < first) return;
      r.firstChannel = static_cast<int32_t>(first);
      r.lastChannel = static_cast<int32_t>(last);
      ReadCounts(lines, r, pending, hasPending);
    }
  }
}

bool ReadRegularFile(const std::string& path, std::string& contents) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Asked of the open descriptor, so the answer concerns the very file that is read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
    ::close(fd);
    return false;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      // A signal that interrupts the read is no failure; the read is repeated.
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    data.append(chunk, static_cast<std::size_t>(n));
    // The file may grow after fstat, so the limit is applied to the bytes really read too.
    if (data.size() > static_cast<std::size_t>(kMaxFileSize)) {
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  // Assigned at the end, so contents is unchanged when false is returned.
  contents = std::move(data);
  return true;
}

bool ReadSimFile(const std::string& path, SimRecord& record) {
  std::string text;
  // Parsing starts after the complete read, so a read error leaves the record untouched.
  if (!ReadRegularFile(path, text)) return false;
  ReadSimText(text, record);
  return true;
}

}  // namespace ravlink
