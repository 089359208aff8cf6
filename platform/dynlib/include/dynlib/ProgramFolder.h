#pragma once
// The program folder: the folder of the running executable, where the libraries the
// program loads by name live.
#include <filesystem>

namespace dynlib {

// The folder set by setProgramFolder, else the folder of /proc/self/exe; empty when
// neither is known.
std::filesystem::path programFolder();

// Replaces the program folder for this process (tests run from another folder than the
// libraries they load); an empty path goes back to the executable's folder. A relative
// path is made absolute now.
void setProgramFolder(const std::filesystem::path& folder);

}  // namespace dynlib
