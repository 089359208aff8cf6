#pragma once
// The records of the settings file: Preferences (gPrefs), ReportStyle, FormLocation
// (gFormLocation). Plain values, copied whole by the preferences dialog.
#include <array>
#include <cstdint>
#include <string>

// One colour and font scheme of the HTML report (a section of RepStyles.ini).
struct ReportStyle {
  std::string Name;
  std::string Description;
  int16_t Index = 0;
  std::string TitleFont;
  std::string TitleColor;
  int16_t TitleBorder = 0;
  std::string HeaderBack, HeaderFore, RowBack, RowFore;
  bool operator==(const ReportStyle&) const = default;
};

struct ReportPrefs {
  bool PlotSect = false, SpctSect = false, HardwareSect = false, ROISect = false,
       CalibrationSect = false, DataAcqSect = false;
  std::string RepStyle;
  ReportStyle Style;  // the style RepStyle names, resolved at load time
  bool operator==(const ReportPrefs&) const = default;
};

struct DisplayPrefs {
  int32_t SpctBackColor = 0, SpctForeColor = 0, SpctScaleColor = 0, SpctCurColor = 0;
  int32_t SpctScaleMode = 0;  // 0 log, 1 linear, 2 square root
  int32_t XAxisUnits = 0;     // 0 channels, 1 keV, 2 seconds; not stored
  int32_t SpctGraphType = 0;  // 1 dots, 2 lines, 3 histogram
  bool SpctShowGrid = false, SpctFilled = false, RoiOneColor = false;
  // 0: the single ROI colour; 1-8: individual ROI colours; 9 unused.
  std::array<int32_t, 10> RoiColors{};
  bool operator==(const DisplayPrefs&) const = default;
};

struct ProcessPrefs {
  bool EnableExtProcessing = false;
  std::string DataDir, FileName, Program, StartupDir, Arguments;
  bool operator==(const ProcessPrefs&) const = default;
};

// Only BatchDataDir is stored; the rest lasts until the program ends.
struct BatchPrefs {
  int16_t NoOfMeas = 0;
  int16_t MeasDone = 0;
  bool BatchClear = false, BatchProc = false, BatchUntilStop = false, BatchWait = false;
  int32_t WaitTime = 0;
  std::string BatchDataDir;
  bool UseTimeDate = false, UseTag = false, UseSampleID = false;
  std::string TagText;
  bool operator==(const BatchPrefs&) const = default;
};

struct Preferences {
  ReportPrefs Report;
  DisplayPrefs Display;
  ProcessPrefs Process;
  BatchPrefs Batch;
  bool RoiFollowUp = false;
  std::string DefNucLib;
  bool OpenLastDetectorUsed = false;
  bool ApplyHV = false;
  std::string DetectorPath;
  bool operator==(const Preferences&) const = default;
};

// Main-window placement in pixels; State 0 normal, 1 minimised, 2 maximised.
struct FormLocation {
  bool RememberLoc = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0, State = 0;
  bool operator==(const FormLocation&) const = default;
};
