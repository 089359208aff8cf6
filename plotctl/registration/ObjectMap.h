#pragma once
// The classes this module registers and serves.
#include <span>

#include "comlite/object.h"

namespace vistel4 {

struct ClassEntry {
  comlite::CLSID clsid;
  const char* progId;                    // versioned ProgID
  const char* versionIndependentProgId;  // null: none
  const char* typeName;
  comlite::ClassFactory::AggregatingCreator create;  // null: registered, not served here
};

// The four automation classes, in registration order.
std::span<const ClassEntry> objectMap();
// The control class and its property page (registered with their own keys).
const ClassEntry& controlClass();
const ClassEntry& propertyPageClass();

// The class object for clsid, made on first use; CLASS_E_CLASSNOTAVAILABLE
// for a class this module does not serve.
comlite::HRESULT classObject(comlite::REFCLSID clsid, comlite::REFIID riid, void** ppv);

}  // namespace vistel4
