#pragma once
// The categories editor without its widgets: the editor's own array of categories, kept
// in the order of its list, changed by list position and written back by Update.
#include <cstdint>
#include <string>
#include <vector>

#include "NucCategories.h"

namespace vorn {

class NucCatEditor {
 public:
  // The categories file of `folder` (the program folder when empty).
  explicit NucCatEditor(std::string folder = {});

  // Reads the file (its reader shows its own failure message); the array stays empty on
  // failure. Returns what nReadNucCategories returned.
  int16_t Load();
  const std::vector<NucCategory>& categories() const { return categories_; }

  // Changes of the category at list position `index`; false when there is none.
  bool SetColor(int index, int32_t color);
  bool SetThreat(int index, bool threat);
  bool Delete(int index);

  // A new category (sub-category "NA", black, no threat) at the end of the list. The name
  // is taken without surrounding blanks; an empty name, one that is already a section of
  // the file or of the list (letter case ignored, as section names compare), or one that
  // would not read back as a section name is refused with a message, and false.
  bool Add(const std::string& name);

  // Writes the array (nWriteNucCategories, which reports its failures) and, when it
  // wrote, shows the success message. True when the file was written.
  bool Update();

 private:
  std::string folder_;
  std::string header_;  // the file's first section, never a category
  std::vector<NucCategory> categories_;
};

}  // namespace vorn
