// Writers of the full and the plain spectrum file.
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <system_error>

#include "FileNumbers.h"
#include "SpectrumFile.h"
#include "fileio/FileIO.h"

namespace {

constexpr size_t kColumn = 14;

// Values in 14-character columns: after each value but the last, blanks up to the start
// of the next column.
std::string columns(std::initializer_list<std::string> values) {
  std::string line;
  size_t n = 0;
  for (const auto& v : values) {
    line += v;
    if (++n < values.size()) {
      // The pad is measured from the start of the line, not of the value: after a first value of 5
      // characters 9 blanks follow, and after one of 17 characters 11, so the next value starts at
      // position 28.
      size_t pad = (kColumn - line.size() % kColumn) % kColumn;
      line.append(pad, ' ');
    }
  }
  return line;
}

// A free text kept on its one line.
std::string oneLine(std::string s) {
  // A CR LF pair becomes two blanks, so the length stays the same. A break left inside a text
  // would shift the meaning of the lines after it.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

void put(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

// Pads but never cuts: 7 gives "07" and 123 stays "123". The buffer holds the longest 32-bit
// number with its sign.
std::string twoDigits(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
  return buf;
}

// Month first, then day and year, with two blanks before the time: "03-07-2024  09:05:00". The
// temporary strings behind the c_str() pointers live until the snprintf call has ended.
std::string dateLine(const SpectrumDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s-%s-%04d  %s:%s:%s", twoDigits(t.month).c_str(),
                twoDigits(t.day).c_str(), static_cast<int>(t.year), twoDigits(t.hour).c_str(),
                twoDigits(t.minute).c_str(), twoDigits(t.second).c_str());
  return buf;
}

// The coefficients are narrowed to float before they are formatted. Both calibration sections use
// this one line, so they can't drift apart.
std::string calibrationLine(const SpectrumCalibration& c) {
  return columns({szShortFloat(static_cast<float>(c.Offset)),
                  szShortFloat(static_cast<float>(c.Slope)),
                  szShortFloat(static_cast<float>(c.Quadratic))});
}

// Accepts 1 to kArraySize channels. Both save functions call it before any text is built, so a
// refused document leaves the target file alone.
bool validChannels(const SpectrumDocument& doc, std::string& error) {
  if (doc.channels < 1 || static_cast<size_t>(doc.channels) > SpectrumDocument::kArraySize) {
    error = "Invalid channel count " + std::to_string(doc.channels);
    return false;
  }
  return true;
}

// The error text is set on failure only; the error number from replaceFile is turned into its
// system message.
bool save(const std::string& path, const std::string& text, std::string& error) {
  int err = 0;
  if (fileio::replaceFile(path, text, &err)) return true;
  error = std::generic_category().message(err);
  return false;
}

}  // namespace

// Builds the whole file in memory and does not check the channel count itself; that is done in
// saveFull. A negative count is taken as 0, which leaves the data section without rows.
std::string SpectrumFile::fullText(const SpectrumDocument& doc) {
  const auto& st = doc.settings;
  const int32_t channels = doc.channels < 0 ? 0 : doc.channels;
  std::string out;
  // Only an estimate that spares reallocations: 1024 bytes for the header sections and one
  // 14-character column per channel.
  out.reserve(1024 + static_cast<size_t>(channels) * 14);
  put(out, "$SPEC_ID:");
  put(out, oneLine(doc.spectrumID));
  put(out, "$DATE_MEA:");
  put(out, dateLine(doc.measStart));
  put(out, "$MEAS_TIM:");
  put(out, columns({szShortFloat(doc.liveTime), szShortFloat(doc.realTime)}));
  put(out, "$DEVICE_ID:");
  put(out, oneLine(doc.deviceName + " " + doc.deviceSerial));
  put(out, "$ACQ_SETTINGS:");
  put(out, columns({szNumberForm(st.PresetFlags), szNumberForm(st.PresetTime),
                    szNumberForm(st.PresetCounts), szNumberForm(st.CountsLowerChannel),
                    szNumberForm(st.CountsUpperChannel)}));
  put(out, "$HRDW_PARAMS:");
  put(out, st.AcqMode == 0 ? "PHA" : "MCS");
  put(out, szShortFloat(st.HighVoltage));
  put(out, columns({szNumberForm(st.CoarseGain), szNumberForm(st.FineGain),
                    szNumberForm(st.DigitalGain)}));
  put(out, columns({szNumberForm(st.Threshold), szNumberForm(st.LLD), szNumberForm(st.ULD)}));
  put(out,
      columns({szNumberForm(st.RiseTime), szNumberForm(st.FlatTop), szNumberForm(st.PoleZero)}));
  put(out, columns({szNumberForm(st.BLREnable), szNumberForm(st.PUREnable)}));
  put(out, "$SPEC_CAL:");
  put(out, calibrationLine(doc.calibration));
  put(out, "$MCA_CAL:");
  put(out, "3");
  put(out, calibrationLine(doc.calibration));
  // Without regions the heading is left out too, so a $ROI: section has at least one line.
  if (!doc.rois.empty()) {
    put(out, "$ROI:");
    for (const auto& r : doc.rois)
      put(out,
          columns({szNumberForm(r.FirstChannel), szNumberForm(r.LastChannel), szNumberForm(r.Color),
                   szNumberForm(int32_t{r.Visible ? 1 : 0}), oneLine(r.Label)}));
  }
  put(out, "$DATA:");
  // First and last channel, not a count: 1024 channels give 0 and 1023.
  put(out, columns({szNumberForm(int32_t{0}), szNumberForm(channels - 1)}));
  // Eight counts per line; the last line is filled up with 0, never with what the array
  // holds after the last channel (counts of an earlier, longer spectrum).
  for (int32_t i = 0; i < channels; i += 8) {
    // Seven columns of 14, then at most 12 characters for the last value and 2 for the line end
    // make 112 bytes, which fits the 130 here. Check this sum again when the column width or the
    // number of values per row changes.
    char line[8 * 16 + 2];
    char* p = line;
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t ch = i + k;
      const size_t idx = static_cast<size_t>(ch);
      // The second test keeps the index inside counts even when the channel count is larger than
      // the array, since this function can be called without validChannels.
      int32_t v = ch < channels && idx < doc.counts.size() ? doc.counts[idx] : 0;
      char* start = p;
      // The blank takes the place of a minus sign, so the digits of 57 and -57 start in the same
      // position.
      if (v >= 0) *p++ = ' ';
      p = std::to_chars(p, line + sizeof line, v).ptr;
      *p++ = ' ';
      // A value takes at most 12 characters with its sign position and trailing blank, so the fill
      // always ends at the next multiple of 14. The eighth value gets no fill, just its one blank
      // before the line end.
      if (k < 7)
        while (p - start < static_cast<std::ptrdiff_t>(kColumn) || (p - line) % kColumn != 0)
          *p++ = ' ';
    }
    *p++ = '\r';
    *p++ = '\n';
    out.append(line, static_cast<size_t>(p - line));
  }
  return out;
}

// The steps run in order and stop at the first failure, so error describes the step that failed.
bool SpectrumFile::saveFull(const std::string& path, const SpectrumDocument& doc,
                            std::string& error) {
  return validChannels(doc, error) && save(path, fullText(doc), error);
}

// One count per line and no header. Channels beyond the end of counts are written as 0, so the
// number of lines always equals the channel count.
std::string SpectrumFile::plainText(const SpectrumDocument& doc) {
  std::string out;
  const size_t n = doc.channels > 0 ? static_cast<size_t>(doc.channels) : 0;
  out.reserve(n * 8);
  for (size_t i = 0; i < n; ++i) put(out, szNumberForm(i < doc.counts.size() ? doc.counts[i] : 0));
  return out;
}

bool SpectrumFile::savePlain(const std::string& path, const SpectrumDocument& doc,
                             std::string& error) {
  return validChannels(doc, error) && save(path, plainText(doc), error);
}
