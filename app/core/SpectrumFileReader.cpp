// Readers of the full and the plain spectrum file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include "FileNumbers.h"
#include "Rounding.h"
#include "SpectrumFile.h"
#include "SpectrumText.h"
#include "fileio/FileIO.h"
#include "mTools.h"

namespace {

constexpr int32_t kLastIndex = static_cast<int32_t>(SpectrumDocument::kArraySize) - 1;
// One less than the array size, so the plain reader fills indices 0 to 16383 at most.
constexpr size_t kMaxPlainValues = 16384;

// Failures inside the reader travel as this, caught once at the top.
struct ReadError {
  std::string text;
};

[[noreturn]] void fail(std::string text) { throw ReadError{std::move(text)}; }

const char* const kPastEnd = "Input past end of file";
const char* const kOverflow = "Overflow";

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last; January and February therefore
  // belong to the year before. 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 4 *
  // 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil, with the same March-based years and 400-year eras of 146097 days.
void civilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365. On the last day of an era,
  // 146096, they give 145999 / 365 = 399; the plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

// Division rounding down, where C++ rounds toward zero: floorDiv(-1, 12) is -1, so month 0 falls
// into the previous year.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Date and time from their parts, carrying over like date arithmetic does (month 13 is
// January of the next year, day 0 the last of the previous month; two-digit years are
// 2000-2029 and 1930-1999).
SpectrumDateTime makeDateTime(int64_t year, int64_t month, int64_t day, int64_t hour,
                              int64_t minute, int64_t second) {
  if (year >= 0 && year < 30)
    year += 2000;
  else if (year >= 30 && year < 100)
    year += 1900;
  // The year must be adjusted before month is overwritten. Month 0 gives year - 1 and month 12.
  year += floorDiv(month - 1, 12);
  month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
  // Counting from the first of the month lets any day number carry over: day 31 of a 30-day month
  // becomes the first of the next.
  int64_t days = daysFromCivil(year, month, 1) + day - 1;
  int64_t secs = hour * 3600 + minute * 60 + second;
  // Hour 25 is 90000 seconds: one day is carried and 3600 seconds remain.
  days += floorDiv(secs, 86400);
  secs -= floorDiv(secs, 86400) * 86400;
  SpectrumDateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  // Checks the year after all carrying, so a date pushed out of range by its month or day is
  // refused too.
  if (t.year < 100 || t.year > 9999) fail("Invalid procedure call or argument");
  t.hour = static_cast<int32_t>(secs / 3600);
  t.minute = static_cast<int32_t>(secs / 60 % 60);
  t.second = static_cast<int32_t>(secs % 60);
  return t;
}

// Lenient, unlike int32(): text without a number and values outside 32 bits both give 0 instead of
// an error.
int64_t leadingInt(std::string_view s) {
  double v = dLeadingNumber(s);
  int32_t out = 0;
  return roundToInt(v, out) ? out : 0;
}

// Splits at every single blank, so runs must be collapsed first or they would produce empty
// fields. A blank at the end adds no field.
std::vector<std::string> blankFields(std::string_view line) {
  std::vector<std::string> fields;
  std::string collapsed = szSingleSpaces(line);
  size_t i = 0;
  while (i < collapsed.size()) {
    size_t b = collapsed.find(' ', i);
    fields.push_back(collapsed.substr(i, b == std::string::npos ? std::string::npos : b - i));
    if (b == std::string::npos) break;
    i = b + 1;
  }
  return fields;
}

// Parses the full format in one pass. run() reads keyword lines and hands each known block to its
// member, which goes on reading from the shared position in in_ and writes straight into doc_. An
// error leaves by exception with doc_ half filled, so the caller must pass a working copy.
class FullReader {
 public:
  FullReader(std::string_view text, SpectrumDocument& doc) : in_(text), doc_(doc) {}

  void run() {
    std::string_view line;
    // Only the first nine characters are compared here, while the block keywords below must match
    // the whole line.
    if (!in_.readLine(line) || line.substr(0, 9) != "$SPEC_ID:")
      fail("Not a full spectrum file (no $SPEC_ID: line)");
    doc_.spectrumID = std::string(nextLine());
    auto& st = doc_.settings;
    // These fields do not keep the caller's values: they are reset for every full file, and only
    // an $ACQ_SETTINGS: block replaces the defaults.
    st.PresetFlags = 3;
    st.PresetTime = 0.0f;
    st.PresetCounts = st.CountsLowerChannel = st.CountsUpperChannel = 0;
    // Blocks may come in any order, and lines matching no keyword are skipped. If a block is
    // repeated, the later one overwrites the fields it sets.
    while (in_.readLine(line)) {
      if (line == "$DATE_MEA:")
        readDate();
      else if (line == "$MEAS_TIM:")
        readTimes();
      else if (line == "$HRDW_PARAMS:")
        readHardware();
      else if (line == "$ACQ_SETTINGS:")
        readAcquisition();
      else if (line == "$DEVICE_ID:")
        readDevice();
      else if (line == "$SPEC_CAL:")
        readCalibration();
      else if (line == "$ROI:")
        readRois();
      else if (line == "$DATA:")
        readData();
    }
  }

 private:
  std::string_view nextLine() {
    std::string_view line;
    if (!in_.readLine(line)) fail(kPastEnd);
    return line;
  }

  // The next token as a number; a token that is not a number counts as 0.
  double number() {
    std::string_view tok;
    if (!in_.readToken(tok)) fail(kPastEnd);
    double v = 0;
    return bParsePlainNumber(tok, v) ? v : 0.0;
  }
  int32_t int32() {
    std::string_view tok;
    if (!in_.readToken(tok)) fail(kPastEnd);
    // Plain whole numbers, the bulk of a file, without a detour through double.
    if (!tok.empty() && tok.size() <= 11) {
      // Eleven characters hold "-2147483648", and any whole number that short fits 64 bits, so the
      // range can be checked after parsing. Tokens such as "+5" or "2.5" drop to the slower path
      // below, where 2.5 rounds to 2.
      int64_t v = 0;
      auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
      if (r.ec == std::errc() && r.ptr == tok.data() + tok.size()) {
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          fail(kOverflow);
        return static_cast<int32_t>(v);
      }
    }
    double d = 0;
    int32_t out = 0;
    if (!roundToInt(bParsePlainNumber(tok, d) ? d : 0.0, out)) fail(kOverflow);
    return out;
  }
  // A number that must fit a 32-bit float, kept at full precision.
  double inFloatRange() {
    double v = number();
    // Infinity from an oversized number fails here; the negated form would reject a value that is
    // not a number as well.
    if (!(std::abs(v) <= std::numeric_limits<float>::max())) fail(kOverflow);
    return v;
  }
  float float32() { return static_cast<float>(inFloatRange()); }

  void readDate() {
    auto f = blankFields(nextLine());
    // An incomplete line leaves the measurement start as it was.
    if (f.size() < 2) return;
    // Parts are cut at fixed positions, month first: "03-15-2024 10:20:30" gives year 2024, month
    // 3, day 15. A part beyond the end of its field is 0, so "10:20" means second 0.
    auto part = [](const std::string& s, size_t at, size_t n) {
      return at < s.size() ? leadingInt(std::string_view(s).substr(at, n)) : 0;
    };
    doc_.measStart = makeDateTime(part(f[0], 6, 4), part(f[0], 0, 2), part(f[0], 3, 2),
                                  part(f[1], 0, 2), part(f[1], 3, 2), part(f[1], 6, 2));
  }

  void readTimes() {
    doc_.liveTime = float32();
    doc_.realTime = float32();
  }

  void readHardware() {
    std::string_view mode = nextLine();
    while (!mode.empty() && (mode.back() == ' ' || mode.back() == '\t')) mode.remove_suffix(1);
    auto& st = doc_.settings;
    // Trailing blanks had to go first, since any text other than exactly "PHA" selects mode 1.
    st.AcqMode = mode == "PHA" ? 0 : 1;
    st.HighVoltage = float32();
    st.CoarseGain = int32();
    st.FineGain = int32();
    st.DigitalGain = int32();
    st.Threshold = int32();
    st.LLD = int32();
    st.ULD = int32();
    st.RiseTime = int32();
    st.FlatTop = int32();
    st.PoleZero = int32();
    st.BLREnable = int32();
    st.PUREnable = int32();
  }

  void readAcquisition() {
    auto& st = doc_.settings;
    st.PresetFlags = int32();
    st.PresetTime = float32();
    st.PresetCounts = int32();
    st.CountsLowerChannel = int32();
    st.CountsUpperChannel = int32();
  }

  void readDevice() {
    auto f = blankFields(nextLine());
    // With fewer than two fields neither name nor serial changes, so the two stay a matching pair.
    if (f.size() < 2) return;
    doc_.deviceName = f[0];
    doc_.deviceSerial = f[1];
  }

  void readCalibration() {
    doc_.calibration.Offset = inFloatRange();
    doc_.calibration.Slope = inFloatRange();
    doc_.calibration.Quadratic = inFloatRange();
    doc_.calibrationRead = true;
  }

  void readRois() {
    // Cleared before any item is read, so an empty block replaces the caller's ROIs by none, and
    // roisRead still tells that the block was there.
    doc_.rois.clear();
    doc_.roisRead = true;
    std::string_view line;
    for (;;) {
      // Remembers the start of the line, because the block has no end mark: the next "$" line ends
      // it and must be given back for run() to recognise. The end of the text is a normal end
      // here, not an error.
      size_t mark = in_.position();
      if (!in_.readLine(line)) return;
      if (!line.empty() && line.front() == '$') {
        in_.seek(mark);
        return;
      }
      auto f = blankFields(line);
      if (f.size() < 2) continue;
      auto whole = [](const std::string& s) {
        int32_t out = 0;
        // Trailing text is tolerated ("12x" counts as 12) and a field without a number is 0, but a
        // value outside 32 bits fails the whole read.
        if (!roundToInt(dLeadingNumber(s), out)) fail(kOverflow);
        return out;
      };
      SpectrumRoiItem item;
      item.FirstChannel = whole(f[0]);
      item.LastChannel = whole(f[1]);
      item.Color = f.size() > 2 ? whole(f[2]) : 255;
      item.Visible = f.size() > 3 && dLeadingNumber(f[3]) != 0.0;
      // The label is everything from the fifth field on: "10 20 255 -1 Cs 137" gives channels 10
      // to 20, colour 255, visible, label "Cs 137".
      for (size_t i = 4; i < f.size(); ++i) {
        if (i > 4) item.Label += ' ';
        item.Label += f[i];
      }
      doc_.rois.push_back(std::move(item));
    }
  }

  void readData() {
    int32_t first = int32();
    int32_t last = int32();
    // Must come before the loop, which indexes counts unchecked; readFull has sized that array for
    // index 16384.
    if (first < 0 || first > kLastIndex || last < 0 || last > kLastIndex)
      fail("Subscript out of range (channel outside 0 to 16384 in $DATA:)");
    if (last < first) fail("Invalid channel range in $DATA: (last channel below the first)");
    // Counts outside first to last keep the values of the caller's document.
    for (int32_t i = first; i <= last; ++i) doc_.counts[static_cast<size_t>(i)] = int32();
    doc_.channels = last - first + 1;
    doc_.dataRead = true;
  }

  SpectrumText in_;
  SpectrumDocument& doc_;
};

std::string readStream(std::istream& in) {
  std::string text;
  char buf[65536];
  // The last, partly filled buffer makes read() fail, yet gcount() is above 0; without that second
  // test the tail of the text would be lost.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    // Checked per buffer, so an endless stream is stopped at most one buffer past the limit.
    if (text.size() > fileio::kMaxFileSize) fail("File too large");
  }
  if (in.bad()) fail("Read error");
  return text;
}

bool readFileText(const std::string& path, std::string& text, std::string& error) {
  int err = 0;
  if (fileio::readWholeFile(path, text, &err) == fileio::ReadResult::Ok) return true;
  error = std::generic_category().message(err);
  return false;
}

}  // namespace

bool SpectrumFile::readFull(std::string_view text, SpectrumDocument& doc, std::string& error) {
  try {
    // All parsing works on this copy, and doc is replaced only after run() returns, which is what
    // leaves it untouched on failure.
    SpectrumDocument work = doc;
    if (work.counts.size() < SpectrumDocument::kArraySize)
      work.counts.resize(SpectrumDocument::kArraySize, 0);
    // The flags must describe this file alone, not an earlier read of the same document.
    work.calibrationRead = work.roisRead = work.dataRead = false;
    FullReader(text, work).run();
    doc = std::move(work);
    return true;
  } catch (const ReadError& e) {
    error = e.text;
    return false;
  }
}

bool SpectrumFile::readFull(std::istream& in, SpectrumDocument& doc, std::string& error) {
  // readStream throws before the inner readFull has entered its own try block, so its errors need
  // this handler.
  try {
    return readFull(std::string_view(readStream(in)), doc, error);
  } catch (const ReadError& e) {
    error = e.text;
    return false;
  }
}

bool SpectrumFile::readFullFile(const std::string& path, SpectrumDocument& doc,
                                std::string& error) {
  std::string text;
  return readFileText(path, text, error) && readFull(std::string_view(text), doc, error);
}

bool SpectrumFile::readPlain(std::string_view text, SpectrumDocument& doc, std::string& error) {
  SpectrumText in(text);
  // Values are gathered here first, so a bad token late in the text leaves doc unchanged. Once
  // 16384 are read the loop stops, and later tokens are not even checked.
  std::vector<int32_t> values;
  std::string_view tok;
  while (values.size() < kMaxPlainValues && in.readToken(tok)) {
    double v = 0;
    int32_t out = 0;
    if (!bParsePlainNumber(tok, v)) {
      error = "Type mismatch (\"" + std::string(tok.substr(0, 40)) + "\" is not a number)";
      return false;
    }
    if (!roundToInt(v, out)) {
      error = kOverflow;
      return false;
    }
    values.push_back(out);
  }
  if (values.empty()) {
    error = "File is empty or has invalid format";
    return false;
  }
  if (doc.counts.size() < SpectrumDocument::kArraySize)
    doc.counts.resize(SpectrumDocument::kArraySize, 0);
  // 512 numbers fill indices 0 to 511 and set channels to 512; counts from 512 on keep their old
  // values, as do the other fields of doc.
  std::copy(values.begin(), values.end(), doc.counts.begin());
  doc.channels = static_cast<int32_t>(values.size());
  return true;
}

bool SpectrumFile::readPlain(std::istream& in, SpectrumDocument& doc, std::string& error) {
  try {
    return readPlain(std::string_view(readStream(in)), doc, error);
  } catch (const ReadError& e) {
    error = e.text;
    return false;
  }
}

bool SpectrumFile::readPlainFile(const std::string& path, SpectrumDocument& doc,
                                 std::string& error) {
  std::string text;
  // The parser runs only if the file could be read, so error holds the reason of the step that
  // failed.
  return readFileText(path, text, error) && readPlain(std::string_view(text), doc, error);
}
