#pragma once
// Nuclide categories in the categories file Vorn.nct of the program folder: INI text whose
// first section is a header, every further section one category.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct NucCategory {
  std::string szName;         // the section name
  std::string szSubCategory;  // "NA" when missing
  int32_t lColor = 0;         // red + 256 green + 65536 blue
  bool bThreat = false;
};

// The categories file of a folder: folder, "/" unless it ends in one, "Vorn.nct".
std::string CategoriesFilePath(const std::string& folder);

// Fills `categories` (category 1 at index 0) from the file in `folder` (the program
// folder by default) and returns their number; -1 after showing "Error opening file: "
// and the path when the file is missing, lacks its identification or has no section.
int16_t nReadNucCategories(std::vector<NucCategory>& categories, const std::string& folder = {});

// Writes every category into the existing file and removes the sections of categories
// no longer in the list; the header section and the identification stay. The file is
// rewritten whole or not at all. Returns the number written, or -1 after showing
// "Error saving file: " and the path (no file, no category, or a failed write).
int16_t nWriteNucCategories(const std::vector<NucCategory>& categories,
                            const std::string& folder = {});

}  // namespace vorn
