// vorn-regsvr [-u] <library>: registers (or with -u unregisters) the classes of
// an in-process server library in the class registry, by calling its
// DllRegisterServer or DllUnregisterServer.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "comlite/activation.h"
#include "comlite/registry.h"

using namespace comlite;

namespace {

int usage() {
  std::fprintf(stderr, "usage: vorn-regsvr [-u] <library>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* library = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0)
      unregister = true;
    else if (argv[i][0] == '-' || library)
      return usage();
    else
      library = argv[i];
  }
  if (!library) return usage();

  // Always load by absolute path: a bare name must not be looked up elsewhere.
  char resolved[PATH_MAX];
  if (!::realpath(library, resolved)) {
    std::fprintf(stderr, "vorn-regsvr: cannot find %s\n", library);
    return 1;
  }
  void* h = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    std::fprintf(stderr, "vorn-regsvr: cannot load %s: %s\n", resolved, ::dlerror());
    return 1;
  }
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<DllRegisterServerFn>(::dlsym(h, entryName));
  if (!entry) {
    std::fprintf(stderr, "vorn-regsvr: %s was loaded, but the %s entry point was not found.\n",
                 resolved, entryName);
    return 1;
  }
  HRESULT hr = entry();
  if (FAILED(hr)) {
    std::fprintf(stderr, "vorn-regsvr: %s in %s failed. Return code was: 0x%08X\n", entryName,
                 resolved, static_cast<unsigned>(hr));
    return 1;
  }
  std::printf("%s in %s succeeded (registry %s).\n", entryName, resolved, registryPath().c_str());
  return 0;
}
