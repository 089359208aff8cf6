#pragma once
// The program folder: the folder of the running executable, where the read-only data
// files lie. Tests may point it elsewhere.
#include <filesystem>

namespace vorn {

std::filesystem::path ProgramFolder();
// Overrides the folder for this process; an empty path returns to the executable's.
void SetProgramFolder(const std::filesystem::path& folder);

}  // namespace vorn
