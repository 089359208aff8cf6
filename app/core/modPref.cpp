/*
 * Keeps the user's preferences and the window position in one INI file, and reads report styles
 * from a second one in the program folder. Loading gives each field its stored value or a default,
 * then looks up the chosen report style by name and copies it into the preferences. Saving passes
 * every value through one helper that remembers whether a write failed. Preferences and window
 * position use separate sections, so each pair of load and save functions works without the other.
 */
#include "modPref.h"

#include <fcntl.h>
#include <unistd.h>

#include "CPrivateINI.h"
#include "Rounding.h"
#include "RuntimeError.h"
#include "fileio/AsciiText.h"
#include "mTools.h"

namespace {

const char* const kStylesTitle = "Error opening Report Styles";

std::string folderWithSlash(std::string folder) {
  folder = std::string(ascii::trim(folder, " "));
  // No folder: the current one (never the root folder).
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool readBool(const CPrivateINI& ini, const char* section, const char* key, bool def) {
  // Flags are stored as -1 and 0, matching Writer::flag, but any nonzero number reads as true.
  return ini.GetLongValue(section, key, def ? -1 : 0) != 0;
}

// Collects the outcome of a run of writes: the store itself ignores failures.
class Writer {
 public:
  // The file name must be set before the first write, so it is done in the constructor.
  explicit Writer(const std::string& file) { ini_.INIFile(file); }
  void text(const char* section, const char* key, const std::string& v) {
    ini_.PutValue(section, key, v);
    // The status belongs to the latest write and has to be read right after it. Once ok_ is false
    // it stays false, yet later writes are still attempted.
    ok_ = ok_ && ini_.lastWriteStatus() == profile::Status::Ok;
  }
  void number(const char* section, const char* key, int32_t v) {
    ini_.PutLongValue(section, key, v);
    ok_ = ok_ && ini_.lastWriteStatus() == profile::Status::Ok;
  }
  void flag(const char* section, const char* key, bool v) { number(section, key, v ? -1 : 0); }
  bool ok() const { return ok_; }

 private:
  CPrivateINI ini_;
  bool ok_ = true;
};

// Showing messages is optional: without a showInfo handler the text is dropped and the caller
// carries on.
void info(const PrefEnvironment& env, const std::string& text) {
  if (env.showInfo) env.showInfo(kStylesTitle, text);
}

// Index 0 has a name of its own and 1 gives "RoiColorNo1". Loading and saving both build their
// keys here, so they can't disagree.
std::string roiColorKey(int i) {
  return i == 0 ? "RoiBaseColor" : "RoiColorNo" + std::to_string(i);
}

// A width of 1000 on a screen of 1920 gives 460; a window larger than the screen gives a negative
// position. The subtraction is done in double and can't overflow.
int32_t centred(int32_t screen, int32_t size) {
  return roundToIntSaturated<int32_t>((static_cast<double>(screen) - size) / 2.0);
}

}  // namespace

// The program folder stands in when no settings folder is given. Loading and saving both take the
// path from here and so meet in the same file.
std::string szSettingsFile(const PrefEnvironment& env) {
  return folderWithSlash(env.settingsFolder.empty() ? env.programFolder : env.settingsFolder) +
         "Vorn.ini";
}

std::string szReportStylesFile(const PrefEnvironment& env) {
  return folderWithSlash(env.programFolder) + "RepStyles.ini";
}

// Description is not set and keeps whatever the caller's structure held. The index 1 matches the
// slot this style gets in the built-in list.
void SetDefaultReportStyle(ReportStyle& style) {
  style.Name = "None";
  style.Index = 1;
  style.TitleFont = "tahoma";
  style.TitleColor = "#000000";
  style.TitleBorder = 1;
  style.HeaderBack = "#FFFFFF";
  style.HeaderFore = "#000000";
  style.RowBack = "#FFFFFF";
  style.RowFore = "#000000";
}

// Returns the highest usable index, not the number of styles, so callers loop up to and including
// it. Without a file or without sections, the list has a blank slot 0 and the default style in
// slot 1, and the result is 1.
int16_t nLoadReportStyles(std::vector<ReportStyle>& styles, const PrefEnvironment& env) {
  const std::string path = szReportStylesFile(env);
  auto builtIn = [&styles] {
    styles.assign(2, ReportStyle{});
    SetDefaultReportStyle(styles[1]);
    return int16_t{1};
  };
  if (!bFileExists(path)) {
    info(env, "File " + path + " with definitions for report styles was not found.\r\n" +
                  "The default report style will be used.");
    return builtIn();
  }
  CPrivateINI ini;
  ini.INIFile(path);
  auto sections = ini.GetSections();
  if (sections.empty()) {
    int16_t n = builtIn();
    info(env, "No report style definitions found in file " + path + "\r\n" +
                  "The default report style will be used.");
    return n;
  }
  // A style list is indexed by 16-bit numbers.
  if (sections.size() > 32766) sections.resize(32766);
  // One spare, blank slot stays at the end: three sections give a list of four, with slots 0 to 2
  // filled and 2 returned.
  styles.assign(sections.size() + 1, ReportStyle{});
  for (size_t i = 0; i < sections.size(); ++i) {
    ReportStyle& s = styles[i];
    const std::string& name = sections[i];
    s.Index = static_cast<int16_t>(i);
    s.Name = name;
    s.Description = ini.GetValue(name, "CS_Description", "No style");
    s.TitleColor = ini.GetValue(name, "CS_TitleColor", "#000000");
    s.TitleFont = ini.GetValue(name, "CS_TitleFont", "tahoma");
    s.TitleBorder = static_cast<int16_t>(ini.GetLongValue(name, "CS_TitleBorder", 0));
    s.HeaderBack = ini.GetValue(name, "CS_HeaderBack", "#FFFFFF");
    s.HeaderFore = ini.GetValue(name, "CS_HeaderFore", "#000000");
    s.RowBack = ini.GetValue(name, "CS_RowBack", "#FFFFFF");
    s.RowFore = ini.GetValue(name, "CS_RowFore", "#000000");
  }
  return static_cast<int16_t>(sections.size() - 1);
}

// False does not mean that p is unusable: with no settings file the fields hold their defaults and
// the result is still false. After a RuntimeError, the fields read up to then keep their new
// values.
bool bLoadPreferences(Preferences& p, const PrefEnvironment& env) {
  const std::string path = szSettingsFile(env);
  // Tested before anything is read, so the result tells whether the file was there when loading
  // began.
  const bool exists = bFileExists(path);
  try {
    CPrivateINI ini;
    ini.INIFile(path);
    p.RoiFollowUp = readBool(ini, "PROGRAM", "RoiFollowUp", true);
    p.DefNucLib = ini.GetValue("PROGRAM", "DefNucLib", "None");
    p.OpenLastDetectorUsed = readBool(ini, "PROGRAM", "OpenLastDetectorUsed", false);
    p.ApplyHV = readBool(ini, "PROGRAM", "ApplyHV", false);
    p.DetectorPath = ini.GetValue("PROGRAM", "DetectorPath", "");

    DisplayPrefs& d = p.Display;
    d.SpctFilled = readBool(ini, "DISPLAY", "SpctFilled", true);
    d.SpctBackColor = ini.GetLongValue("DISPLAY", "SpctBackColor", 16777215);
    d.SpctForeColor = ini.GetLongValue("DISPLAY", "SpctForeColor", 12632256);
    d.SpctScaleColor = ini.GetLongValue("DISPLAY", "SpctScaleColor", 12648447);
    d.SpctCurColor = ini.GetLongValue("DISPLAY", "SpctCurColor", 0);
    d.SpctShowGrid = readBool(ini, "DISPLAY", "SpctShowGrid", true);
    d.SpctScaleMode = ini.GetLongValue("DISPLAY", "SpctScaleMode", 1);
    d.SpctGraphType = ini.GetLongValue("DISPLAY", "SpctGraphType", 2);
    d.RoiOneColor = readBool(ini, "DISPLAY", "RoiOneColor", true);
    static constexpr int32_t kRoiColors[9] = {255,     255,   12632064, 49184,  8454143,
                                              8388800, 32896, 12632256, 6605000};
    // A missing key takes the default at the same index, so all nine colours are set.
    for (int i = 0; i < 9; ++i)
      d.RoiColors[static_cast<size_t>(i)] =
          ini.GetLongValue("DISPLAY", roiColorKey(i), kRoiColors[i]);

    ReportPrefs& r = p.Report;
    r.PlotSect = readBool(ini, "REPORT", "PlotSect", true);
    r.SpctSect = readBool(ini, "REPORT", "SpctSect", true);
    r.RepStyle = ini.GetValue("REPORT", "RepStyle", "None");
    r.HardwareSect = readBool(ini, "REPORT", "HardwareSect", true);
    r.DataAcqSect = readBool(ini, "REPORT", "DataAcqSect", true);
    r.CalibrationSect = readBool(ini, "REPORT", "CalibrationSect", true);
    r.ROISect = readBool(ini, "REPORT", "ROISect", true);

    std::vector<ReportStyle> styles;
    // This can show a message through env.showInfo when the styles file is missing or empty, so
    // loading preferences may reach the user interface.
    int16_t n = nLoadReportStyles(styles, env);
    bool found = false;
    // n is the last usable index, hence the "<="; the second test keeps the loop inside the list.
    for (int i = 0; i <= n && static_cast<size_t>(i) < styles.size(); ++i) {
      if (styles[static_cast<size_t>(i)].Name == r.RepStyle) {  // exact, case-sensitive
        r.Style = styles[static_cast<size_t>(i)];
        found = true;
        break;
      }
    }
    // Only the resolved style falls back to the default. RepStyle keeps the unknown name, so the
    // next save writes it back and the style is found again once the styles file defines it.
    if (!found) SetDefaultReportStyle(r.Style);

    ProcessPrefs& pr = p.Process;
    pr.EnableExtProcessing = readBool(ini, "PROCESS", "EnableExtProcessing", false);
    pr.DataDir = ini.GetValue("PROCESS", "DataDir", "");
    pr.FileName = ini.GetValue("PROCESS", "FileName", "");
    pr.Program = ini.GetValue("PROCESS", "Program", "");
    pr.StartupDir = ini.GetValue("PROCESS", "StartupDir", "");
    pr.Arguments = ini.GetValue("PROCESS", "Arguments", "");

    p.Batch.BatchDataDir = ini.GetValue("BATCH", "BatchDataDir", "");
  } catch (const RuntimeError&) {
    return false;
  }
  return exists;
}

bool bSavePreferences(const Preferences& p, bool BatchOnly, const PrefEnvironment& env) {
  const std::string path = szSettingsFile(env);
  // An absent file is created empty first, so a folder that can't be written to is reported before
  // any value is handled. Without O_TRUNC, a file that appears in the meantime keeps its content.
  if (!bFileExists(path)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
  }
  Writer w(path);
  // Writes the batch folder and no other key, so unsaved changes in the rest of p do not reach the
  // file.
  if (BatchOnly) {
    w.text("BATCH", "BatchDataDir", p.Batch.BatchDataDir);
    return w.ok();
  }
  w.flag("PROGRAM", "RoiFollowUp", p.RoiFollowUp);
  w.text("PROGRAM", "DefNucLib", p.DefNucLib);
  w.flag("PROGRAM", "OpenLastDetectorUsed", p.OpenLastDetectorUsed);
  w.flag("PROGRAM", "ApplyHV", p.ApplyHV);
  w.text("PROGRAM", "DetectorPath", p.DetectorPath);

  const DisplayPrefs& d = p.Display;
  w.number("DISPLAY", "SpctBackColor", d.SpctBackColor);
  w.number("DISPLAY", "SpctForeColor", d.SpctForeColor);
  // This key and SpctRefColor below are copies of the scale and foreground colours.
  // bLoadPreferences reads neither, so editing them in the file changes nothing and the next full
  // save overwrites them.
  w.number("DISPLAY", "SpctLabelColor", d.SpctScaleColor);
  w.number("DISPLAY", "SpctRefColor", d.SpctForeColor);
  w.number("DISPLAY", "SpctCurColor", d.SpctCurColor);
  w.number("DISPLAY", "SpctScaleColor", d.SpctScaleColor);
  w.flag("DISPLAY", "SpctFilled", d.SpctFilled);
  w.flag("DISPLAY", "SpctShowGrid", d.SpctShowGrid);
  w.number("DISPLAY", "SpctGraphType", d.SpctGraphType);
  w.number("DISPLAY", "SpctScaleMode", d.SpctScaleMode);
  w.flag("DISPLAY", "RoiOneColor", d.RoiOneColor);
  for (int i = 0; i < 9; ++i)
    w.number("DISPLAY", roiColorKey(i).c_str(), d.RoiColors[static_cast<size_t>(i)]);

  const ReportPrefs& r = p.Report;
  w.flag("REPORT", "HardwareSect", r.HardwareSect);
  w.flag("REPORT", "DataAcqSect", r.DataAcqSect);
  w.flag("REPORT", "CalibrationSect", r.CalibrationSect);
  w.flag("REPORT", "ROISect", r.ROISect);
  w.flag("REPORT", "PlotSect", r.PlotSect);
  w.flag("REPORT", "SpctSect", r.SpctSect);
  // Only the name is stored; the colours and fonts of the style are looked up again at each load.
  w.text("REPORT", "RepStyle", r.RepStyle);

  const ProcessPrefs& pr = p.Process;
  w.flag("PROCESS", "EnableExtProcessing", pr.EnableExtProcessing);
  w.text("PROCESS", "DataDir", pr.DataDir);
  w.text("PROCESS", "FileName", pr.FileName);
  w.text("PROCESS", "Program", pr.Program);
  w.text("PROCESS", "StartupDir", pr.StartupDir);
  w.text("PROCESS", "Arguments", pr.Arguments);
  return w.ok();
}

// Unlike bLoadPreferences, this does not test whether the file exists: false comes only from a
// RuntimeError, and missing keys alone still give true with default values.
bool bLoadFormLocation(FormLocation& loc, const PrefEnvironment& env) {
  try {
    CPrivateINI ini;
    ini.INIFile(szSettingsFile(env));
    loc.RememberLoc = readBool(ini, "FORM", "RememberLoc", false);
    // The fallback position centres a window of the default size, 1000 by 600, even if another
    // size is stored. A screen of 1920 by 1080 gives Left 460 and Top 240.
    loc.Left = ini.GetLongValue("FORM", "Left", centred(env.screenWidth, 1000));
    loc.Top = ini.GetLongValue("FORM", "Top", centred(env.screenHeight, 600));
    loc.Width = ini.GetLongValue("FORM", "Width", 1000);
    loc.Height = ini.GetLongValue("FORM", "Height", 600);
    loc.State = ini.GetLongValue("FORM", "State", 0);
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

// The position is written even when RememberLoc is false. Neither this function nor
// bLoadFormLocation acts on that flag; it is only stored and handed back.
bool bSaveFormLocation(const FormLocation& loc, const PrefEnvironment& env) {
  Writer w(szSettingsFile(env));
  w.flag("FORM", "RememberLoc", loc.RememberLoc);
  w.number("FORM", "Left", loc.Left);
  w.number("FORM", "Top", loc.Top);
  w.number("FORM", "Width", loc.Width);
  w.number("FORM", "Height", loc.Height);
  w.number("FORM", "State", loc.State);
  return w.ok();
}
