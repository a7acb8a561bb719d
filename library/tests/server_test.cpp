// The in-process server: registration into the test's registry, creation by class identifier,
// refusal of the class that only defines an interface, and unregistration.
#include "library_fixture.h"
#include "platform/registry_key.h"
#include "registry_text.h"

#include "runtime/com/variant.h"

#include <filesystem>

namespace vltest {
namespace {

using runtime::com::ComPtr;

// Each row describes one class the library registers as creatable. eventInterface is null when the
// class has no source interface, and both the registration and connection-point tests branch on
// that.
struct ClassCase {
  const char* name;
  const CLSID& clsid;
  const IID& defaultInterface;
  const IID* eventInterface;
};

// vlISubclass is left out on purpose: separate checks expect it to be neither registered nor
// creatable.
const ClassCase kCreatable[] = {
    {"vlMRUFileList", CLSID_vlMRUFileList, IID__vlMRUFileList, nullptr},
    {"vlUtilGeneral", CLSID_vlUtilGeneral, IID__vlUtilGeneral, nullptr},
    {"vlRegistry", CLSID_vlRegistry, IID__vlRegistry, nullptr},
    {"vlScrollBars", CLSID_vlScrollBars, IID__vlScrollBars, &IID___vlScrollBars},
    {"vlCTimer", CLSID_vlCTimer, IID__vlCTimer, &IID___vlCTimer},
    {"vlGSubclass", CLSID_vlGSubclass, IID__vlGSubclass, nullptr},
    {"vlPopupMenu", CLSID_vlPopupMenu, IID__vlPopupMenu, &IID___vlPopupMenu},
    {"vlCommonDialog", CLSID_vlCommonDialog, IID__vlCommonDialog, nullptr},
    {"vlInifile", CLSID_vlInifile, IID__vlInifile, nullptr},
    {"vlWRAXImageList", CLSID_vlWRAXImageList, IID__vlWRAXImageList, nullptr},
};

// canonical throws if the library file is missing. Comparing canonical forms accepts a registered
// path spelled differently, through links or relative parts.
std::string CanonicalLibraryPath() { return std::filesystem::canonical(LibraryPath()).string(); }

std::string Canonical(const std::string& path) {
  std::error_code ec;
  auto result = std::filesystem::canonical(path, ec);
  // When the path cannot be resolved, it is returned unchanged, so a wrong registered path fails
  // the comparison instead of throwing.
  return ec ? path : result.string();
}

// Version 17.0 here must match the "Version" value expected under each interface's TypeLib key.
std::string TypeLibVersionKey() { return "TypeLib\\" + GuidText(LIBID_vlcore) + "\\17.0"; }

using VlcoreServer = RegisteredLibrary;

TEST_F(VlcoreServer, RegistersEveryCreatableClassWithThisFileAndAProgId) {
  for (const ClassCase& c : kCreatable) {
    SCOPED_TRACE(c.name);
    const std::string key = "CLSID\\" + GuidText(c.clsid);
    // The default value of the class key holds the class name, for example "vlCTimer".
    EXPECT_EQ(ReadClassesRoot(key).text, c.name);
    RegText server = ReadClassesRoot(key + "\\InprocServer32");
    ASSERT_TRUE(server.found);
    // InprocServer32 must name this very library file; the ThreadingModel value beside it must be
    // Apartment.
    EXPECT_EQ(Canonical(server.text), CanonicalLibraryPath());
    EXPECT_EQ(ReadClassesRoot(key + "\\InprocServer32", "ThreadingModel").text, "Apartment");
    // The ProgID is "vlcore." plus the class name and is checked in both directions: class to
    // ProgID, ProgID to class, and through CLSIDFromProgID.
    const std::string progId = std::string("vlcore.") + c.name;
    EXPECT_EQ(ReadClassesRoot(key + "\\ProgID").text, progId);
    EXPECT_EQ(ReadClassesRoot(progId + "\\CLSID").text, GuidText(c.clsid));
    CLSID fromProgId{};
    EXPECT_EQ(CLSIDFromProgID(progId.c_str(), &fromProgId), S_OK);
    EXPECT_EQ(fromProgId, c.clsid);
  }
  // The interface-only class gets no CLSID key at all.
  EXPECT_FALSE(ClassesRootKeyExists("CLSID\\" + GuidText(CLSID_vlISubclass)));
}

TEST_F(VlcoreServer, RegistersTheTypeLibraryAndEveryInterface) {
  const std::string key = TypeLibVersionKey();
  RegText help = ReadClassesRoot(key);
  ASSERT_TRUE(help.found);
  // rfind with position 0 is a starts-with test; the next line requires some text after the
  // prefix.
  EXPECT_EQ(help.text.rfind("VORLANE - ", 0), 0u) << help.text;
  EXPECT_GT(help.text.size(), std::string("VORLANE - ").size());
  EXPECT_EQ(Canonical(ReadClassesRoot(key + "\\409\\linux64").text), CanonicalLibraryPath());
  EXPECT_EQ(ReadClassesRoot(key + "\\FLAGS").text, "0");

  struct InterfaceCase {
    std::string name;
    const IID& iid;
  };
  // The list starts with _vlISubclass, whose interface is registered although its class is not.
  // Each class adds _Name and, with events, __Name, so the list holds 1 + 10 + 3 = 14 interfaces.
  std::vector<InterfaceCase> interfaces{{"_vlISubclass", IID__vlISubclass}};
  for (const ClassCase& c : kCreatable) {
    interfaces.push_back({std::string("_") + c.name, c.defaultInterface});
    if (c.eventInterface) interfaces.push_back({std::string("__") + c.name, *c.eventInterface});
  }
  for (const InterfaceCase& i : interfaces) {
    SCOPED_TRACE(i.name);
    const std::string ikey = "Interface\\" + GuidText(i.iid);
    EXPECT_EQ(ReadClassesRoot(ikey).text, i.name);
    EXPECT_EQ(ReadClassesRoot(ikey + "\\TypeLib").text, GuidText(LIBID_vlcore));
    EXPECT_EQ(ReadClassesRoot(ikey + "\\TypeLib", "Version").text, "17.0");
    // Only the presence of a proxy-stub key is checked, not its value.
    EXPECT_TRUE(ReadClassesRoot(ikey + "\\ProxyStubClsid32").found);
  }
}

TEST_F(VlcoreServer, CreatesEveryCreatableClassByItsIdentifier) {
  for (const ClassCase& c : kCreatable) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> object;
    // The class is created through its default interface and then queried for IDispatch and
    // IUnknown.
    ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, c.defaultInterface, object.put_void()), S_OK);
    ComPtr<IDispatch> dispatch = object.as<IDispatch>();
    EXPECT_TRUE(dispatch);
    ComPtr<IUnknown> identity = object.as<IUnknown>();
    EXPECT_TRUE(identity);
    ComPtr<IConnectionPointContainer> events = object.as<IConnectionPointContainer>();
    // A connection-point container must exist exactly when the row has an event interface.
    EXPECT_EQ(static_cast<bool>(events), c.eventInterface != nullptr);
    if (events) {
      ComPtr<IConnectionPoint> point;
      EXPECT_EQ(events->FindConnectionPoint(*c.eventInterface, point.put()), S_OK);
    }
  }
}

TEST_F(VlcoreServer, RefusesTheClassThatOnlyDefinesTheClientInterface) {
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(CLSID_vlISubclass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.put_void()),
            REGDB_E_CLASSNOTREG);
  // Even with a class key pointing at the library, the library offers no class object for it.
  const std::string key = "CLSID\\" + GuidText(CLSID_vlISubclass) + "\\InprocServer32";
  // Writing the server path by hand makes COM load the library. The library then refuses a class
  // object, which turns REGDB_E_CLASSNOTREG into CLASS_E_CLASSNOTAVAILABLE.
  ASSERT_EQ(testsupport::WriteRegistryText(HKEY_CLASSES_ROOT, key, nullptr, LibraryPath()), ERROR_SUCCESS);
  EXPECT_EQ(CoCreateInstance(CLSID_vlISubclass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.put_void()),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(object);
}

TEST_F(VlcoreServer, LateBindingFindsMembersByNameWithoutRegardToCase) {
  ComPtr<IDispatch> timer = Create<IDispatch>(CLSID_vlCTimer);
  ASSERT_TRUE(timer);
  struct NameCase {
    const char* name;
    DISPID dispid;
  };
  // The names use mixed, lower and upper case, and each must resolve to the same dispid as its
  // declared member.
  const NameCase cases[] = {{"Item", _vlCTimer::dispidItem},
                            {"interval", _vlCTimer::dispidInterval},
                            {"PULSETIMER", _vlCTimer::dispidPulseTimer}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(timer->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, c.dispid);
  }
  LPOLESTR unknown = const_cast<LPOLESTR>("NoSuchMember");
  DISPID id = 0;
  EXPECT_EQ(timer->GetIDsOfNames(IID_NULL, &unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(VlcoreServer, UnregistrationRemovesExactlyWhatRegistrationWrote) {
  // Another version of the type library, registered by someone else, stays.
  const std::string other = "TypeLib\\" + GuidText(LIBID_vlcore) + "\\16.0";
  // A 16.0 key beside the library's own 17.0 shows that unregistration removes only the version it
  // wrote.
  ASSERT_EQ(platform::RegKey().create(HKEY_CLASSES_ROOT, other.c_str(), KEY_WRITE), ERROR_SUCCESS);

  ASSERT_EQ(RunRegsvr({"-u", LibraryPath()}), 0);
  for (const ClassCase& c : kCreatable) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ClassesRootKeyExists("CLSID\\" + GuidText(c.clsid)));
    EXPECT_FALSE(ClassesRootKeyExists(std::string("vlcore.") + c.name));
    EXPECT_FALSE(ClassesRootKeyExists("Interface\\" + GuidText(c.defaultInterface)));
    if (c.eventInterface) { EXPECT_FALSE(ClassesRootKeyExists("Interface\\" + GuidText(*c.eventInterface))); }
  }
  EXPECT_FALSE(ClassesRootKeyExists("Interface\\" + GuidText(IID__vlISubclass)));
  EXPECT_FALSE(ClassesRootKeyExists(TypeLibVersionKey()));
  EXPECT_TRUE(ClassesRootKeyExists(other));
  // The shared CLSID root must survive the removal of the library's class keys under it.
  EXPECT_TRUE(ClassesRootKeyExists("CLSID"));

  ComPtr<IUnknown> object;
  // After unregistration, COM no longer finds the class at all.
  EXPECT_EQ(CoCreateInstance(CLSID_vlCTimer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.put_void()),
            REGDB_E_CLASSNOTREG);

  // With the other version gone too, nothing of the library's type library is left.
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, other.c_str()), ERROR_SUCCESS);
  // Registering again and unregistering with no other version present must remove the whole
  // TypeLib GUID key, not only its 17.0 subkey.
  ASSERT_EQ(RunRegsvr({LibraryPath()}), 0);
  ASSERT_EQ(RunRegsvr({"-u", LibraryPath()}), 0);
  EXPECT_FALSE(ClassesRootKeyExists("TypeLib\\" + GuidText(LIBID_vlcore)));
}

}  // namespace
}  // namespace vltest
