#pragma once
// A property bag: named values in the order they were written (names compare without
// regard to case). Hosts keep a control's saved state in one.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PlotInterfaces.h"
#include "comlite/object.h"
#include "comlite/variant.h"

namespace vistel4 {

class PropertyBag final : public comlite::Object<PropertyBag, IPropertyBag> {
 public:
  PropertyBag() = default;

  HRESULT Read(comlite::LPCOLESTR name, VARIANT* var, void* errorLog) override;
  HRESULT Write(comlite::LPCOLESTR name, VARIANT* var) override;

  // Replaces the value of name, or appends it.
  void write(std::string_view name, const VARIANT& value);
  // The stored value of name, or nullptr.
  const VARIANT* find(std::string_view name) const;
  void clear() { items_.clear(); }
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::string, comlite::Variant>> items_;
};

}  // namespace vistel4
