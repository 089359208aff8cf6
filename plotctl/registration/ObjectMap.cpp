/*
 * Maps class identifiers to class objects and the functions that create instances. A request
 * enters at classObject, which finds the entry; factoryFor then finds or makes its ClassFactory,
 * which is given the entry's create function. The control and its property page stand outside the
 * map, since the control may have no creator and the page has none.
 */
#include "ObjectMap.h"

#include <cstring>
#include <map>
#include <mutex>

#include "Calibration.h"
#include "ControlClass.h"
#include "ROIcollection.h"
#include "ROIinfo.h"
#include "Vistel4Ids.h"
#include "Vistel4Module.h"
#include "Waterfall.h"

namespace vistel4 {

namespace {

using namespace comlite;

// A plain object, or (with an outer object) one part of an aggregate.
template <class T>
HRESULT create(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  T* raw = T::make(&module()).detach();
  if (!raw) return E_OUTOFMEMORY;
  if (outer) {
    // An outer object must ask for IUnknown, as COM aggregation requires; releasing the first
    // reference here disposes of the unused object.
    if (!(riid == IUnknown::kIID)) {
      raw->Release();
      return CLASS_E_NOAGGREGATION;
    }
    *ppv = raw->aggregate(outer);  // takes over the first reference
    return S_OK;
  }
  HRESULT hr = raw->QueryInterface(riid, ppv);
  // QueryInterface took its own reference for the caller, so the first one is dropped. If the
  // query failed, this destroys the object.
  raw->Release();
  return hr;
}

HRESULT createControl(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  const ControlCreator make = controlCreator();
  if (!make) return CLASS_E_CLASSNOTAVAILABLE;
  return make(riid, ppv);
}

const ClassEntry kMap[] = {
    {CLSID_ROIinfo, kROIinfoProgId, kROIinfoIndependentProgId, "ROIinfo Class", &create<ROIinfo>},
    {CLSID_ROIcollection, kROIcollectionProgId, kROIcollectionIndependentProgId,
     "ROIcollection Class", &create<ROIcollection>},
    {CLSID_Calibration, kCalibrationProgId, kCalibrationIndependentProgId, "Calibration Class",
     &create<Calibration>},
    {CLSID_Waterfall, kWaterfallProgId, kWaterfallIndependentProgId, "Waterfall Class",
     &create<Waterfall>},
};

const ClassEntry kControl{CLSID_Vistel4, kVistel4ProgId, nullptr, kVistel4TypeName, &createControl};
const ClassEntry kPropertyPage{CLSID_Vistel4PropPage, nullptr, nullptr, "Vistel4 Property Page",
                               nullptr};

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const {
    // Byte order is not the order of the printed form, but the map only needs a consistent one.
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
  }
};

// Class objects, made on first request and kept for the life of the module.
std::mutex gFactoryMutex;
std::map<GUID, ComPtr<ClassFactory>, GuidLess>& factories() {
  // Never deleted, so no class object is released by static destructors at exit.
  static auto* m = new std::map<GUID, ComPtr<ClassFactory>, GuidLess>;
  return *m;
}

HRESULT factoryFor(const ClassEntry& e, REFIID riid, void** ppv) {
  ComPtr<ClassFactory> f;
  {
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    ComPtr<ClassFactory>& slot = factories()[e.clsid];
    // A failed make leaves the slot null, so the next request tries again.
    if (!slot) slot = ClassFactory::make(&module(), e.create);
    // The local reference lets the query below run after the mutex is released.
    f = slot;
  }
  if (!f) return E_OUTOFMEMORY;
  return f->QueryInterface(riid, ppv);
}

}  // namespace

std::span<const ClassEntry> objectMap() { return kMap; }
const ClassEntry& controlClass() { return kControl; }
const ClassEntry& propertyPageClass() { return kPropertyPage; }

HRESULT classObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The control's class first, then the object map.
  if (clsid == kControl.clsid) {
    // Checked before factoryFor, so no class object is made for a control that cannot be created.
    if (!controlCreator()) return CLASS_E_CLASSNOTAVAILABLE;
    return factoryFor(kControl, riid, ppv);
  }
  for (const ClassEntry& e : kMap)
    if (e.clsid == clsid) return factoryFor(e, riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace vistel4
