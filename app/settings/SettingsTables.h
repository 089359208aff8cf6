#pragma once
// What the settings dialogs show for an analyser, as data: the lists and ranges each model
// code gets, the texts of the tick lists, which optional controls its capabilities enable,
// the clamps a display makes, and the record changes of the preset controls. The dialogs
// only copy these into their widgets, so every rule here is tested without widgets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AnalyserSettings.h"
#include "NumberLocale.h"

// ---- the settings dialog -----------------------------------------------------------------

// Lists and ranges by model code.
struct ModelTables {
  std::vector<std::string> channelItems;  // "256" ... "4096" (or "16384")
  std::vector<std::string> coarseItems;   // "x1" ... "x8" (or "x128")
  int32_t levelMax = 4095;                // LLD, ULD and counts-window spinners
  int32_t tickItems = 512;                // rise time, flat top, pole/zero list length
};
ModelTables SettingsTablesFor(const std::string& modelCode);

// The SCA window spinners' range, the same for every model.
constexpr int32_t kSCAMax = 4095;
constexpr int32_t kThresholdMax = 255;
constexpr int32_t kDefaultClock = 25000000;

// The microseconds per clock tick as the lists use it (a float32); a clock of 0 counts as
// the default.
float TickMicroseconds(int32_t clockFrequency);
// Item i of a tick list: i × s as a float32, "0.00" with the user's separator, " µs".
std::string TickText(int32_t i, float s, const NumberLocale& loc = NumberLocale::user());
std::vector<std::string> TickItems(int32_t count, float s,
                                   const NumberLocale& loc = NumberLocale::user());

// The channel-list item of a channel count, none when the count is not 256 × 2^i or the
// list has no such item.
std::optional<int> ChannelItem(int32_t channels, int itemCount);
// 256 × 2^i.
int32_t ChannelsOfItem(int item);
// The list item that shows a record value, none for a value without an item (negative or
// beyond the list): such a value is left in the record and the list shows no selection.
std::optional<int> ListItem(int32_t value, int itemCount);

// The fine-gain label: FineGain ÷ FineGainMax + 1, "0.000".
std::string FineGainText(int32_t fineGain, int32_t fineGainMax,
                         const NumberLocale& loc = NumberLocale::user());
// The slider's tick spacing: (FineGainMax + 1) ÷ 16, at least 1.
int32_t FineGainTickSpacing(int32_t fineGainMax);

// The high-voltage spinner's maximum: the limit rounded down, so no step goes past it (0
// when not a number or negative).
int32_t HVSpinMax(float hvMax);
// True when this high voltage may be sent: a number from 0 up to the limit.
bool HVWithinLimit(float highVoltage, float hvMax);

// The record changes a settings display makes (steps 5, 11 and 13 of filling it): a clock
// of 0 becomes the default, the fine gain at most FineGainMax, rise time, flat top and
// pole/zero at most the last tick item. Nothing else is touched.
void ClampForSettingsDisplay(AnalyserSettings& a, const ModelTables& t);

// "&Advanced..." is available when any of these capabilities is present.
bool HasAdvancedCaps(int32_t caps);

// ---- number texts -------------------------------------------------------------------------

// A box's text as a float32: the user's number format when the text is one (groups of three
// only, so "800.5" under a "," decimal is not a grouped 8005), else the leading plain
// number ("." as the point, 0 for none).
float sParseSingle(std::string_view text, const NumberLocale& loc = NumberLocale::user());
// sParseSingle rounded, halves to even, saturated to the 32-bit range.
int32_t lParseRounded(std::string_view text, const NumberLocale& loc = NumberLocale::user());
// The leading plain number rounded (the counts boxes), saturated.
int32_t lLeadingRounded(std::string_view text);

// ---- preset controls ----------------------------------------------------------------------

// "Time" checked or unchecked, with "LT" chosen or not.
int32_t PresetFlagsAfterTimeCheck(int32_t flags, bool checked, bool liveTimeChosen);
// "LT" or "RT" chosen in the time-base list.
int32_t PresetFlagsAfterTimeBase(int32_t flags, bool liveTime);
int32_t PresetFlagsAfterCountsCheck(int32_t flags, bool checked);
int32_t PresetFlagsAfterExternalControl(int32_t flags, bool checked);

// ---- "Use ROI" -------------------------------------------------------------------------------

struct UseRoiResult {
  uint16_t counter = 0;                               // the counter after the click
  std::optional<std::pair<int32_t, int32_t>> window;  // the ROI to show, when one differs
};
// One click: lo/hi from the boxes' trimmed texts (empty: 1 and gChannels; other text: its
// leading plain number, rounded, as the boxes' own change handling reads it), rois = first and last
// channel of the main plot's ROIs in order.
UseRoiResult UseRoiStep(uint16_t counter, std::string_view loText, std::string_view hiText,
                        int32_t channels, const std::vector<std::pair<int32_t, int32_t>>& rois);

// ---- the advanced dialog ------------------------------------------------------------------

std::vector<std::string> DigitalGainItems();  // "x1" ... "x1024"
std::vector<std::string> BLRRateItems();      // "0" ... "31"
constexpr int32_t kGuardItems = 4096;
constexpr int32_t kAnalogPZMax = 16383;
constexpr int32_t kLTTrimMax = 1000;
// The 34 function names with CAP_GPIO, else the two legacy ones.
std::vector<std::string> GpioFunctionItems(int32_t caps);

// Which advanced controls an analyser's capabilities enable.
struct AdvancedEnables {
  bool blrRate, purGuard, trpGuard, ltTrim, analogPZ;
  bool gpioGroup;  // the "GPIO" group, GPIO 1's label and list
  bool gpioFull;   // GPIO 1 polarity, GPIO 2, external acquisition control
  bool hvInhibit;
};
AdvancedEnables AdvancedEnablesFor(int32_t caps);

// The advanced display's clamps: a clock of 0 becomes the default; with its capability,
// BLRRate at most 31 and each guard at most 4095.
void ClampForAdvancedDisplay(AnalyserSettings& a, int32_t caps);
