/*
 * Builds the whole ROI file as one string in memory and then hands it to the file layer in a
 * single call. Each ROI becomes a numbered section of key=value lines, with texts flattened to one
 * line and energies shortened.
 */
#include "RoiFile.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "fileio/FileIO.h"

namespace {

constexpr const char* kHeader[] = {
    "'''**********************************", "'''******   Vorn ROI file   *********",
    "'''**********************************", "'''Note: Use . as decimal separator**",
    "'''**********************************"};

// A line break inside an id would end its value early and let the rest be read as another key or
// section.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

void Put(std::string& out, const std::string& key, const std::string& value) {
  out += key;
  out += '=';
  out += value;
  out += "\r\n";
}

}  // namespace

std::string szRoiFileEnergy(float keV) {
  const double v = static_cast<double>(keV);
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  if (res.ec != std::errc()) return "0";
  // Stops at the point, so zeros of the whole part survive: 100 goes "100.00", "100.", "100", and
  // 0.5 goes "0.50", "0.5", ".5".
  std::string s(buf, res.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  const bool negative = !s.empty() && s[0] == '-';
  std::string digits = negative ? s.substr(1) : s;
  if (digits.empty() || digits == "0") return "0";  // also "-0" of a tiny negative value
  if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
  return negative ? "-" + digits : digits;
}

std::string RoiFileText(const std::vector<std::shared_ptr<clsROI>>& rois) {
  std::string out;
  for (const char* line : kHeader) {
    out += line;
    out += "\r\n";
  }
  int i = 0;
  for (const auto& r : rois) {
    if (!r) continue;
    // Counted after the null test, so section numbers run without gaps; RoiNoInCol repeats the
    // same number.
    ++i;
    out += "[ROI" + std::to_string(i) + "]\r\n";
    Put(out, "RoiID", OneLine(r->vntID()));
    Put(out, "RoiNoInPlot", std::to_string(r->nROIinPlot()));
    Put(out, "RoiNoInCol", std::to_string(i));
    Put(out, "RoiColor", std::to_string(r->lROIColor()));
    Put(out, "RoiLeftCh", std::to_string(r->lROILCh()));
    Put(out, "RoiRightCh", std::to_string(r->lROIRCh()));
    Put(out, "RoiLEn", szRoiFileEnergy(r->sROILEn()));
    Put(out, "RoiREn", szRoiFileEnergy(r->sROIREn()));
    Put(out, "RoiIdNuc", OneLine(r->szIdNuc()));
  }
  return out;
}

bool bSaveRoiFile(const std::string& path, const std::vector<std::shared_ptr<clsROI>>& rois,
                  std::string& error) {
  int err = 0;
  if (fileio::replaceFile(path, RoiFileText(rois), &err)) return true;
  // Set only on failure; after a successful save the caller's error text is unchanged.
  error = std::generic_category().message(err);
  return false;
}
