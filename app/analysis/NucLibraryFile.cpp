#include "NucLibraryFile.h"

#include <cmath>
#include <cstring>
#include <set>

#include "CPrivateINI.h"
#include "MsgBox.h"
#include "NucNumbers.h"
#include "RuntimeError.h"
#include "fileio/AsciiText.h"
#include "fileio/FileIO.h"
#include "mTools.h"
#include "modNuclear.h"

namespace vorn {

namespace {

// True when some line of the text file contains `needle` (lower case, no line end), letter
// case ignored. Read through the file layer: a FIFO, a device or a huge file is no
// library, never a blocked or endless read.
bool FileHasLine(const std::string& path, const std::string& needle) {
  std::string text;
  if (fileio::readWholeFile(path, text) != fileio::ReadResult::Ok) return false;
  return ascii::lower(text).find(needle) != std::string::npos;
}

std::string SectionWithEnergy(const clsNuclide& n, const std::string& energy,
                              const std::string& type) {
  return n.szElemName() + std::to_string(n.nAtNum()) + ":" + energy + ":" + type;
}

// Writes one key; false when the store could not write it.
bool Put(CPrivateINI& ini, const std::string& section, const std::string& key,
         const std::string& value) {
  ini.PutValue(section, key, value);
  return ini.lastWriteStatus() == profile::Status::Ok;
}

}  // namespace

std::string szLibrarySection(const clsNuclide& line, const std::string& typeText) {
  // Half to even, the default rounding mode, on the float's exact value.
  double rounded = std::nearbyint(static_cast<double>(line.sEnergy()) * 100.0) / 100.0;
  return SectionWithEnergy(line, szGeneralNum(static_cast<float>(rounded)), typeText);
}

bool bWriteLibrary(const std::string& path, const std::vector<LibraryItem>& items,
                   std::string* problem) {
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  // The library is written into a new file beside the target and put in place when
  // complete: a failed write leaves nothing behind.
  fileio::FileReplacement file;
  int err = 0;
  if (!file.begin(path, &err)) return fail("cannot write " + path + ": " + std::strerror(err));
  const std::string& tmp = file.tempPath();
  CPrivateINI ini;
  ini.INIFile(tmp);
  auto abandon = [&](const std::string& why) {
    file.abandon();
    return fail(why);
  };
  try {
    if (!Put(ini, "Info", "FileID", "Vorn Nuclide Library")) return abandon("cannot write " + tmp);
    std::set<std::string> used{"info"};
    for (const LibraryItem& item : items) {
      clsNuclide n;
      float hl = 0;
      std::string unit, type;
      if (!bParseNucTag(item.szTag, n, hl, unit, type))
        return abandon("unreadable emission: " + item.szTag);
      std::string section = szLibrarySection(n, type);
      if (used.count(ascii::lower(section))) {
        std::string first = section;
        section = SectionWithEnergy(n, szGeneralNum(n.sEnergy()), type);
        if (used.count(ascii::lower(section)))
          return abandon("two emissions fall into the section " + first);
      }
      used.insert(ascii::lower(section));
      const std::pair<const char*, std::string> keys[] = {
          {"NucName", n.szElemName()},
          {"AtNo", std::to_string(n.nAtNum())},
          {"NucTypes", "TYPE"},
          {"NucDecayMode", "DECAYMODE"},
          {"NucDecayBranch", "0.0"},
          {"HL", szGeneralNum(hl)},
          {"DHL", szGeneralNum(item.sDHL)},
          {"HLUnits", unit},
          {"En", szGeneralNum(n.sEnergy())},
          {"DEn", szGeneralNum(n.sDEnergy())},
          {"Int", szGeneralNum(n.sIntensity())},
          {"DInt", szGeneralNum(n.sDIntensity())},
          {"RadID", type},
      };
      for (const auto& [key, value] : keys)
        if (!Put(ini, section, key, value))
          return abandon("cannot write " + section + " " + key + " (" +
                         profile::statusName(ini.lastWriteStatus()) + ")");
    }
  } catch (const RuntimeError& e) {
    return abandon(e.description());
  }
  if (!file.commit(&err)) return fail("cannot write " + path + ": " + std::strerror(err));
  return true;
}

bool SaveLibrary(const std::vector<LibraryItem>& items,
                 const std::function<bool(std::string& path)>& chooseFile) {
  std::string path;
  if (!chooseFile || !chooseFile(path)) {
    if (items.empty())
      forms::MsgBox(
          "The list of emissions is empty.\nPlease populate the list of nuclear emissions to be "
          "saved into the library file.",
          forms::vbExclamation, "List Empty");
    return false;
  }
  const std::string message = "Error saving or updating nuclide library " + path;
  // An existing file, library or not, is never overwritten.
  if (bFileExists(path)) {
    forms::MsgBox(message, forms::vbExclamation, "Vorn");
    return false;
  }
  std::string why;
  if (!bWriteLibrary(path, items, &why)) {
    forms::MsgBox(message + "\n" + why, forms::vbExclamation, "Vorn");
    return false;
  }
  return true;
}

bool bIsNuclideLibrary(const std::string& path) {
  return FileHasLine(path, "fileid=vorn nuclide library");
}

}  // namespace vorn
