/*
 * Reads and writes the shell registration of the four page types under HKEY_CLASSES_ROOT through
 * the vlRegistry COM object. Each public call makes its own ClassesRegistry, so no registry
 * selection outlives a call. IsRegistered, WriteRegistration and RemoveRegistration build every
 * key path from one PageTypeInfo row of kPageTypes and the verb constants. SetAssociation writes
 * or removes, then projects the registry to the desktop whether that step succeeded or threw, and
 * passes any registry error on unchanged.
 */
#include "ShellAssociation.h"

#include "DesktopProjection.h"

#include "vlcore/vlRegistry.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/app.h"
#include "runtime/com/bstr.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"

#include <objbase.h>

#include <array>

namespace {

using runtime::com::Bstr;
using runtime::com::check;
using runtime::com::ComPtr;
using runtime::com::Variant;

constexpr std::array<std::string_view, 1> kAspExtensions{".asp"};
constexpr std::array<std::string_view, 3> kPhpExtensions{".php", ".php3", ".phtml"};
constexpr std::array<std::string_view, 2> kSsiExtensions{".ssi", ".shtml"};
constexpr std::array<std::string_view, 2> kHtmExtensions{".htm", ".html"};

// Rows run in the order ASP, PHP, SSI, HTM, and only HTM has no default icon. Each extensions span
// views one of the static arrays above, so it stays valid for the program's life.
const std::array<PageTypeInfo, 4> kPageTypes{{
    {PageType::ASP, kAspExtensions, "aspfile", "text/asp", "Active Server Pages", true},
    {PageType::PHP, kPhpExtensions, "phpfile", "text/php", "Pre Hypertext Processor", true},
    {PageType::SSI, kSsiExtensions, "ssifile", "text/ssi", "ServerSide Includes", true},
    {PageType::HTM, kHtmExtensions, "htmlfile", "text/html", "HyperText Markup Language", false},
}};

constexpr std::string_view kContentTypeValue = "Content Type";
constexpr std::string_view kDefaultIconKey = "\\DefaultIcon";
constexpr std::string_view kCommandKey = "\\command";
constexpr std::string_view kProgramName = "quortesh";

// One registry object per routine, on HKEY_CLASSES_ROOT, writing text values.
class ClassesRegistry {
 public:
  // Every registry call goes through check, so a failed step throws out of the constructor. Values
  // are written and read as REG_SZ text.
  ClassesRegistry() {
    check(CoCreateInstance(CLSID_vlRegistry, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cReg.put())));
    check(m_cReg->put_ClassKey(vlHKEY_CLASSES_ROOT));
    check(m_cReg->put_ValueType(vlREG_SZ));
    check(m_cReg->put_Default(Variant("")));
  }
  // A value that is missing reads as "".
  std::string Read(std::string_view section, std::string_view value) {
    Select(section, value);
    Variant read;
    check(m_cReg->get_Value(read.put()));
    // A value of another type, or none at all, reads as the empty text. That never equals a class
    // key, content type or verb text, so IsRegistered then answers false.
    return read.type() == VT_BSTR ? read.to_string() : std::string();
  }
  void Write(std::string_view section, std::string_view value, std::string_view text) {
    Select(section, value);
    check(m_cReg->put_ValueType(vlREG_SZ));
    check(m_cReg->put_Value(Variant(text)));
  }
  // A key that is already gone needs no removal.
  void Remove(std::string_view section) {
    Select(section, "");
    VARIANT_BOOL exists = VARIANT_FALSE;
    check(m_cReg->get_KeyExists(&exists));
    if (!exists) return;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    check(m_cReg->DeleteKey(&deleted));
  }

 private:
  // Section and value names are set together before each access, so each call works on the key it
  // names and not on one an earlier call selected. The empty value name selects the key's default
  // value.
  void Select(std::string_view section, std::string_view value) {
    check(m_cReg->put_SectionKey(Bstr(section).get()));
    check(m_cReg->put_ValueKey(Bstr(value).get()));
  }
  ComPtr<vlRegistry> m_cReg;
};

std::string Joined(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

bool IsRegistered(ClassesRegistry& reg, const PageTypeInfo& t) {
  std::string_view first = t.extensions.front();
  // Only the first extension is tested. For PHP, ".php" must name "phpfile" with content type
  // "text/php", and "phpfile\shell\Edit_with_Quorvel" must hold "&Edit with Quorvel"; ".php3" and
  // ".phtml" are never read.
  if (reg.Read(first, "") != t.class_key) return false;
  if (reg.Read(first, kContentTypeValue) != t.content_type) return false;
  return reg.Read(Joined(t.class_key, Joined("\\", kVerbKey)), "") == kVerbText;
}

void WriteRegistration(ClassesRegistry& reg, const PageTypeInfo& t) {
  // Every extension of the type points to the same class key and content type. The class
  // description, icon and verb follow, each written over any value already there.
  for (std::string_view extension : t.extensions) {
    reg.Write(extension, "", t.class_key);
    reg.Write(extension, kContentTypeValue, t.content_type);
  }
  reg.Write(t.class_key, "", t.description);
  if (t.default_icon) reg.Write(Joined(t.class_key, kDefaultIconKey), "", IconValue());
  const std::string verb = Joined(t.class_key, Joined("\\", kVerbKey));
  reg.Write(verb, "", kVerbText);
  reg.Write(Joined(verb, kCommandKey), "", CommandValue());
}

void RemoveRegistration(ClassesRegistry& reg, const PageTypeInfo& t) {
  // The extension keys and the class key itself stay; only the icon and verb keys go. The command
  // key, which lies under the verb key, is removed before it.
  if (t.default_icon) reg.Remove(Joined(t.class_key, kDefaultIconKey));
  const std::string verb = Joined(t.class_key, Joined("\\", kVerbKey));
  reg.Remove(Joined(verb, kCommandKey));
  reg.Remove(verb);
}

}  // namespace

std::span<const PageTypeInfo> PageTypes() { return kPageTypes; }

const PageTypeInfo& PageTypeOf(PageType type) {
  for (const PageTypeInfo& t : kPageTypes)
    if (t.type == type) return t;
  // A type that matches no row falls back to the first row, ASP.
  return kPageTypes.front();
}

std::string ProgramFile() {
  // A program in the root folder gets one separator, not two.
  std::string folder = runtime::App().Path();
  // With folder "C:/Apps" this gives "C:/Apps/quortesh"; with "C:/" it gives "C:/quortesh"; an
  // empty folder gives "/quortesh".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + std::string(kProgramName);
}

std::string IconValue() { return ProgramFile() + ",0"; }

// The quotes keep a folder with spaces as one argument, and %1 is where the file goes, e.g.
// "C:/Apps/quortesh" %1.
std::string CommandValue() { return "\"" + ProgramFile() + "\" %1"; }

bool GetAssociation(PageType type) {
  ClassesRegistry reg;
  return IsRegistered(reg, PageTypeOf(type));
}

void SetAssociation(PageType type, std::string_view sState) {
  const PageTypeInfo& t = PageTypeOf(type);
  ClassesRegistry reg;
  try {
    if (sState == "on") {
      // Writing over the registration in place: nothing is removed first, so a refusal
      // half-way leaves the type registered as it was.
      WriteRegistration(reg, t);
    } else if (IsRegistered(reg, t)) {
      RemoveRegistration(reg, t);
    }
  } catch (...) {
    // The desktop follows what the registry holds, also after a refused write.
    TryProjectAssociationsToDesktop();
    // The registry's own error goes on to the caller only after the desktop has been brought up to
    // date.
    throw;
  }
  ProjectAssociationsToDesktop();
}
