/*
 * Builds the panel strings from raw status codes, times and counts, keeping no state between
 * calls. AcqStatusView joins the state, mode and preset texts for a status poll; the elapsed and
 * rate texts are built separately for a spectrum poll. Number formatting goes through the locale
 * passed in.
 */
#include "AcqTexts.h"

#include "NumberText.h"

AcqPresetMarks AcqMarks(int32_t presetFlags) {
  AcqPresetMarks m;
  if (presetFlags == 3) m.live = "*";
  if (presetFlags == 2) m.real = "*";
  return m;
}

namespace {
std::string acquisitionState(int32_t status) {
  // The order of the tests decides when several bits are set: 3 reads "Waiting", 5 reads
  // "Suspended", and 8, with none of the three bits, reads "Unknown".
  if (status == 0) return "Stopped";
  if (status & 2) return "Waiting";
  if (status & 4) return "Suspended";
  if (status & 1) return "Acquiring";
  return "Unknown";
}
}  // namespace

std::string AcqStateText(int32_t status, int32_t hvStatus, const std::string& modelCode,
                         bool batchRunning, bool batchWaiting) {
  std::string text;
  if (modelCode == "10" && (hvStatus & 4))
    text = "HV Inhibit";
  else if (modelCode == "10" && (hvStatus & 2))
    text = "HV ramping";
  else
    text = acquisitionState(status);
  // Between measurements this replaces even a high-voltage text; batchWaiting has no effect unless
  // batchRunning is set.
  if (batchRunning) text = "(Batch) " + (batchWaiting ? std::string("Waiting") : text);
  return text;
}

std::string AcqModeText(int32_t mode) { return mode == 0 ? "PHA" : "MCS"; }

std::string AcqPresetText(int32_t f, float presetTime, int32_t presetCounts,
                          const NumberLocale& loc) {
  // 6 and 7 must be caught first, since both contain bit 2 and would otherwise show a time alone.
  // Of the rest, 2 is real time, 3 live time, 4 and 5 counts.
  if (f == 6 || f == 7) return "Time or Counts";
  if (f < 2) return "Acquiring Forever";
  if (f & 2)
    return std::string((f & 1) ? "Live Time = " : "Real Time = ") + PlainNumber(presetTime, loc) +
           " sec";
  if (f & 4) return "Counts = " + std::to_string(presetCounts);
  return "";
}

double AcqDeadFraction(float liveTime, float realTime) {
  // The negated test also catches NaN, which a plain "<= 0" would let through to the division.
  // Live 90 and real 100 give 0.1, shown as 10.00% dead.
  if (!(realTime > 0.0f)) return 0.0;
  return 1.0 - static_cast<double>(liveTime) / static_cast<double>(realTime);
}

std::string AcqElapsedText(float liveTime, float realTime, int32_t presetFlags, bool mcs,
                           int32_t mcsChannel, const NumberLocale& loc) {
  const AcqPresetMarks m = AcqMarks(presetFlags);
  const std::string dead = FormatFixed(100.0 * AcqDeadFraction(liveTime, realTime), 2, loc);
  std::string s = "Elapsed time (seconds): " + FormatFixed(liveTime, 1, loc) + " live";
  if (mcs)
    return s + ", " + FormatFixed(realTime, 1, loc) + " real* (" + dead +
           "% dead), channel: " + std::to_string(mcsChannel);
  return s + m.live + ", " + FormatFixed(realTime, 1, loc) + " real" + m.real + " (" + dead +
         "% dead)";
}

std::string AcqTotalRateText(double rate, const NumberLocale& loc) {
  return FormatFixed(rate, 1, loc) + " cps";
}

std::string AcqInputRateText(int32_t inputCounts, float realTime, const NumberLocale& loc) {
  // 1500 counts in 3 seconds of real time give a rate of 500.
  const double rate =
      realTime != 0.0f ? static_cast<double>(inputCounts) / static_cast<double>(realTime) : 0.0;
  return "ICR " + FormatFixed(rate, 1, loc) + " cps";
}

std::optional<AcqStatusTexts> AcqStatusView(const AcqStatusReading& r,
                                            const std::string& modelCode, int32_t presetFlags,
                                            float presetTime, int32_t presetCounts,
                                            bool batchRunning, bool batchWaiting,
                                            const NumberLocale& loc) {
  if (r.statusResult != 0 || r.modeResult != 0 || r.hvResult != 0) return std::nullopt;
  AcqStatusTexts t;
  t.state = AcqStateText(r.status, r.hv, modelCode, batchRunning, batchWaiting);
  t.mode = AcqModeText(r.mode);
  t.preset = AcqPresetText(presetFlags, presetTime, presetCounts, loc);
  // Every nonzero status counts as acquiring, so waiting, suspended and unknown states do too.
  t.acquiring = r.status != 0;
  return t;
}
