/*
 * Holds the category list in memory between Load and Update, so that edits touch the file only
 * when Update writes it. Positions passed to the setters and to Delete index that list directly,
 * and a deletion moves the later categories down by one. Add keeps names unique, because the
 * writer stores each category under its name as a section.
 */
#include "NucCatEditor.h"

#include "CPrivateINI.h"
#include "MsgBox.h"
#include "NucNumbers.h"
#include "RuntimeError.h"
#include "fileio/AsciiText.h"
#include "mTools.h"

namespace vorn {

namespace {
constexpr const char* kTitle = "Nuclides category file";

bool Valid(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// A name the INI store keeps as one section header and reads back unchanged.
bool ReadsBackAsSection(const std::string& name) {
  for (char c : name) {
    // Without the unsigned cast, bytes from 0x80 up, as in UTF-8 letters, could be negative and be
    // refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == ']' || u < 0x20 || u == 0x7F) return false;
  }
  return name == ascii::trim(name);
}
}  // namespace

NucCatEditor::NucCatEditor(std::string folder) : folder_(std::move(folder)) {}

int16_t NucCatEditor::Load() {
  categories_.clear();
  header_.clear();
  std::vector<NucCategory> read;
  const int16_t n = nReadNucCategories(read, folder_);
  if (n < 0) return n;
  categories_ = std::move(read);
  // The reader returns only the categories, so the file is opened again for its first section
  // name. If that fails, the loaded list stays valid and header_ stays empty, which makes Add skip
  // the comparison with the header.
  try {
    CPrivateINI ini;
    ini.INIFile(CategoriesFilePath(folder_));
    std::vector<std::string> sections = ini.GetSections();
    if (!sections.empty()) header_ = sections.front();
  } catch (const RuntimeError&) {
  }
  return n;
}

bool NucCatEditor::SetColor(int index, int32_t color) {
  if (!Valid(index, categories_.size())) return false;
  categories_[static_cast<size_t>(index)].lColor = color;
  return true;
}

bool NucCatEditor::SetThreat(int index, bool threat) {
  if (!Valid(index, categories_.size())) return false;
  categories_[static_cast<size_t>(index)].bThreat = threat;
  return true;
}

bool NucCatEditor::Delete(int index) {
  if (!Valid(index, categories_.size())) return false;
  categories_.erase(categories_.begin() + index);
  return true;
}

bool NucCatEditor::Add(const std::string& text) {
  const std::string name(svTrimBlanks(text));
  if (name.empty()) {
    forms::MsgBox("Please enter a name for the new category.", forms::vbExclamation, kTitle);
    return false;
  }
  if (!ReadsBackAsSection(name)) {
    forms::MsgBox("\"" + name + "\" cannot be used as a category name.", forms::vbExclamation,
                  kTitle);
    return false;
  }
  // A category named like the header would write its keys into the header section, and two
  // categories with equal names would share one section.
  bool taken = !header_.empty() && ascii::equalsNoCase(name, header_);
  for (const NucCategory& c : categories_) taken = taken || ascii::equalsNoCase(name, c.szName);
  if (taken) {
    forms::MsgBox("The category \"" + name + "\" exists already.", forms::vbExclamation, kTitle);
    return false;
  }
  categories_.push_back({name, "NA", 0, false});
  return true;
}

bool NucCatEditor::Update() {
  // The writer refuses an empty list, so after the last category is deleted this returns false and
  // the file keeps its old sections.
  if (nWriteNucCategories(categories_, folder_) <= 0) return false;
  forms::MsgBox("The categories file for nuclides has been succesfully updated",
                forms::vbExclamation, kTitle);
  return true;
}

}  // namespace vorn
