/*
 * Builds the measurement report as one HTML text in memory and then writes it to a file.
 * WriteReport calls ReportPage, which emits the head with the style sheet, the device section and
 * then the sections that the report preferences switch on. All of them append through Page to the
 * same string, so the order of the calls is the order on the page. The values come from the shared
 * globals as they are at that moment, and fractional numbers are formatted with the locale from
 * the options. Building the page can also change the globals, because a clock frequency of zero is
 * replaced there.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "ReportFormat.h"
#include "Vorn_utils.h"
#include "fileio/FileIO.h"
#include "modMathTools.h"
#include "modPref.h"

namespace {

constexpr int kRow = 6, kCell = 8;           // indents inside the tables
constexpr int kDataRow = 8, kDataCell = 10;  // inside the spectral data table

// Appends to a string it does not own, so that string must outlive it. It holds nothing but the
// reference, and text goes in exactly as given: whoever passes free text has to escape it first.
class Page {
 public:
  explicit Page(std::string& out) : out_(out) {}
  // Ends lines with CR LF on every platform; the indent is in spaces and must not be negative.
  void line(std::string_view s, int indent = 0) {
    out_.append(static_cast<size_t>(indent), ' ');
    out_.append(s);
    out_.append("\r\n");
  }
  // A label cell and its value: "<tr>", label, "<td>value</td>", "</tr>".
  void row(std::string_view label, std::string_view value) {
    line("<tr>", kRow);
    line(label, kCell);
    line(cell(value), kCell);
    line("</tr>", kRow);
  }
  static std::string cell(std::string_view value) { return "<td>" + std::string(value) + "</td>"; }

 private:
  std::string& out_;
};

// The colour goes into the style sheet unescaped, so only a text that IsStyleColor accepts is
// used. The fallback works value by value: one rejected colour leaves the others as configured.
std::string checkedColor(const std::string& v, const std::string& builtIn) {
  return IsStyleColor(v) ? v : builtIn;
}

// The preset text and value row from PresetFlags f; `mode` is the acquisition mode text,
// which stays in place for flags that name no preset the page knows.
void presetRows(Page& p, const AnalyserSettings& s, const std::string& mode,
                const NumberLocale& loc) {
  // The whole values 6 and 7 are tested before the single bits, so they get the combined text
  // whatever those bits mean alone. The test f <= 1 also catches negative flags. The second chain
  // below repeats the same order, which keeps the value row in step with the mode text; a change
  // to one chain has to be made in both.
  const int32_t f = s.PresetFlags;
  std::string text = mode;
  if (f == 6 || f == 7)
    text = "Time or Counts";
  else if (f <= 1)
    text = "Acquire Forever";
  else if (f & PF_TIME_PRESET)
    text = (f & PF_LIVE_TIME) ? "Live Time" : "Real Time";
  else if (f & PF_COUNTS_PRESET)
    text = "On counts between channels " + std::to_string(s.CountsLowerChannel) + " and " +
           std::to_string(s.CountsUpperChannel);

  // With flags of exactly 3 and no preset time both preset rows are left out, and the table goes
  // on with the elapsed live time.
  if (s.PresetTime == 0.0f && f == 3) return;
  p.row("<td>Preset mode:</td>", text);
  if (f == 6 || f == 7) {
    p.row(
        "<td>Preset value (sec or counts):</td>",
        ReportFloat(s.PresetTime, loc) + " sec or " + std::to_string(s.PresetCounts) + " counts ");
  } else if (f <= 1) {
    p.row("<td>Preset value :</td>", "none");
  } else if (f & PF_TIME_PRESET) {
    p.row("<td>Preset value (sec):</td>", ReportFloat(s.PresetTime, loc));
  } else if (f & PF_COUNTS_PRESET) {
    p.row("<td>Preset value (cnts):</td>", std::to_string(s.PresetCounts));
  } else {
    // Flags that fit no known preset get an empty row in place of a value, under a mode row that
    // shows PHA or MCS.
    p.line("<tr>", kRow);
    p.line("</tr>", kRow);
  }
}

// Written for every report, with no preference to switch it off. The identity texts are free text,
// so each is escaped before it enters a cell.
void deviceSection(Page& p, const Globals& g) {
  p.line("<h2>Vorn Device Identifiers</h2>");
  p.line("<table class=\"CommonTab\">");
  p.line("<tr><td width=\"40%\">Serial Number:</td>", kRow);
  p.line("<td>" + HtmlEscape(g.gSpectrumDeviceSerial) + "</td></tr>", kRow);
  p.line("<tr><td>Firmware Version:</td>", kRow);
  p.line("<td>" + HtmlEscape(g.gFirmwareVersion) + "</td></tr>", kRow);
  p.line("<tr><td>Firmware release date:</td>", kRow);
  p.line("<td>" + HtmlEscape(g.gFirmwareDate) + "</td></tr>", kRow);
  p.line("<tr><td>Production date:</td>", kRow);
  p.line("<td>" + HtmlEscape(g.gProductionDate) + "</td></tr>", kRow);
  p.line("</table>");
  p.line("<br />");
}

void hardwareSection(Page& p, const Globals& g, float tick, const NumberLocale& loc) {
  const AnalyserSettings& s = g.gAnalyserSettings;
  // Converts a time in clock ticks to microseconds, where tick is the length of one tick: at 25
  // MHz that is 0.04, so 50 ticks are shown as 2 with two decimals.
  const auto us = [&](int32_t ticks) {
    return ReportFixed(static_cast<double>(tick * static_cast<float>(ticks)), 2, loc);
  };
  // A never-connected analyser has no fine gain range: the gain is then 1.
  const double fine =
      s.FineGainMax != 0 ? static_cast<double>(s.FineGain) / s.FineGainMax + 1.0 : 1.0;
  p.line("<h2>MCA Settings</h2>");
  p.line("");
  p.line("<table class=\"Settings\">");
  p.row("<td width=\"30%\">Input polarity:</td>", s.Polarity == 0 ? "Negative" : "Positive");
  p.row("<td>Number of channels:</td>", std::to_string(g.gChannels));
  // Coarse and digital gain are stored as exponents of two: 3 is shown as 8, and -1 as one half.
  p.row("<td>Coarse gain:</td>", ReportDouble(std::pow(2.0, s.CoarseGain), loc));
  // The setting is a share of its range added to 1, so half of FineGainMax is shown as 1.5 and the
  // full range as 2, with three decimals.
  p.row("<td>Fine gain:</td>", ReportFixed(fine, 3, loc));
  p.row("<td>Digital gain:</td>", ReportDouble(std::pow(2.0, s.DigitalGain), loc));
  p.row("<td>LLD (chn):</td>", std::to_string(s.LLD));
  p.row("<td>ULD (chn):</td>", std::to_string(s.ULD));
  p.row("<td>Threshold:</td>", std::to_string(s.Threshold));
  p.row("<td>Rise time (&mu;sec):</td>", us(s.RiseTime));
  p.row("<td>Flat top (&mu;sec):</td>", us(s.FlatTop));
  p.row("<td>Pole/Zero (&mu;sec):</td>", us(s.PoleZero));
  p.row("<td>Base line restorer (BLR):</td>", s.BLREnable == 0 ? "Disabled" : "Enabled");
  p.row("<td>Pileup rejector (PUR):</td>", s.PUREnable == 0 ? "Disabled" : "Enabled");
  // Only bit 0 says the supply is on; ramping and inhibited are other bits.
  p.line("<tr><b>", kRow);
  p.line("<td>High Voltage (Volts):</td>", kCell);
  p.line(Page::cell(ReportFixed(s.HighVoltage, 1, loc) + ((s.HVOn & HV_ON) ? " (ON)" : " (OFF)")),
         kCell);
  p.line("</b></tr>", kRow);
  p.line("</table>");
  p.line("<br />");
}

void acquisitionSection(Page& p, const Globals& g, const ReportOptions& o) {
  const AnalyserSettings& s = g.gAnalyserSettings;
  const NumberLocale& loc = o.locale;
  // Date and time come from the same start moment. A formatter the caller left unset is replaced
  // by the default one, separately for each of the two.
  const std::string date = o.longDate ? o.longDate(g.gMeasStart) : DefaultLongDate(g.gMeasStart);
  const std::string time = o.longTime ? o.longTime(g.gMeasStart) : DefaultLongTime(g.gMeasStart);
  const std::string mode = s.AcqMode == 0 ? "PHA" : "MCS";
  p.line("<h2>Data acquisition</h2>");
  p.line("");
  p.line("<table class=\"Settings\">");
  p.row("<td width=\"30%\">Spectrum ID: </td>", HtmlEscape(g.gSpectrumID));
  p.row("<td width=\"30%\">Acquisition date: </td>",
        HtmlEscape(date) + "&nbsp;" + HtmlEscape(time));
  p.row("<td width=\"30%\">MCA acquisition mode: </td>", mode);
  presetRows(p, s, mode, loc);
  p.row("<td>Elapsed live time (sec):</td>", ReportFloat(g.gLiveTime, loc));
  p.row("<td>Elapsed real time (sec):</td>", ReportFloat(g.gRealTime, loc));
  // Dead time is the share of real time that was not live: 90 s live in 100 s real gives 10
  // percent. Before any real time has passed it is shown as zero, which avoids a division by zero.
  const std::string dead = g.gRealTime > 0
                               ? ReportFixed((1.0f - g.gLiveTime / g.gRealTime) * 100.0f, 2, loc)
                               : ReportFixed(0, 2, loc);
  p.row("<td>Dead time:</td>", dead + "%");
  p.row("<td>Throughput (cps):</td>",
        ReportFixed(sTotalCountRate(g.gSpectrum, g.gChannels, g.gLiveTime), 1, loc));
  p.line("</table>");
  p.line("<br />");
}

// The coefficients are printed whether or not the spectrum is calibrated; the first table tells
// the reader if they are default values.
void calibrationSection(Page& p, const Globals& g, const NumberLocale& loc) {
  const CalibrationCoeffs& c = g.gCalibration;
  p.line("<h2>Calibration</h2>");
  p.line("");
  p.line("<table class=\"Settings\">");
  p.row("<td width=\"30%\">Energy calibration:</td>",
        c.bCalibrated ? "Calibrated" : "Not calibrated (using default values)");
  p.line("</table>");
  p.line("<br />");
  p.line("<table class=\"TableRes\">");
  p.line("<tr>", kRow);
  p.line("<th>Offset<br />(keV)</th>", kCell);
  p.line("<th>Slope<br />(keV/chn)</th>", kCell);
  p.line("<th>Quadratic term<br />(keV/chn<sup>2</sup>)</th>", kCell);
  p.line("</tr>", kRow);
  p.line("<tr>", kRow);
  // The order has to match the headings above: a0 is the offset, a1 the slope, a2 the quadratic
  // term.
  for (double a : {c.a0, c.a1, c.a2}) p.line(Page::cell(szFormatNum(a, loc)), kCell);
  p.line("</tr>", kRow);
  p.line("</table>");
  p.line("<br />");
}

void roiSection(Page& p, const Globals& g, const NumberLocale& loc) {
  p.line("<h2>ROI Analysis</h2>");
  p.line("");
  p.line("<font size=\"-2\">ROI analysis results table</font>", kRow);
  p.line("<table class=\"TableRes\">");
  p.line("<tr>", kRow);
  // These twelve headings and the twelve values of each row below are matched by position alone,
  // so a column has to be added, moved or removed in both lists.
  for (const char* h :
       {"<th>No</th>", "<th>Boundaries<br />(chn)</th>", "<th>Centroid<br />(chn)</th>",
        "<th>Centroid<br />(keV)</th>", "<th>Integral<br />(cnts)</th>",
        "<th>Continuum<br />(cnts)</th>", "<th>Net area<br />(cnts)</th>",
        "<th>Est. net intensity<br />(cnts)</th>", "<th>Max. intensity<br />(cnts)</th>",
        "<th>FWHM<br />(chn)</th>", "<th>FWHM<br />(keV)</th>", "<th>FWHM<br />(%)</th>"})
    p.line(h, kCell);
  p.line("</tr>", kRow);
  int n = 0;
  for (const auto& r : g.gROIs) {
    // Counted before the empty slots are skipped, so the number shown is the slot's position in
    // the list: with the second of three slots empty, the rows are numbered 1 and 3.
    ++n;
    if (!r) continue;
    p.line("<tr>", kRow);
    for (const std::string& v :
         {std::to_string(n), std::to_string(r->lROILCh()) + " - " + std::to_string(r->lROIRCh()),
          ReportFixed(r->sCentCh(), 2, loc), ReportFixed(r->sCentEn(), 2, loc),
          szFormatNum(r->lInt(), loc), szFormatNum(r->lBkgIntVal(), loc),
          szFormatNum(r->lNET(), loc), szFormatNum(r->sCentInt(), loc), szFormatNum(r->lMax(), loc),
          ReportFixed(r->sFWHMch(), 2, loc), ReportFixed(r->sFWHMen(), 2, loc),
          ReportFixed(r->sFWHMp(), 2, loc)})
      p.line(Page::cell(v), kCell);
    p.line("</tr>", kRow);
  }
  p.line("</table>");
  p.line("<br />");
}

void spectrumSection(Page& p, const Globals& g, const NumberLocale& loc) {
  p.line("<h2>Spectral data</h2>");
  p.line("");
  p.line("<font size=\"-2\">Spectrum contents</font>", kRow);
  p.line("<table class=\"TableRes\">");
  p.line("<tr>", kDataRow);
  p.line("<th>Channel No</th>", kDataCell);
  p.line("<th>Energy<br />(keV)</th>", kDataCell);
  p.line("<th>Intensity<br />(counts)</th>", kDataCell);
  p.line("</tr>", kDataRow);
  // Never past the counts there are, whatever gChannels says.
  const int32_t n = std::clamp<int64_t>(g.gChannels, 0, static_cast<int64_t>(g.gSpectrum.size()));
  // Writes one row for each channel, starting at 0. Rows of even channels carry the class that the
  // style sheet colours, which gives the table its stripes.
  for (int32_t c = 0; c < n; ++c) {
    p.line(c % 2 == 0 ? "<tr class=\"even\">" : "<tr>", kDataRow);
    p.line(Page::cell(std::to_string(c)), kDataCell);
    // The energy is worked out from the channel with the current calibration for each row; it is
    // not stored with the spectrum.
    p.line(Page::cell(ReportFixed(dEnergyFromChannel(c, g.gCalibration), 2, loc)), kDataCell);
    p.line(Page::cell(std::to_string(g.gSpectrum[static_cast<size_t>(c)])), kDataCell);
    p.line("</tr>", kDataRow);
  }
  p.line("</table>");
  p.line("<br />");
}

}  // namespace

// Does nothing without a target string. The built-in style is loaded first, so that every
// configured colour or font that fails its check has a value to fall back on.
void WriteStyleSheet(std::string* f, const ReportStyle& style) {
  if (!f) return;
  ReportStyle builtIn;
  SetDefaultReportStyle(builtIn);
  const std::string titleColor = checkedColor(style.TitleColor, builtIn.TitleColor);
  const std::string titleFont =
      IsStyleFontName(style.TitleFont) ? style.TitleFont : builtIn.TitleFont;
  const std::string headerBack = checkedColor(style.HeaderBack, builtIn.HeaderBack);
  const std::string headerFore = checkedColor(style.HeaderFore, builtIn.HeaderFore);
  const std::string rowBack = checkedColor(style.RowBack, builtIn.RowBack);
  const std::string rowFore = checkedColor(style.RowFore, builtIn.RowFore);

  Page p(*f);
  // The selector text already ends in its opening brace and the helper adds the closing one.
  // Properties are written as given, each with its own semicolon.
  const auto block = [&p](std::string_view selector, std::initializer_list<std::string> props) {
    p.line(selector);
    for (const auto& prop : props) p.line(prop, 2);
    p.line("}");
  };
  p.line("<style type=\"text/css\">");
  // The rules sit inside an HTML comment so that a browser without style sheet support does not
  // show them as text. The closing mark has to stay directly before the end of the style element.
  p.line("<!--");
  block("body {", {"color: #000;", "padding: 0;", "margin-left: 1em;", "margin-right: 1em;",
                   "font: 8pt, Tahoma;", "font-weight: normal;"});
  block("img {", {"border: 0;"});
  block("h1 {", {"background: #2020FF;", "color: white;", "width: 100%;", "font: 18pt, Tahoma;",
                 "font-weight: bold;"});
  block("h2 {", {"color: " + titleColor + ";", "text-align: left;",
                 "font-family: " + titleFont + ";", "margin-left: 0em;", "padding: 0 .5em;",
                 "width: 100%;", "border-bottom: 1px solid black;", "font: 12pt; "});
  block("table.CommonTab {",
        {"font: 9pt, Tahoma;", "font-weight: normal;", "border-collapse: collapse;",
         "background: #FFFFFF;", "text-align: left;", "valign: center;", "padding: 10;",
         "width: 100%;"});
  block("table.Settings {",
        {"font: 8pt, Tahoma;", "font-weight: normal;", "border-collapse: collapse;",
         "background: #FFFFFF;", "text-align: left;", "valign: center;", "padding: 10;",
         "width: 100%;"});
  block("table.Settings th {", {"font: 8pt, Tahoma;", "font-weight: normal;", "text-align: left;",
                                "valign: center;", "background: #000080;", "color: #FFFFFF;"});
  block("table.Settings tr.even {",
        {"font: 8pt, Tahoma;", "font-weight: normal;", "background: #CCE9EE;"});
  block("table.TableRes{", {"font: 8pt, tahoma;", "border-collapse: collapse;",
                            "background: #FFFFFF;", "color: #000000;", "text-align: center;",
                            "valign: center;", "padding: 10;", "width: 100%;"});
  // The borders use the header's background colour, so they follow a configured header colour by
  // themselves.
  block("table.TableRes th{",
        {"font: 8pt, tahoma;", "text-align: center;", "background: " + headerBack + ";",
         "color: " + headerFore + ";", "text-align: center;", "vertical-align: top;",
         "border-top: 1px solid " + headerBack + ";",
         "border-bottom: 1px solid " + headerBack + ";"});
  // The configured row colours reach only rows marked as even, which the spectral data table does.
  // Other rows, including those of the ROI table, keep the black on white set for the table above.
  block("table.TableRes tr.even{",
        {"font: 8pt, tahoma;", "background: " + rowBack + ";", "color: " + rowFore + ";"});
  p.line("-->");
  p.line("</style>");
}

// Returns the whole page as text and touches no file.
std::string ReportPage(Globals& g, const ReportOptions& options) {
  const NumberLocale& loc = options.locale;
  AnalyserSettings& s = g.gAnalyserSettings;
  // A clock of zero would make the tick length below infinite. The replacement is written into the
  // shared settings, so it stays there after the report; this is why the globals are not passed as
  // const.
  if (s.ClockFrequency == 0) s.ClockFrequency = 25000000;
  const float tick = 1000000.0f / static_cast<float>(s.ClockFrequency);
  const ReportPrefs& rep = g.gPrefs.Report;

  std::string out;
  Page p(out);
  p.line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">");
  p.line("<html>");
  p.line("<head>");
  p.line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  p.line("<title>Varnel</title>");
  // This puts a second Page on the same string. That works because neither keeps a position of its
  // own: the next line simply follows the style sheet.
  WriteStyleSheet(&out, rep.Style);
  p.line("</head>");
  p.line("");
  p.line("<body>");
  p.line("<center><h1>Vorn Report</h1></center>");
  p.line("<br />");
  deviceSection(p, g);
  if (rep.HardwareSect) hardwareSection(p, g, tick, loc);
  if (rep.DataAcqSect) acquisitionSection(p, g, options);
  if (rep.CalibrationSect) calibrationSection(p, g, loc);
  // An empty ROI list drops the section even when it is wanted. A list that holds only empty slots
  // still produces the headings, with no rows under them.
  if (!g.gROIs.empty() && rep.ROISect) roiSection(p, g, loc);
  if (rep.SpctSect) spectrumSection(p, g, loc);
  if (rep.PlotSect) {
    // The page break makes the picture start on a new sheet when the report is printed.
    p.line("<h2 style=\"page-break-before: always\">Spectrum</h2>");
    p.line(std::string("<img src=\"") + kReportPicture + "\" alt=\"Spectrum\" width=\"100%\" />");
    p.line("<br />");
  }
  p.line("</body>");
  p.line("</html>");
  return out;
}

// The page is complete in memory before the file is touched. An empty folder leaves the bare page
// name, which the system resolves against the current directory.
bool WriteReport(Globals& g, const std::string& folder, const ReportOptions& options,
                 std::string* error) {
  const std::string page = ReportPage(g, options);
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kReportPage;
  int err = 0;
  if (fileio::replaceFile(path, page, &err)) return true;
  // The caller may pass no error string and rely on the result alone. The number set by
  // replaceFile is turned into the system's text for it.
  if (error) *error = "Cannot write " + path + ": " + std::strerror(err);
  return false;
}
