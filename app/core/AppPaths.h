#pragma once
// Where the program's files are: read-only data in the program folder (the executable's
// folder); files it writes there too when that folder is writable, else in
// $XDG_CONFIG_HOME/Vorn (or ~/.config/Vorn). The rules live in platform/fileio; this is
// the main program's face of them.
#include <string>

class AppPaths {
 public:
  // The folder of the running executable (or the one set by setProgramFolder), without a
  // trailing "/"; empty when unknown.
  static std::string programFolder();
  // The folder for Vorn.ini, print.html and spect.png, created when needed; the program
  // folder when it is writable.
  static std::string writableFolder(const std::string& programFolder);
  // Points programFolder() elsewhere for this process (tests); an empty folder returns to
  // the executable's.
  static void setProgramFolder(const std::string& folder);
};
