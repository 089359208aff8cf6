/*
 * Computes what the dialogs show and how their controls change the record, from the arguments
 * alone and without keeping state. SettingsTablesFor turns a model code into list sizes, and
 * ClampForSettingsDisplay needs that same table to limit the tick values. TickMicroseconds
 * supplies the factor that TickText and TickItems multiply by. The clamps edit the record they are
 * given, while the preset functions return new flags and UseRoiStep returns a counter that the
 * caller passes in again on the next click.
 */
#include "SettingsTables.h"

#include <algorithm>
#include <cmath>

#include "AnalyserSettingsService.h"
#include "FileNumbers.h"
#include "NumberText.h"
#include "Rounding.h"
#include "modMathTools.h"

// A code that neither model test accepts gets the shorter channel and tick lists together with the
// longer coarse list.
ModelTables SettingsTablesFor(const std::string& modelCode) {
  ModelTables t;
  const bool large = bIsLargeModel(modelCode);
  const int channelLists = large ? 7 : 5;
  for (int i = 0; i < channelLists; ++i)
    t.channelItems.push_back(std::to_string(ChannelsOfItem(i)));
  const int coarse = bIsLegacyGpioModel(modelCode) ? 4 : 8;
  for (int i = 0; i < coarse; ++i) t.coarseItems.push_back("x" + std::to_string(1 << i));
  t.levelMax = large ? 16383 : 4095;
  t.tickItems = large ? 1024 : 512;
  return t;
}

float TickMicroseconds(int32_t clockFrequency) {
  // Replacing 0 also avoids a division by zero. The default of 25000000 gives 0.04 microseconds
  // per tick, so tick 10 is shown as 0.40.
  const int32_t clock = clockFrequency == 0 ? kDefaultClock : clockFrequency;
  return static_cast<float>(1.0e6 / static_cast<double>(clock));
}

std::string TickText(int32_t i, float s, const NumberLocale& loc) {
  const float us = static_cast<float>(i) * s;
  // The two escaped bytes are the micro sign in UTF-8.
  return FormatFixed(us, 2, loc) + " \xC2\xB5s";
}

std::vector<std::string> TickItems(int32_t count, float s, const NumberLocale& loc) {
  std::vector<std::string> items;
  // A negative count would turn into a huge size_t, so it is raised to 0 first; the loop then adds
  // nothing.
  items.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) items.push_back(TickText(i, s, loc));
  return items;
}

// The item must lie between 0 and 22, since 256 shifted by 23 no longer fits an int32_t.
int32_t ChannelsOfItem(int item) { return 256 << item; }

std::optional<int> ChannelItem(int32_t channels, int itemCount) {
  // The search ends at item 6 (16384 channels) even for a longer list. A count of 1024 gives item
  // 2, while 1000 gives none.
  for (int i = 0; i <= 6 && i < itemCount; ++i)
    if (ChannelsOfItem(i) == channels) return i;
  return std::nullopt;
}

std::optional<int> ListItem(int32_t value, int itemCount) {
  if (value < 0 || value >= itemCount) return std::nullopt;
  return value;
}

std::string FineGainText(int32_t fineGain, int32_t fineGainMax, const NumberLocale& loc) {
  // A fine gain from 0 to its maximum maps to 1.000 to 2.000; a maximum of 0 shows 1.000 instead
  // of dividing by it.
  const double gain = fineGainMax != 0
                          ? static_cast<double>(fineGain) / static_cast<double>(fineGainMax) + 1.0
                          : 1.0;
  return FormatFixed(gain, 3, loc);
}

// A maximum of 4095 gives 256 and one of 16383 gives 1024; the floor of 1 covers maxima below 15.
int32_t FineGainTickSpacing(int32_t fineGainMax) { return std::max((fineGainMax + 1) / 16, 1); }

int32_t HVSpinMax(float hvMax) {
  // The negated comparison also catches NaN, for which a plain test against 0 would be false.
  if (!(hvMax > 0.0f)) return 0;
  return roundToIntSaturated<int32_t>(std::floor(static_cast<double>(hvMax)));
}

bool HVWithinLimit(float highVoltage, float hvMax) {
  // A limit that is NaN makes the last comparison false, so no voltage passes.
  return std::isfinite(highVoltage) && highVoltage >= 0.0f && highVoltage <= hvMax;
}

void ClampForSettingsDisplay(AnalyserSettings& a, const ModelTables& t) {
  if (a.ClockFrequency == 0) a.ClockFrequency = kDefaultClock;
  if (a.FineGain > a.FineGainMax) a.FineGain = a.FineGainMax;
  // The values are list indexes: with 512 items the last one is 511. Only the upper end is
  // limited, so negative values stay as they are.
  const int32_t last = t.tickItems - 1;
  for (int32_t* v : {&a.RiseTime, &a.FlatTop, &a.PoleZero})
    if (*v > last) *v = last;
}

bool HasAdvancedCaps(int32_t caps) {
  return (caps & (CAP_BLR_RATE | CAP_PUR_GUARD | CAP_TRP_GUARD | CAP_LT_TRIM)) != 0;
}

float sParseSingle(std::string_view text, const NumberLocale& loc) {
  double v = 0;
  if (!bParseLocaleNumber(text, loc, v)) v = dLeadingNumber(text);
  // The bound is the largest float32 itself, so that value still passes and anything beyond it
  // gives 0.
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) return 0.0f;
  return static_cast<float>(v);
}

int32_t lParseRounded(std::string_view text, const NumberLocale& loc) {
  return roundToIntSaturated<int32_t>(sParseSingle(text, loc));
}

int32_t lLeadingRounded(std::string_view text) {
  // Rounds from the double without going through float32, which cannot hold a count such as
  // 16777217 exactly.
  return roundToIntSaturated<int32_t>(dLeadingNumber(text));
}

int32_t PresetFlagsAfterTimeCheck(int32_t flags, bool checked, bool liveTimeChosen) {
  // Unchecking leaves PF_LIVE_TIME as it is, so the chosen time base is not lost.
  if (!checked) return flags & ~PF_TIME_PRESET;
  flags |= PF_TIME_PRESET;
  return liveTimeChosen ? (flags | PF_LIVE_TIME) : (flags & ~PF_LIVE_TIME);
}

int32_t PresetFlagsAfterTimeBase(int32_t flags, bool liveTime) {
  // Choosing a time base also switches the time preset on, whatever the flags held before.
  flags |= PF_TIME_PRESET;
  return liveTime ? (flags | PF_LIVE_TIME) : (flags & ~PF_LIVE_TIME);
}

int32_t PresetFlagsAfterCountsCheck(int32_t flags, bool checked) {
  return checked ? (flags | PF_COUNTS_PRESET) : (flags & ~PF_COUNTS_PRESET);
}

int32_t PresetFlagsAfterExternalControl(int32_t flags, bool checked) {
  return checked ? (flags | PF_EXTERNAL_CONTROL) : (flags & ~PF_EXTERNAL_CONTROL);
}

namespace {
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

UseRoiResult UseRoiStep(uint16_t counter, std::string_view loText, std::string_view hiText,
                        int32_t channels, const std::vector<std::pair<int32_t, int32_t>>& rois) {
  loText = trimmed(loText);
  hiText = trimmed(hiText);
  const int32_t lo = loText.empty() ? 1 : lLeadingRounded(loText);
  const int32_t hi = hiText.empty() ? channels : lLeadingRounded(hiText);
  UseRoiResult r;
  ++counter;
  // The cap keeps the search index, at most n + 1, within the uint16_t counter.
  const int32_t n = static_cast<int32_t>(std::min<size_t>(rois.size(), 32767));
  int32_t i = counter;
  if (n > 0) {
    for (; i <= n; ++i) {
      const auto& roi = rois[static_cast<size_t>(i - 1)];
      // A ROI equal to the range in the boxes is passed over, because showing it would change
      // nothing.
      if (roi.second != hi || roi.first != lo) {
        r.window = roi;
        break;
      }
    }
  }
  // With two ROIs and boxes matching neither, counter 0 shows the first ROI and returns 1; the
  // next click shows the second and returns 0, so the round starts again.
  r.counter = counter >= n ? 0 : static_cast<uint16_t>(i);
  return r;
}

std::vector<std::string> DigitalGainItems() {
  std::vector<std::string> items;
  for (int i = 0; i <= 10; ++i) items.push_back("x" + std::to_string(1 << i));
  return items;
}

std::vector<std::string> BLRRateItems() {
  std::vector<std::string> items;
  for (int i = 0; i <= 31; ++i) items.push_back(std::to_string(i));
  return items;
}

std::vector<std::string> GpioFunctionItems(int32_t caps) {
  // An index has meaning only together with the capabilities: "ROI output" is item 1 here, while
  // "ROI 1 output" is item 3 in the full list.
  if (!(caps & CAP_GPIO)) return {"Ext counter input", "ROI output"};
  return {"NOP",
          "Ext counter 1 input",
          "Ext counter 2 input",
          "ROI 1 output",
          "ROI 2 output",
          "ICR output",
          "OCR output",
          "TRP input",
          "TRP output",
          "HV inhibit input",
          "HV ON output",
          "Acq start input",
          "Acq stop input",
          "Acq start/stop input",
          "Acq suspend/resume input",
          "Acq suspended output",
          "Acq status output",
          "Acq start/stop output",
          "Acq start waiting output",
          "MCS channel advance input",
          "MCS channel advance output",
          "MCS ready output",
          "MCS sweep advance input",
          "MCS sweep advance output",
          "Coincidence input",
          "Anticoincidence input",
          "Live time gate output",
          "TLIST sync input",
          "TLIST sync output",
          "Pulse generator 1 output",
          "Pulse generator 2 output",
          "Ext user input 1",
          "Ext user input 2",
          "Ext user output"};
}

AdvancedEnables AdvancedEnablesFor(int32_t caps) {
  AdvancedEnables e{};
  // The masked value converts to true for any nonzero bit, so the position of the capability bit
  // does not matter.
  e.blrRate = caps & CAP_BLR_RATE;
  e.purGuard = caps & CAP_PUR_GUARD;
  e.trpGuard = caps & CAP_TRP_GUARD;
  e.ltTrim = caps & CAP_LT_TRIM;
  e.analogPZ = caps & CAP_ANALOG_PZ;
  e.gpioFull = caps & CAP_GPIO;
  // Full GPIO support enables the group even without the legacy capability bit.
  e.gpioGroup = e.gpioFull || (caps & CAP_LEGACY_GPIO);
  e.hvInhibit = caps & CAP_HV_INHIBIT;
  return e;
}

void ClampForAdvancedDisplay(AnalyserSettings& a, int32_t caps) {
  if (a.ClockFrequency == 0) a.ClockFrequency = kDefaultClock;
  if ((caps & CAP_BLR_RATE) && a.BLRRate > 31) a.BLRRate = 31;
  if ((caps & CAP_PUR_GUARD) && a.PURGuard > kGuardItems - 1) a.PURGuard = kGuardItems - 1;
  if ((caps & CAP_TRP_GUARD) && a.TRPGuard > kGuardItems - 1) a.TRPGuard = kGuardItems - 1;
}
