/*
 * Writes and deletes the registry keys through which clients find this module's type library,
 * interfaces and classes. Registering and unregistering each run inside one Registry::update
 * callback, and the helpers chain their edits through Edit, so that after a first failure the
 * later edits of that chain do nothing. A local step variable carries the failed stage out of the
 * callback and outranks the update's own result. registerServer accepts an absolute path only, and
 * modulePath produces one.
 */
#include "Registration.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>

#include "ObjectMap.h"
#include "Vistel4Ids.h"
#include "Vistel4Interfaces.h"
#include "comlite/registry.h"

namespace vistel4 {

using namespace comlite;

namespace {

constexpr uint32_t kMiscStatus = 0x20191;  // activate when visible, set client site first,
                                           // inside-out, cannot link inside, recompose on resize

struct InterfaceKey {
  GUID iid;
  const char* name;
};
// Registration and removal both walk this table. An interface dropped from it is no longer deleted
// by unregisterServer, so keys written earlier would stay behind.
const InterfaceKey kInterfaces[] = {
    {IROIinfo::kIID, "IROIinfo"},
    {IROIcollection::kIID, "IROIcollection"},
    {ICalibration::kIID, "ICalibration"},
    {IWaterfall::kIID, "IWaterfall"},
    {IZoomBox::kIID, "IZoomBox"},
    {IID_DVistel4, "_DVistel4"},
    {IID_DVistel4Events, "_DVistel4Events"},
};

std::string clsidKey(const GUID& g) { return "CLSID\\" + guidToString(g); }

// "/opt/v/ctl.so" gives "/opt/v". A path without a slash gives an empty string, and so does
// "/ctl.so", whose only slash is at position 0.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Chains registry edits, keeping the first failure.
struct Edit {
  Registry& r;
  HRESULT hr = S_OK;
  void set(const std::string& key, const char* name, const std::string& value) {
    if (SUCCEEDED(hr)) hr = r.setValue(key, name, value);
  }
  void key(const std::string& key) {
    if (SUCCEEDED(hr)) hr = r.createKey(key);
  }
  // The cause of a failed deletion is replaced by E_INVALIDARG. For the classes in objectMap()
  // that is the code registerServer's caller sees, since writeClass's result is passed on
  // unchanged.
  void remove(const std::string& key) {
    if (SUCCEEDED(hr) && FAILED(r.deleteTree(key))) hr = E_INVALIDARG;
  }
};

HRESULT writeTypeLibrary(Registry& r, const std::string& path) {
  Edit e{r};
  std::string lib = "TypeLib\\" + guidToString(LIBID_Vistel4Ctl) + "\\" + kVistel4LibVersion;
  // Deletes the library's whole tree, other version subkeys included, so it has to come before the
  // values below are set.
  e.remove("TypeLib\\" + guidToString(LIBID_Vistel4Ctl));
  e.set(lib, "@", kVistel4LibName);
  e.set(lib + "\\0\\linux64", "@", path);
  e.set(lib + "\\FLAGS", "@", "0");
  e.set(lib + "\\HELPDIR", "@", folderOf(path));
  for (const InterfaceKey& i : kInterfaces) {
    std::string k = "Interface\\" + guidToString(i.iid);
    e.remove(k);
    e.set(k, "@", i.name);
    e.set(k + "\\TypeLib", "@", guidToString(LIBID_Vistel4Ctl));
    e.set(k + "\\TypeLib", "Version", kVistel4LibVersion);
  }
  return e.hr;
}

HRESULT writeControlClasses(Registry& r, const std::string& path) {
  Edit e{r};
  const ClassEntry& c = controlClass();
  std::string k = clsidKey(c.clsid);
  e.remove(k);
  e.set(k, "@", c.typeName);
  e.set(k + "\\InprocServer32", "@", path);
  e.set(k + "\\InprocServer32", "ThreadingModel", "Apartment");
  e.set(k + "\\ProgID", "@", c.progId);
  e.key(k + "\\Control");
  e.set(k + "\\MiscStatus", "@", "0");
  // The value is stored as decimal text: 0x20191 becomes "131473". The plain MiscStatus key above
  // holds 0, and subkey 1, the content aspect, carries the real flags.
  e.set(k + "\\MiscStatus\\1", "@", std::to_string(kMiscStatus));
  e.set(k + "\\ToolboxBitmap32", "@", path + ", 1");
  e.set(k + "\\TypeLib", "@", guidToString(LIBID_Vistel4Ctl));
  e.set(k + "\\Version", "@", kVistel4LibVersion);
  // The ProgID lies outside the CLSID tree, so removing k does not clear it and it needs its own
  // deletion.
  e.remove(c.progId);
  e.set(c.progId, "@", c.typeName);
  e.set(std::string(c.progId) + "\\CLSID", "@", guidToString(c.clsid));

  const ClassEntry& p = propertyPageClass();
  std::string pk = clsidKey(p.clsid);
  e.remove(pk);
  e.set(pk, "@", p.typeName);
  e.set(pk + "\\InprocServer32", "@", path);
  e.set(pk + "\\InprocServer32", "ThreadingModel", "Apartment");
  return e.hr;
}

// Both ProgIDs must be non-null here, because each is made into a std::string. The null that
// ClassEntry allows for the version-independent name therefore cannot be used in an objectMap()
// entry; the control and the property page are written without reading that field.
HRESULT writeClass(Registry& r, const ClassEntry& c, const std::string& path) {
  Edit e{r};
  std::string id = guidToString(c.clsid);
  e.set(c.progId, "@", c.typeName);
  e.set(std::string(c.progId) + "\\CLSID", "@", id);
  e.set(c.versionIndependentProgId, "@", c.typeName);
  e.set(std::string(c.versionIndependentProgId) + "\\CLSID", "@", id);
  // CurVer leads from the version-independent name to the versioned one, so it must name the same
  // class as the CLSID value beside it.
  e.set(std::string(c.versionIndependentProgId) + "\\CurVer", "@", c.progId);
  std::string k = clsidKey(c.clsid);
  e.remove(k);  // the class's key is replaced whole
  e.set(k, "@", c.typeName);
  e.set(k + "\\ProgID", "@", c.progId);
  e.set(k + "\\VersionIndependentProgID", "@", c.versionIndependentProgId);
  e.key(k + "\\Programmable");
  e.set(k + "\\InprocServer32", "@", path);
  e.set(k + "\\InprocServer32", "ThreadingModel", "Apartment");
  e.set(k + "\\TypeLib", "@", guidToString(LIBID_Vistel4Ctl));
  return e.hr;
}

}  // namespace

HRESULT registerServer(const std::string& serverPath) {
  // Rejected before the registry is opened for update. The path is stored as given, and a relative
  // one would depend on the working directory of whichever process loads the module.
  if (serverPath.empty() || serverPath.front() != '/') return SELFREG_E_TYPELIB;
  HRESULT step = S_OK;
  HRESULT hr = Registry::update([&](Registry& r) {
    // The assignment inside the return does two jobs: it makes the callback fail and leaves the
    // stage's code in step, which is captured by reference.
    if (FAILED(writeTypeLibrary(r, serverPath))) return step = SELFREG_E_TYPELIB;
    if (FAILED(writeControlClasses(r, serverPath))) return step = SELFREG_E_CLASS;
    for (const ClassEntry& c : objectMap()) {
      HRESULT h = writeClass(r, c, serverPath);
      if (FAILED(h)) return step = h;
    }
    return S_OK;
  });
  // step is tested first because hr alone cannot tell which stage failed; hr matters only when the
  // callback itself reported no error.
  if (FAILED(step)) return step;
  // The registry file itself could not be read or written: the first step failed.
  return FAILED(hr) ? SELFREG_E_TYPELIB : S_OK;
}

HRESULT unregisterServer() {
  HRESULT step = S_OK;
  HRESULT hr = Registry::update([&](Registry& r) {
    Edit lib{r};
    lib.remove("TypeLib\\" + guidToString(LIBID_Vistel4Ctl));
    for (const InterfaceKey& i : kInterfaces) lib.remove("Interface\\" + guidToString(i.iid));
    if (FAILED(lib.hr)) return step = SELFREG_E_TYPELIB;
    // A second Edit starts again from S_OK, which keeps type library failures and class failures
    // apart and gives each its own code.
    Edit classes{r};
    classes.remove(clsidKey(controlClass().clsid));
    classes.remove(controlClass().progId);
    classes.remove(clsidKey(propertyPageClass().clsid));
    if (FAILED(classes.hr)) return step = SELFREG_E_CLASS;
    // These deletions bypass Edit, so one that fails neither stops the others nor changes the
    // outcome.
    for (const ClassEntry& c : objectMap()) {  // results ignored
      r.deleteTree(c.progId);
      r.deleteTree(c.versionIndependentProgId);
      r.deleteTree(clsidKey(c.clsid));
    }
    return S_OK;
  });
  if (FAILED(step)) return step;
  return FAILED(hr) ? SELFREG_E_TYPELIB : S_OK;
}

// dladdr is asked about this function's own address, so it names the shared object that contains
// the code and not the host program. realpath then makes the name absolute and resolves symbolic
// links.
std::string modulePath() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname) return {};
  // realpath may write up to PATH_MAX bytes into a buffer supplied by the caller.
  char resolved[PATH_MAX];
  if (!::realpath(info.dli_fname, resolved)) return {};
  return resolved;
}

}  // namespace vistel4
