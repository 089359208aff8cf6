/*
 * Runs the peak search and prepares its results for the dialog. nFindSpectrumPeaks copies the
 * spectrum into a fixed buffer, calls the bound library function and hands back channel positions,
 * which PeakRows turns into list rows. Separately, NuclideMenuCaptions builds menu texts from a
 * nuclide library file, and EnergyOfNuclideCaption takes the energy text back out of one.
 */
#include "modPikora.h"

#include <algorithm>
#include <cmath>

#include "CPrivateINI.h"
#include "CalibPoints.h"
#include "FileNumbers.h"
#include "MsgBox.h"
#include "Vorn_utils.h"
#include "modMathTools.h"

namespace vorn {

using namespace vorn::forms;

PikoraLibrary::PikoraLibrary() : library_(kPikoraFileName) {}
PikoraLibrary::PikoraLibrary(std::filesystem::path folder)
    : library_(kPikoraFileName, std::move(folder)) {}

// Made on the first call and never deleted, so static destruction at exit doesn't unload the
// library.
PikoraLibrary& PikoraLibrary::Program() {
  static PikoraLibrary* library = new PikoraLibrary();  // kept loaded for the process
  return *library;
}

int16_t nFindSpectrumPeaks(std::span<const int32_t> spectrum, int32_t channels, int32_t threshold,
                           int32_t width, std::vector<int32_t>& positions, PikoraLibrary& library) {
  // Cleared first, so a failed search leaves no old positions behind.
  positions.clear();
  if (channels > kPeakSearchMaxChannels) {
    MsgBox("Maximum number of channels is 16384", vbExclamation, "Peak Search Error");
    return -1;
  }
  auto* find = library.FindPeaks1().get();
  if (!find) {
    MsgBox("The peak search cannot run: " + library.FindPeaks1().errorText(), vbCritical,
           "Peak Search Error");
    return -1;
  }
  std::vector<int32_t> counts(kPeakSearchMaxChannels + 1, 0);
  // Takes the smaller of both sizes: 4096 values with channels 8192 copy 4096 and leave zeros
  // behind. A negative channel count copies nothing.
  const size_t used = std::min(spectrum.size(), size_t(std::max(channels, 0)));
  std::copy_n(spectrum.begin(), used, counts.begin());
  std::vector<int32_t> found(kPeakSearchMaxPeaks + 1, 0);
  const int32_t n =
      find(channels - 1, counts.data(), threshold, width, found.data(), kPeakSearchMaxPeaks, 1);
  // The library promises at most maxPeaks; never read past what it may have written.
  const int32_t kept = std::clamp(n, 0, kPeakSearchMaxPeaks);
  positions.assign(found.begin(), found.begin() + kept);
  return int16_t(kept);
}

std::vector<PeakRow> PeakRows(std::span<const int32_t> positions, const CalibrationCoeffs* cal,
                              const NumberLocale& loc) {
  std::vector<PeakRow> rows;
  for (size_t i = 0; i < positions.size(); ++i) {
    const int32_t ch = positions[i];
    // Refinement may move two maxima onto one channel: list that peak once.
    if (std::find(positions.begin(), positions.begin() + i, ch) != positions.begin() + i) continue;
    PeakRow r;
    // Numbered by rows listed, not by i: positions 662, 662, 700 give Peak#0Pos#662 and
    // Peak#1Pos#700.
    r.key = "Peak#" + std::to_string(rows.size()) + "Pos#" + std::to_string(ch);
    r.text = std::to_string(rows.size() + 1);
    r.channel = ch;
    if (cal) r.energy = szFixedNum(float(dEnergyFromChannel(ch, *cal)), 2, false, loc);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::optional<int32_t> PeakSearchSetting(const std::string& text, const NumberLocale& loc) {
  double v = 0;
  // The range is tested before the cast, since converting an out-of-range double to int32_t is
  // undefined.
  if (!bParseLocaleNumber(text, loc, v) || !std::isfinite(v) || v != std::floor(v) ||
      v < double(INT32_MIN) || v > double(INT32_MAX))
    return std::nullopt;
  return int32_t(v);
}

std::vector<std::string> NuclideMenuCaptions(const std::string& libraryFile,
                                             const NumberLocale& loc) {
  std::vector<std::string> captions;
  if (libraryFile.empty()) return captions;
  CPrivateINI ini;
  ini.INIFile(libraryFile);
  const auto sections = ini.GetSections();
  for (size_t i = 1; i < sections.size(); ++i) {
    const std::string& name = sections[i];
    const size_t c1 = name.find(':');
    if (c1 == std::string::npos) break;
    // The type sits between the second and third colon: "Cs137:4711:G" gives "G". Without a third
    // colon the computed length is huge and substr stops at the end of the name.
    const size_t c2 = name.find(':', c1 + 1);
    const double en = dLeadingNumber(ini.GetValue(name, "En", ""));
    std::string caption = name.substr(0, c1) + " (" + szFixedNum(en, 2, true, loc) + ")";
    if (c2 != std::string::npos)
      caption += " " + name.substr(c2 + 1, name.find(':', c2 + 1) - (c2 + 1));
    captions.push_back(std::move(caption));
  }
  return captions;
}

// Without "(" the result is nullopt; without ")" the rest of the text is returned. "Cs137 (661.66)
// G" gives "661.66".
std::optional<std::string> EnergyOfNuclideCaption(const std::string& caption) {
  const size_t open = caption.find('(');
  if (open == std::string::npos) return std::nullopt;
  const size_t close = caption.find(')', open + 1);
  return caption.substr(open + 1,
                        close == std::string::npos ? std::string::npos : close - open - 1);
}

}  // namespace vorn
