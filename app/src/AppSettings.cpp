/*
 * Reads and writes the settings as texts through one vlUtilGeneral, created the first time one is
 * needed. Each stored text becomes its switch by an exact comparison. Every library call's result
 * passes through runtime::com::check, so a failure leaves as a raised error rather than as an
 * empty value.
 */
#include "AppSettings.h"

#include "TextArgument.h"

#include "vlcore/vlcore_ids.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

#include "objbase.h"

using runtime::com::Bstr;

// The whole text is compared, so "Off" or " off" still leaves backups on.
bool BackupEnabled(std::string_view stored) { return stored != kOff; }
bool DefaultCharsetChecked(std::string_view stored) { return stored == kOn; }
bool PaneShown(std::string_view stored) { return stored == kOn; }
bool WindowMaximized(std::string_view stored) { return stored == kWindowStateMaximized; }
std::string_view OnOffText(bool on) { return on ? kOn : kOff; }

// The one-argument form reads under the program's own title.
std::string AppSettings::Get(std::string_view name) { return Get(name, kAppTitle); }

std::string AppSettings::Get(std::string_view name, std::string_view appName) {
  TextArgument valueName(name), app(appName);
  Bstr text;
  runtime::com::check(Util().rGetRegistry(valueName.ref(), app.ref(), text.put()));
  return text.str();
}

void AppSettings::Set(std::string_view name, std::string_view value) {
  TextArgument valueName(name), text(value), app(kAppTitle);
  runtime::com::Variant result;
  runtime::com::check(Util().rSetRegistry(valueName.ref(), text.ref(), app.ref(), result.put()));
}

std::string AppSettings::LibraryVersion() {
  Bstr text;
  runtime::com::check(Util().extractVersion(text.put()));
  return text.str();
}

// Made on the first call and kept in m_cUtil for all later calls.
vlUtilGeneral& AppSettings::Util() {
  // On a failed creation CoCreateInstance leaves the pointer null and check raises, so m_cUtil
  // stays empty and the next call tries again.
  if (!m_cUtil)
    runtime::com::check(
        CoCreateInstance(CLSID_vlUtilGeneral, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cUtil.put())));
  return *m_cUtil;
}
