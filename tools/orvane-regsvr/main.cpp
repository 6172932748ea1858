// orvane-regsvr: registers an in-process server library, or removes its
// registration, by loading it and calling its DllRegisterServer or
// DllUnregisterServer export.
//
//   orvane-regsvr [-u] [-s] LIBRARY
//
// Exit codes, so scripts can tell what went wrong:
//   0  done
//   2  wrong usage
//   3  the library cannot be loaded
//   4  the library lacks the export
//   5  the export reported a failure
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/automation/class_objects.h"
#include "platform/dynamic_library.h"
#include "platform/registry.h"

namespace {

using namespace orvane::platform;

constexpr const char* kUsage =
    "usage: orvane-regsvr [-u] [-s] LIBRARY\n"
    "  registers the in-process server LIBRARY (-u: removes its registration)\n"
    "  -s: print nothing on success\n"
    "The registry is $ORVANE_REGISTRY, or registry.reg in the user's data folder.\n";

enum Exit { kDone = 0, kUsageError = 2, kCannotLoad = 3, kNoExport = 4, kExportFailed = 5 };

// The path as given, made absolute without resolving links, so the registry
// names the library by the name it was registered under.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

std::string RegistryLocation() {
  try {
    return RegistryFilePath();
  } catch (const ERegistryError&) {
    return "(no location: set HOME or ORVANE_REGISTRY)";
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false, silent = false;
  std::string library;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-u") {
      unregister = true;
    } else if (arg == "-s") {
      silent = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return kDone;
    } else if (!arg.empty() && arg.front() == '-') {
      std::cerr << "orvane-regsvr: unknown option " << arg << "\n" << kUsage;
      return kUsageError;
    } else if (library.empty()) {
      library = arg;
    } else {
      std::cerr << kUsage;
      return kUsageError;
    }
  }
  if (library.empty()) {
    std::cerr << kUsage;
    return kUsageError;
  }

  // A name without a folder would be searched for on the library path; the
  // user means the file they named.
  const std::string path = Absolute(library);
  DynamicLibrary loaded(path);
  if (!loaded) {
    std::cerr << "orvane-regsvr: cannot load " << path << ": " << loaded.error() << "\n";
    return kCannotLoad;
  }
  const char* export_name = unregister ? kDllUnregisterServer : kDllRegisterServer;
  const auto entry = reinterpret_cast<DllRegisterServerFn>(loaded.Symbol(export_name));
  if (!entry) {
    std::cerr << "orvane-regsvr: " << path << " has no " << export_name
              << " export; it is not an in-process server\n";
    return kNoExport;
  }
  const HRESULT hr = entry();
  if (status::Failed(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    std::cerr << "orvane-regsvr: " << export_name << " in " << path << " failed (" << code
              << "); check that the registry " << RegistryLocation() << " can be written\n";
    return kExportFailed;
  }
  if (!silent) std::cout << export_name << " in " << path << " succeeded.\n";
  return kDone;
}
