/*
 * Formats a spectrum as text and puts text on disk. SpeText walks the contents in a fixed block
 * order, turning whole numbers into text with NumberForm and floats with ShortFloat, then aligning
 * them with Columns. WriteFileAtomically is independent of the format and takes any finished text.
 */
#include "SpeWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace demospectrum {

// 42 becomes " 42 " and -5 becomes "-5 ", so the sign position is filled either way.
std::string NumberForm(int64_t v) {
  return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " ";
}

std::string ShortFloat(float v) {
  // Negative zero gets the blank too, so it reads the same as zero.
  const char* sign = std::signbit(v) && v != 0 ? "-" : " ";
  const float a = std::fabs(v);
  if (a == 0) return std::string(sign) + "0";
  // Seven significant digits, then the exponent decides the form.
  char sci[32];
  // Precision 6 means one digit before the point and six after it. 0.742 gives "7.420000e-01",
  // which leaves digits "742" and exponent -1 and ends as " .742".
  auto r = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 6);
  std::string_view s(sci, static_cast<std::size_t>(r.ptr - sci));
  const std::size_t ePos = s.find('e');
  std::string digits;
  for (char c : s.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = 0;
  // from_chars does not accept a leading plus, so it is stepped over; a minus is parsed as part of
  // the number.
  std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+'), s.data() + s.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (exponent >= 7 || exponent < -3) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int mag = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (exponent < 0) {
    out = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    // Zeros stripped above are put back here: 300 has digits "3" and exponent 2, so whole is 3 and
    // two zeros follow.
    if (digits.size() <= whole) {
      out = digits + std::string(whole - digits.size(), '0');
    } else {
      out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return sign + out;
}

std::string Columns(const std::vector<std::string>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    line += values[i];
    if (i + 1 < values.size()) {
      // The next column start lies strictly beyond the text, so at least one blank separates two
      // values. A line of 4 characters is filled to 14, one of exactly 14 to 28.
      const std::size_t next = (line.size() / 14 + 1) * 14;
      line.append(next - line.size(), ' ');
    }
  }
  return line;
}

std::string SpeText(const SpeContents& c) {
  std::string out;
  auto put = [&out](const std::string& line) { out += line + "\r\n"; };
  auto n = [](int64_t v) { return NumberForm(v); };
  put("$SPEC_ID:");
  put(c.spectrumId);
  put("$DATE_MEA:");
  put(c.date);
  put("$MEAS_TIM:");
  put(Columns({ShortFloat(c.liveTime), ShortFloat(c.realTime)}));
  put("$DEVICE_ID:");
  put(c.deviceName + " " + c.deviceSerial);
  put("$ACQ_SETTINGS:");
  put(Columns({n(c.presetFlags), ShortFloat(c.presetTime) + " ", n(c.presetCounts),
               n(c.countsLower), n(c.countsUpper)}));
  put("$HRDW_PARAMS:");
  put(c.pha ? "PHA" : "MCS");
  put(ShortFloat(c.highVoltage));
  put(Columns({n(c.coarseGain), n(c.fineGain), n(c.digitalGain)}));
  put(Columns({n(c.threshold), n(c.lld), n(c.uld)}));
  put(Columns({n(c.riseTime), n(c.flatTop), n(c.poleZero)}));
  put(Columns({n(c.blr), n(c.pur)}));
  const std::string cal =
      Columns({ShortFloat(c.offset), ShortFloat(c.slope), ShortFloat(c.quadratic)});
  put("$SPEC_CAL:");
  put(cal);
  put("$MCA_CAL:");
  put("3");
  put(cal);
  put("$DATA:");
  // The block opens with the first and last channel index, so 4096 counts give 0 and 4095.
  put(Columns({n(0), n(static_cast<int64_t>(c.counts.size()) - 1)}));
  for (std::size_t i = 0; i < c.counts.size(); i += 8) {
    std::vector<std::string> row;
    // The last row is filled with zeros to eight values: 10 counts make a second row of two counts
    // and six zeros.
    for (std::size_t k = i; k < i + 8; ++k) row.push_back(n(k < c.counts.size() ? c.counts[k] : 0));
    put(Columns(row));
  }
  return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  // The temporary name differs only by its suffix, so it lies in the target's folder and the
  // rename stays within one file system.
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = tmp + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Closed even after a short write, and checked because buffered data may fail only when it is
  // flushed here.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    // The error text is taken before remove, which may change errno.
    error = path + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace demospectrum
