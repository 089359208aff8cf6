/*
 * Forwards the folder lookups and the override to fileio, turning returned paths into strings; no
 * state is kept here.
 */
#include "AppPaths.h"

#include "fileio/ProgramFolder.h"

std::string AppPaths::programFolder() { return fileio::programFolder().string(); }

std::string AppPaths::writableFolder(const std::string& programFolder) {
  return fileio::writableFolder(programFolder).string();
}

void AppPaths::setProgramFolder(const std::string& folder) { fileio::setProgramFolder(folder); }
