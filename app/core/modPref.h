#pragma once
// The settings file Vorn.ini and the report styles file RepStyles.ini, moved in and out
// of the Preferences, ReportStyle and FormLocation records through the INI store.
// Folders, the screen size and the information box are injected, so nothing here
// depends on the machine it runs on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Preferences.h"

struct PrefEnvironment {
  std::string programFolder;   // RepStyles.ini is read from here
  std::string settingsFolder;  // Vorn.ini lives here; empty = the program folder
  int32_t screenWidth = 0;     // pixels, for the default window position
  int32_t screenHeight = 0;
  // The information box of the report styles loader (title, text); may be empty.
  std::function<void(const std::string& title, const std::string& text)> showInfo;
};

std::string szSettingsFile(const PrefEnvironment& env);      // .../Vorn.ini
std::string szReportStylesFile(const PrefEnvironment& env);  // .../RepStyles.ini

// Fills every field from Vorn.ini, defaults for missing keys; false when the file does
// not exist (the fields still get their defaults).
bool bLoadPreferences(Preferences& prefs, const PrefEnvironment& env);
// BatchOnly: [BATCH] BatchDataDir only; else every key of [PROGRAM], [DISPLAY], [REPORT]
// and [PROCESS]. False when the file cannot be created or a write fails.
bool bSavePreferences(const Preferences& prefs, bool BatchOnly, const PrefEnvironment& env);
// The styles of RepStyles.ini at indices 0..m-1 plus an empty entry m; returns m - 1.
// Missing file or no section: an information box, then {empty, built-in}, returning 1.
int16_t nLoadReportStyles(std::vector<ReportStyle>& styles, const PrefEnvironment& env);
// The built-in style "None" (Description left as it was).
void SetDefaultReportStyle(ReportStyle& style);
// [FORM]; a missing key gives its default (position centring 1000 x 600 on the screen).
bool bLoadFormLocation(FormLocation& loc, const PrefEnvironment& env);
bool bSaveFormLocation(const FormLocation& loc, const PrefEnvironment& env);
