#pragma once
// External processing without widgets: the shown spectrum saved under a name from the
// preferences' pattern, then the configured program started directly (never through a
// command interpreter) with its argument line split into arguments and the file name and
// folder put into each argument, in the configured working folder. Messages go through
// the forms service (title "Vorn"), the start through its StartProgram.
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Preferences.h"
#include "SpectrumDocument.h"

// The data folder: DataDir, or the program folder when it is empty, ending in "/".
std::string ProcessDataFolder(const std::string& dataDir, const std::string& programFolder);

// The file name from the pattern (empty: "%T"): every "%T" becomes "yyyymmdd_HHMMSS",
// folder separators and control characters become "_" (a name of only dots as well), and
// ".spe" is appended when the name has no "." at all.
std::string ProcessFileName(const std::string& pattern, const SpectrumDateTime& now);

// The argument line split by the shell's quoting rules, without anything else the shell
// does: blanks separate; '...' is literal; in "..." a backslash escapes ", \, $ and `;
// outside quotes a backslash takes the next character as it is. False with a reason for
// an unmatched quote.
bool SplitArgumentLine(const std::string& line, std::vector<std::string>& arguments,
                       std::string& error);

// Every "%F" replaced by `fileName` and every "%D" by `dataFolder` (case-sensitive), in
// one pass: text put in is not searched again.
std::string SubstituteFileTokens(const std::string& text, const std::string& fileName,
                                 const std::string& dataFolder);

// The configured program: blanks around it and one pair of surrounding quotes removed.
std::string ProcessProgramPath(const std::string& program);

// The working folder: StartupDir with "%D" replaced by the data folder, trimmed; the
// program folder when that leaves nothing.
std::string ProcessWorkingFolder(const std::string& startupDir, const std::string& dataFolder,
                                 const std::string& programFolder);

// What one run of the command saves and starts.
struct ProcessPlan {
  std::string dataFolder;  // ends in "/"
  std::string fileName;
  std::string filePath;  // dataFolder + fileName
  vorn::forms::ProgramStart start;
};

// The file part of the plan (data folder, file name, path) from the preferences.
ProcessPlan PlanProcessFile(const ProcessPrefs& prefs, const std::string& programFolder,
                            const SpectrumDateTime& now);
// The program part: false with a reason (no program, an unmatched quote, a working folder
// that does not exist).
bool PlanProcessStart(const ProcessPrefs& prefs, const std::string& programFolder,
                      ProcessPlan& plan, std::string& error);

// Writes the shown spectrum as a full spectrum file; false with a reason on failure.
using ProcessSaver = std::function<bool(const std::string& path, std::string& error)>;

// "P&rocess...": nothing unless EnableExtProcessing; else save (failure: "Failed to save
// the sprectrum"), then start (failure: "Failed to execute application: " + the reason).
// True when the program was started.
bool RunExternalProcess(const ProcessPrefs& prefs, const std::string& programFolder,
                        const SpectrumDateTime& now, const ProcessSaver& save);
