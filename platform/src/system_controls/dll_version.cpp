// The common controls' version, as their library answers it through DllGetVersion: programs
// that load "comctl32.dll" get the platform itself, whose controls behave as version 5.81.
#include "platform/testing_controls.h"
#include "shlwapi.h"
#include "winerror.h"

namespace {

struct Version {
  DWORD major = 5, minor = 81, build = 4974;
};

Version& version() {
  static Version v;
  return v;
}

}  // namespace

extern "C" PLATFORM_API HRESULT DllGetVersion(DLLVERSIONINFO* info) {
  if (!info || info->cbSize < sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
  const Version& v = version();
  if (v.major == 0) return E_FAIL;
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformID = DLLVER_PLATFORM_NT;
  return S_OK;
}

PLATFORM_API void ptest_set_common_controls_version(DWORD major, DWORD minor, DWORD build) {
  version() = Version{major, minor, build};
}
