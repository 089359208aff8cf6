#pragma once
// The nuclide library file (".nli"): INI text with an "Info" section and one section per
// emission line, written by the library editor's Save command and read by several
// dialogs. Numbers are written with "." whatever the locale; read them back with
// sNucNumber (NucNumbers.h), which also takes "," from files written elsewhere.
#include <functional>
#include <string>
#include <vector>

#include "clsNuclide.h"

namespace vorn {

// One row of the editor's library list: its emission tag and the line's half-life
// uncertainty.
struct LibraryItem {
  std::string szTag;
  float sDHL = 0;
};

// What the Save command's file dialog shows.
inline constexpr const char* kLibraryDialogTitle = "Select nuclide library ...";
inline constexpr const char* kLibraryDialogFilter =
    "Nuclide library files (*.nli)|*.nli|Text files (*.txt)|*.txt|All files (*.*)|*.*";
inline constexpr const char* kLibraryDefaultExt = "nli";

// Section name of a line: symbol as held (a one-letter symbol keeps its blank), mass
// number, ":", the energy rounded to two decimals (halves to even), ":", the type text.
// Cs137:661.66:G.
std::string szLibrarySection(const clsNuclide& line, const std::string& typeText);

// Writes the items into a new file at path through the INI store, in list order. Two
// lines that fall into one section: the later one's section carries its energy in full
// (Cs137:88.034:G); when even that is taken the file is refused. The file appears only
// when every key was written (built beside it, then renamed into place). Returns false
// with the reason in *problem on any failure.
bool bWriteLibrary(const std::string& path, const std::vector<LibraryItem>& items,
                   std::string* problem = nullptr);

// The Save command: asks chooseFile for a path (false = Cancel or failure), then writes a
// file that does not exist yet. Shows "List Empty" after Cancel with an empty list, and
// "Error saving or updating nuclide library <path>" for an existing file or a failed
// write. True when the library was written.
bool SaveLibrary(const std::vector<LibraryItem>& items,
                 const std::function<bool(std::string& path)>& chooseFile);

// True when one of the file's text lines contains "FileId=Vorn Nuclide Library", letter
// case ignored.
bool bIsNuclideLibrary(const std::string& path);

}  // namespace vorn
