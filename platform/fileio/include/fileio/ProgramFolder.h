#pragma once
// The program folder and the folder for the files the program writes, decided in one
// place. The program folder is the running executable's folder: the deliverables and the
// read-only data files lie there. Tests point it elsewhere with setProgramFolder.
#include <filesystem>

namespace fileio {

// The folder set by setProgramFolder, else the folder of /proc/self/exe; empty when
// neither is known.
std::filesystem::path programFolder();

// Replaces the program folder for this process (tests run from another folder than the
// files they use); an empty path goes back to the executable's folder. A relative path is
// made absolute now.
void setProgramFolder(const std::filesystem::path& folder);

// The folder of the loaded file (executable or shared library) that holds `address`;
// empty when it cannot be told.
std::filesystem::path moduleFolder(const void* address);

// The folder for the files the program writes: `programFolder` when it is writable, else
// $XDG_CONFIG_HOME/Vorn (or ~/.config/Vorn), created when missing; `programFolder` when
// neither can be had.
std::filesystem::path writableFolder(const std::filesystem::path& programFolder);

}  // namespace fileio
