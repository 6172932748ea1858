// Creation by name through the registry: programmatic and class
// identifiers, the library loaded for them and let go again, and each way
// creation can fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "automation/c_api.h"
#include "automation/identifiers.h"
#include "automation/server_exports.h"
#include "platform/automation/class_objects.h"
#include "platform/automation/dispatch.h"
#include "platform/dynamic_library.h"
#include "platform/registry.h"
#include "support/registry_sandbox.h"
#include "support/server_library.h"

namespace {

using namespace orvane::platform;
using namespace orvane::automation;
using orvane::testing::RegistrySandbox;
using orvane::testing::VersionOf;

const char16_t* const kOurProgId = ORVANE_64BIT ? u"OrvaneLib64.gif" : u"OrvaneLib.gif";

// Each test runs with the server registered through the library's own registration entry, inside a
// registry sandbox, and with unused server libraries freed at both ends.
class CreationByName : public ::testing::Test {
 protected:
  // Registered by the library file itself, as the registration tool does.
  void SetUp() override {
    orvane::testing::ServerLibrary server;
    ASSERT_TRUE(server.complete()) << server.library.error();
    // SetUp stops here if the library could not be loaded or its registration failed.
    ASSERT_EQ(server.register_server(), status::kOk);
    // Freeing at both ends keeps a library loaded in one test from still being loaded when the
    // next test counts what it frees.
    FreeUnusedServerLibraries();
  }
  void TearDown() override { FreeUnusedServerLibraries(); }

  // Points the class's registration at another file.
  void RegisterLibraryAt(const std::string& path) {
    UpdateRegistry([&](RegistryTree& t) {
      // The empty value name sets the key's default value, which holds the file the class is
      // loaded from.
      t.SetValue("CLSID\\" + FormatGuid(CLSID_gif) + "\\InprocServer32", "", path);
    });
  }

  // As a member it is constructed before SetUp runs and destroyed after TearDown.
  RegistrySandbox sandbox_;
};

TEST_F(CreationByName, ProgIdAndClassIdGiveTheSameObject) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(kOurProgId, &clsid), status::kOk);
  EXPECT_EQ(clsid, CLSID_gif);
  std::u16string clsid_text;
  // FormatGuid gives ASCII text, so widening each char gives the UTF-16 name CLSIDFromName takes.
  for (char c : FormatGuid(CLSID_gif)) clsid_text += static_cast<char16_t>(c);
  CLSID by_text;
  ASSERT_EQ(CLSIDFromName(clsid_text, &by_text), status::kOk);
  EXPECT_EQ(by_text, CLSID_gif);

  ComPtr<IDispatch> by_progid, by_clsid;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, IID_IDispatch, reinterpret_cast<void**>(by_progid.out())), status::kOk);
  ASSERT_EQ(CoCreateInstance(by_text, nullptr, IID_IDispatch, reinterpret_cast<void**>(by_clsid.out())), status::kOk);
  // Two creations give two separate objects of the same class, which report the same version text.
  EXPECT_NE(by_progid.get(), by_clsid.get());
  EXPECT_EQ(VersionOf(by_progid.get()), kVersionText);
  EXPECT_EQ(VersionOf(by_clsid.get()), VersionOf(by_progid.get()));
}

TEST_F(CreationByName, TheLibraryGoesOnlyWhenItsLastObjectHasGone) {
  // A second look at the loaded library, to ask it the unload question.
  orvane::testing::ServerLibrary server;
  ComPtr<IDispatch> object;
  ASSERT_EQ(CoCreateInstance(CLSID_gif, nullptr, IID_IDispatch, reinterpret_cast<void**>(object.out())), status::kOk);
  // The library loaded through the registry still has a live object, so it refuses to unload.
  EXPECT_EQ(server.can_unload_now(), status::kFalse);
  EXPECT_EQ(DllCanUnloadNow(), status::kOk);  // the test's own copy of the code made nothing
  EXPECT_EQ(FreeUnusedServerLibraries(), 0);  // still in use: kept
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_gif, IID_IClassFactory, reinterpret_cast<void**>(factory.out())), status::kOk);
  // A lock keeps the library loaded after its last object is released.
  ASSERT_EQ(factory->LockServer(1), status::kOk);
  object.reset();
  EXPECT_EQ(server.can_unload_now(), status::kFalse);  // locked
  EXPECT_EQ(FreeUnusedServerLibraries(), 0);
  ASSERT_EQ(factory->LockServer(0), status::kOk);
  factory.reset();
  // Only after the unlock and the factory's release does the library agree to unload, and exactly
  // one library is then freed.
  EXPECT_EQ(server.can_unload_now(), status::kOk);
  EXPECT_EQ(FreeUnusedServerLibraries(), 1);
  EXPECT_EQ(FreeUnusedServerLibraries(), 0);  // nothing loaded any more
}

TEST_F(CreationByName, EachFailureHasItsOwnStatus) {
  CLSID clsid;
  // A non-null start value lets the test see each failing creation clear the out pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLSIDFromProgID(u"Nobody.gif", &clsid), status::kClassString);
  EXPECT_EQ(CLSIDFromProgID(u"", &clsid), status::kClassString);
  EXPECT_EQ(CLSIDFromName(u"{not a guid}", &clsid), status::kClassString);

  const CLSID unregistered = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(CoCreateInstance(unregistered, nullptr, IID_IDispatch, &out), status::kClassNotReg);
  EXPECT_EQ(out, nullptr);

  // The file does not exist, and this is reported apart from a file that exists but cannot serve.
  RegisterLibraryAt(sandbox_.dir() / "missing.so");
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_gif, nullptr, IID_IDispatch, &out), status::kDllNotFound);
  EXPECT_EQ(out, nullptr);

  const std::string not_a_library = sandbox_.dir() / "text.so";
  { std::ofstream(not_a_library) << "not a library"; }
  RegisterLibraryAt(not_a_library);
  EXPECT_EQ(CoCreateInstance(CLSID_gif, nullptr, IID_IDispatch, &out), status::kErrorInDll);

  // A real library that is no server: the C library.
  RegisterLibraryAt(ModuleFileOf(reinterpret_cast<const void*>(&::getpid)));
  EXPECT_EQ(CoCreateInstance(CLSID_gif, nullptr, IID_IDispatch, &out), status::kErrorInDll);

  // A damaged registry is a read failure, not a missing class.
  { std::ofstream(sandbox_.file()) << "damaged\n"; }
  // Both lookup by name and creation read the damaged file and report the read failure.
  EXPECT_EQ(CLSIDFromProgID(kOurProgId, &clsid), status::kReadRegDb);
  EXPECT_EQ(CoCreateInstance(CLSID_gif, nullptr, IID_IDispatch, &out), status::kReadRegDb);
}

TEST_F(CreationByName, CInterfaceCreatesByNameAndReportsFailures) {
  std::string progid;
  // The prog id is ASCII, so narrowing each char16_t gives the name the C interface takes.
  for (const char16_t* p = kOurProgId; *p; ++p) progid += static_cast<char>(*p);
  orvane_gif* gif = nullptr;
  // Non-null on purpose: success must set it to nullptr.
  char* error = reinterpret_cast<char*>(1);
  ASSERT_EQ(orvane_gif_create_by_name(progid.c_str(), &gif, &error), status::kOk);
  EXPECT_EQ(error, nullptr);
  orvane_value result{};
  ASSERT_EQ(orvane_gif_invoke(gif, "Version", ORVANE_CALL_GET, nullptr, 0, &result, nullptr), status::kOk);
  std::string version(result.data, result.size);
  // The returned data is freed with orvane_free once it has been copied into version.
  orvane_free(result.data);
  EXPECT_NE(version.find(ORVANE_64BIT ? "(64 bit)" : "(32 bit)"), std::string::npos) << version;
  orvane_gif_release(gif);
  EXPECT_EQ(FreeUnusedServerLibraries(), 0);  // the release let the library go already

  // On failure the object pointer is cleared and an error text naming the unknown prog id is
  // handed out, which the caller frees.
  gif = reinterpret_cast<orvane_gif*>(1);
  EXPECT_EQ(orvane_gif_create_by_name("Nobody.gif", &gif, &error), status::kClassString);
  EXPECT_EQ(gif, nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error, "Invalid class string. Nobody.gif");
  orvane_free(error);
  // The error pointer may be null, but a missing name or a missing place for the object is
  // refused.
  EXPECT_EQ(orvane_gif_create_by_name(nullptr, &gif, nullptr), status::kPointer);
  EXPECT_EQ(orvane_gif_create_by_name("x", nullptr, nullptr), status::kPointer);
}

}  // namespace
