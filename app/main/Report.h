#pragma once
// The HTML report of the shown spectrum, print.html: device identifiers, then the
// sections gPrefs.Report asks for (MCA settings, data acquisition, calibration, ROI
// table, spectral data, picture), in the colours of the chosen report style. Written in
// UTF-8 with CR LF line ends; every outside text is escaped. No widget here.
#include <functional>
#include <string>

#include "Globals.h"
#include "NumberLocale.h"

struct ReportOptions {
  NumberLocale locale = NumberLocale::user();
  // The measurement start in the user's long date and long time forms; empty functions
  // give DefaultLongDate / DefaultLongTime.
  std::function<std::string(const SpectrumDateTime&)> longDate, longTime;
};

// The picture's and the page's file names, beside each other in the written folder.
inline constexpr const char* kReportPage = "print.html";
inline constexpr const char* kReportPicture = "spect.png";

// The style sheet of the page in `style`'s colours and title font, appended to *f;
// nothing when f is null. A colour or font name that fails its check is replaced by the
// built-in style's value.
void WriteStyleSheet(std::string* f, const ReportStyle& style);

// The whole page. A ClockFrequency of 0 is set to 25000000 in g first (as the page uses).
std::string ReportPage(Globals& g, const ReportOptions& options = {});

// Writes ReportPage into folder/print.html through a temporary file renamed into place,
// so a failed write leaves the previous file as it was. False with a reason in *error.
bool WriteReport(Globals& g, const std::string& folder, const ReportOptions& options,
                 std::string* error);
