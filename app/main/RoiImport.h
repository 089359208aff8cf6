#pragma once
// ROIs that come into the ROI set from outside the plots: typed in the manual entry,
// read from a ROI file ("Save to file..." writes them, RoiFile.h), or made from the lines
// of a nuclide library (RoiFromLib.h). What the dialogs show and check, without widgets.
//
// A ROI never reaches past the spectrum: the manual entry refuses such boundaries, and a
// ROI from a file or a library is fitted to channels 0 .. gChannels-1 when it is added
// (clipped when it overlaps them, refused when it lies wholly outside).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CalibrationCoeffs.h"
#include "NumberLocale.h"
#include "clsROI.h"

// ---- the manual entry ----------------------------------------------------------------------

// The outcome of the manual entry's checks: either the two channels, or the message to
// show and the box that gets the focus.
struct ManualRoiCheck {
  enum class Focus { None, Left, Right };
  bool ok = false;
  int32_t left = 0, right = 0;  // ok: the channels, rounded halves to even
  std::string message;          // not ok: the text, its style and its title
  int style = 0;
  std::string title;
  Focus focus = Focus::None;
};

// The checks of "Add" in their order: a blank left or right text; L > R; a negative L;
// R, then L, past the last channel (gChannels - 1) once rounded. L and R are the leading
// plain numbers of the texts ("." as decimal point, 0 when a text does not start with one).
ManualRoiCheck CheckManualRoi(std::string_view leftText, std::string_view rightText,
                              int32_t channels);

// The edit dialog's channels: the texts as 16-bit numbers in the user's format (0 when
// empty or not a number; a number beyond 16 bits counts as past the end, or as negative).
// A left channel above the right one is accepted; a negative one, then one past the last
// channel (right first), is refused as in the manual entry, with the title "Edit ROI".
ManualRoiCheck CheckEditedRoi(std::string_view leftText, std::string_view rightText,
                              int32_t channels, const NumberLocale& loc = NumberLocale::user());

// ---- fitting a ROI to the spectrum ------------------------------------------------------

enum class RoiFit { Inside, Clipped, Outside };

// Where lROILCh..lROIRCh lies against channels 0 .. channels-1. Outside when no channel of
// it is in the spectrum (R < 0 or L past the end); Clipped when it overlaps the spectrum
// and a boundary lies beyond it. A left channel above the right one is kept as it stands.
RoiFit RoiFitOf(const clsROI& roi, int32_t channels);

// The ROI to add for a dialog's ROI: always a new copy, so adding the same ROI twice gives
// two ROIs that never share their record; a boundary beyond the spectrum is moved to its
// edge, with its energy taken from `cal` there. nullptr when the ROI lies wholly outside.
std::shared_ptr<clsROI> RoiForSpectrum(const clsROI& source, int32_t channels,
                                       const CalibrationCoeffs& cal);

// The information text for ROIs left out because they lie outside the spectrum ("1 ROI
// lies ..." / "3 ROIs lie ...").
std::string szRoisOutsideText(int32_t count);

// ---- the ROI file ------------------------------------------------------------------------

// What a ROI file gave: one ROI per section, in file order, with RoiID, RoiLeftCh,
// RoiRightCh, RoiLEn, RoiREn and RoiColor (defaults: empty, 1, 1, 2.5, 20.5, 255); every
// other field of the record keeps its initial value.
struct RoiFileContents {
  bool found = false;        // false: there is no such file; nothing was read
  bool hasSections = false;  // false: the file has no section at all
  std::vector<std::shared_ptr<clsROI>> rois;
  // A failure on the way (an unreadable file, more ROIs than a 16-bit count holds): the
  // system's description; `rois` holds what was read before it.
  std::string error;
};

RoiFileContents ReadRoiFile(const std::string& path);

// One row of the import list: key = vntID ":" the running count n (1-based); text =
// vntID; columns = first and last channel, first and last energy in general number text
// with the locale's decimal separator.
struct RoiListRow {
  std::string key, text;
  std::array<std::string, 4> columns;
};

RoiListRow RoiFileRow(const clsROI& roi, int32_t n, const NumberLocale& loc);

// ---- INI files read whole ------------------------------------------------------------------

// An INI file read once, with the INI store's rules (names trimmed, ASCII case ignored,
// the first section and the first key of a name win), for readers that walk all its
// sections: the store would read and search the whole file again for every key.
class RoiImportIni {
 public:
  // False with the system's description when the file exists but cannot be read;
  // `missing` tells a file that is not there (then nothing is read, no error).
  bool Read(const std::string& path, bool& missing, std::string& error);

  // Section names in file order, each name once (its first spelling).
  const std::vector<std::string>& Sections() const { return names_; }
  // The key's trimmed value in the n-th section, `def` when it has no such key.
  std::string GetValue(size_t section, std::string_view key, const std::string& def) const;
  // The value's leading whole number (saturated to 32 bits, 0 when none); `def` when the
  // key is missing or its value empty.
  int32_t GetLongValue(size_t section, std::string_view key, int32_t def) const;

 private:
  struct Entry {
    std::string key, value;
  };
  std::vector<std::string> names_;
  std::vector<std::vector<Entry>> entries_;
};
