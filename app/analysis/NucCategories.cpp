#include "NucCategories.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "CPrivateINI.h"
#include "MsgBox.h"
#include "RuntimeError.h"
#include "fileio/AsciiText.h"
#include "fileio/FileIO.h"
#include "fileio/ProgramFolder.h"
#include "mTools.h"

namespace vorn {

namespace {

std::string Folder(const std::string& folder) {
  return folder.empty() ? fileio::programFolder().string() : folder;
}

// Read through the file layer: a FIFO or a device in the file's place is refused at once
// instead of blocking. The identification holds no line end, so searching the whole text
// finds it exactly when one line holds it.
bool HasIdentification(const std::string& path) {
  std::string text;
  if (fileio::readWholeFile(path, text) != fileio::ReadResult::Ok) return false;
  return ascii::lower(text).find("vorn nuclide categories file") != std::string::npos;
}

}  // namespace

std::string CategoriesFilePath(const std::string& folder) {
  std::string f = Folder(folder);
  // An unknown program folder leaves a name relative to the working folder, not the root.
  if (!f.empty() && f.back() != '/') f += '/';
  return f + "Vorn.nct";
}

int16_t nReadNucCategories(std::vector<NucCategory>& categories, const std::string& folder) {
  const std::string path = CategoriesFilePath(folder);
  try {
    if (bFileExists(path) && HasIdentification(path)) {
      CPrivateINI ini;
      ini.INIFile(path);
      std::vector<std::string> sections = ini.GetSections();
      if (!sections.empty() && sections.size() - 1 <= 32767) {
        std::vector<NucCategory> read;
        for (size_t i = 1; i < sections.size(); ++i) {
          const std::string& name = sections[i];
          read.push_back({name, ini.GetValue(name, "SubCategory", "NA"),
                          ini.GetLongValue(name, "CatColor", 0),
                          ini.GetLongValue(name, "IsThread", 0) != 0});
        }
        categories = std::move(read);
        return static_cast<int16_t>(categories.size());
      }
    }
  } catch (const RuntimeError&) {
  }
  forms::MsgBox("Error opening file: " + path, forms::vbExclamation, "Vorn");
  return -1;
}

int16_t nWriteNucCategories(const std::vector<NucCategory>& categories, const std::string& folder) {
  const std::string path = CategoriesFilePath(folder);
  bool ok = bFileExists(path) && !categories.empty() && categories.size() <= 32767;
  // The changes go into a copy that replaces the file (keeping its permissions) only when
  // all of them were written.
  fileio::FileReplacement file;
  std::string text;
  ok = ok && fileio::readWholeFile(path, text) == fileio::ReadResult::Ok && file.begin(path) &&
       file.write(text);
  const std::string tmp = file.tempPath();
  try {
    CPrivateINI ini;
    ini.INIFile(tmp);
    auto put = [&](const std::string& s, const char* k, const std::string& v) {
      if (!ok) return;
      ini.PutValue(s, k, v);
      ok = ini.lastWriteStatus() == profile::Status::Ok;
    };
    std::set<std::string> kept;
    for (const NucCategory& c : categories) {
      put(c.szName, "SubCategory", c.szSubCategory);
      put(c.szName, "CatColor", std::to_string(c.lColor));
      put(c.szName, "IsThread", c.bThreat ? "-1" : "0");
      kept.insert(ascii::lower(c.szName));
    }
    if (ok) {
      std::vector<std::string> sections = ini.GetSections();
      for (size_t i = 1; ok && i < sections.size(); ++i) {
        if (kept.count(ascii::lower(sections[i]))) continue;
        ini.DeleteSection(sections[i]);  // a category deleted in the editor
        ok = ini.lastWriteStatus() == profile::Status::Ok;
      }
    }
  } catch (const RuntimeError&) {
    ok = false;
  }
  ok = ok && file.commit();
  if (!ok) {
    file.abandon();
    forms::MsgBox("Error saving file: " + path, forms::vbExclamation, "Vorn");
    return -1;
  }
  return static_cast<int16_t>(categories.size());
}

}  // namespace vorn
