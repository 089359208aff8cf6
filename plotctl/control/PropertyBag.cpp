/*
 * Keeps named values in a vector searched from the front, with one entry per name. Read and Write
 * check their pointers and then rely on find and write.
 */
#include "PropertyBag.h"

#include "fileio/AsciiText.h"

namespace vistel4 {

namespace {
// Names compare as ASCII whatever the user's locale (Qt sets the C locale from it).
bool sameName(std::string_view a, std::string_view b) { return ascii::equalsNoCase(a, b); }
}  // namespace

HRESULT PropertyBag::Read(comlite::LPCOLESTR name, VARIANT* var, void*) {
  if (!name || !var) return comlite::E_POINTER;
  const VARIANT* v = find(name);
  if (!v) return comlite::E_INVALIDARG;
  // The caller gets a copy, so later writes to the bag do not affect it.
  return comlite::VariantCopy(var, v);
}

HRESULT PropertyBag::Write(comlite::LPCOLESTR name, VARIANT* var) {
  if (!name || !var) return comlite::E_POINTER;
  write(name, *var);
  return comlite::S_OK;
}

void PropertyBag::write(std::string_view name, const comlite::VARIANT& value) {
  for (auto& [n, v] : items_)
    if (sameName(n, name)) {
      // The entry keeps its place and first spelling: writing "xmin" after "XMin" leaves one item,
      // "XMin".
      v = comlite::Variant(value);
      return;
    }
  items_.emplace_back(std::string(name), comlite::Variant(value));
}

// The pointer is good until the next write or clear, which may move or destroy the items.
const comlite::VARIANT* PropertyBag::find(std::string_view name) const {
  for (const auto& [n, v] : items_)
    if (sameName(n, name)) return &v;
  return nullptr;
}

std::vector<std::string> PropertyBag::names() const {
  std::vector<std::string> out;
  out.reserve(items_.size());
  for (const auto& item : items_) out.push_back(item.first);
  return out;
}

}  // namespace vistel4
