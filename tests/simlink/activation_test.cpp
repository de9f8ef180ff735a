// Activation contexts of the substitute system as the link uses them: the manifest found by its
// integer id only, the dependent assembly's identity, and the folder a bare library name is
// looked for in while a context is active.
#include <dlfcn.h>

#include <string>

#include "platform/activation.h"
#include "simlink/simlink_fixture.h"

namespace {

class ActivationTest : public SimLinkTest {};

TEST_F(ActivationTest, OnlyTheIntegerIdFindsTheManifest) {
  InstallSimConnect();
  EXPECT_EQ(CreateModuleActivationContext(modulePath.c_str(), "RT_MANIFEST", 0), nullptr);
  EXPECT_EQ(CreateModuleActivationContext(modulePath.c_str(), "IDR_RT_MANIFEST1", 0), nullptr);
  EXPECT_EQ(CreateModuleActivationContext(modulePath.c_str(), nullptr, 102), nullptr);
  EXPECT_EQ(CreateModuleActivationContext("/elsewhere/other.gau", nullptr, 101), nullptr);
  ActivationContext context = CreateModuleActivationContext(modulePath.c_str(), nullptr, 101);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(winsys_actctx_count(), 1u);
  ReleaseContext(context);
  EXPECT_EQ(winsys_actctx_count(), 0u);

  winsys_unregister_resources(modulePath.c_str());
  EXPECT_EQ(CreateModuleActivationContext(modulePath.c_str(), nullptr, 101), nullptr);
}

struct cIdentityCase {
  const char* name;
  const char* version;
  const char* token;
  bool accepted;
};

// The text with the case of every letter swapped: identities compare without regard to case.
std::string SwappedCase(const char* text) {
  std::string swapped(text);
  for (char& c : swapped) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return swapped;
}

TEST_F(ActivationTest, TheInstalledAssemblyMustServeTheDependentIdentity) {
  const std::string otherCaseName = SwappedCase(kSimConnectAssembly);
  const std::string otherCaseToken = SwappedCase(kSimConnectToken);
  const cIdentityCase cases[] = {
      {kSimConnectAssembly, kSimConnectVersion, kSimConnectToken, true},
      {kSimConnectAssembly, "10.0.62615.0", kSimConnectToken, true},
      {kSimConnectAssembly, "10.0.61259.3", kSimConnectToken, true},
      {otherCaseName.c_str(), kSimConnectVersion, otherCaseToken.c_str(), true},
      {kSimConnectAssembly, "10.0.61000.9", kSimConnectToken, false},
      {kSimConnectAssembly, "10.1.61259.0", kSimConnectToken, false},
      {kSimConnectAssembly, "11.0.61259.0", kSimConnectToken, false},
      {kSimConnectAssembly, "10.0.61259", kSimConnectToken, false},
      {kSimConnectAssembly, kSimConnectVersion, "0000000000000000", false},
      {"Microsoft.FlightSimulator.Other", kSimConnectVersion, kSimConnectToken, false},
  };
  for (const cIdentityCase& c : cases) {
    winsys_clear_assemblies();
    winsys_install_assembly(c.name, c.version, c.token, KZO_SIMCONNECT_DIR);
    ActivationContext context = CreateModuleActivationContext(modulePath.c_str(), nullptr, 101);
    EXPECT_EQ(context != nullptr, c.accepted) << c.name << " " << c.version << " " << c.token;
    if (context != nullptr) ReleaseContext(context);
  }
}

TEST_F(ActivationTest, TheActiveContextNamesTheFolderOfBareLibraryNames) {
  InstallSimConnect();
  EXPECT_EQ(LoadLibraryByName("SimConnect.dll"), nullptr);
  ActivationContext context = CreateModuleActivationContext(modulePath.c_str(), nullptr, 101);
  ASSERT_NE(context, nullptr);
  uintptr_t cookie = 0;
  ASSERT_TRUE(ActivateContext(context, cookie));
  EXPECT_STREQ(winsys_active_assembly_folder(), KZO_SIMCONNECT_DIR);
  LibraryHandle library = LoadLibraryByName("SimConnect.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library, sc.library);
  FreeLibraryHandle(library);
  DeactivateContext(cookie);
  EXPECT_EQ(winsys_active_assembly_folder(), nullptr);
  EXPECT_EQ(LoadLibraryByName("SimConnect.dll"), nullptr);
  ReleaseContext(context);
  EXPECT_FALSE(ActivateContext(context, cookie));
}

TEST_F(ActivationTest, ContextsNestAndTheInnermostDecides) {
  InstallSimConnect();
  const char* other = "/work/other-module.gau";
  const char manifest[] = "<assembly manifestVersion=\"1.0\"><dependency><dependentAssembly>"
                          "<assemblyIdentity type='win32' name='Other.Assembly' version='1.2.3.4' "
                          "publicKeyToken='aa'/></dependentAssembly></dependency></assembly>";
  winsys_register_resource(other, 24, 101, manifest, sizeof manifest - 1);
  winsys_install_assembly("Other.Assembly", "1.2.3.4", "aa", KZO_SIMCONNECT_NOOPEN_DIR);
  ActivationContext outer = CreateModuleActivationContext(modulePath.c_str(), nullptr, 101);
  ActivationContext inner = CreateModuleActivationContext(other, nullptr, 101);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  uintptr_t outerCookie = 0, innerCookie = 0;
  ASSERT_TRUE(ActivateContext(outer, outerCookie));
  ASSERT_TRUE(ActivateContext(inner, innerCookie));
  EXPECT_STREQ(winsys_active_assembly_folder(), KZO_SIMCONNECT_NOOPEN_DIR);
  EXPECT_EQ(winsys_active_actctx_depth(), 2u);
  DeactivateContext(innerCookie);
  EXPECT_STREQ(winsys_active_assembly_folder(), KZO_SIMCONNECT_DIR);
  DeactivateContext(outerCookie);
  EXPECT_EQ(winsys_active_actctx_depth(), 0u);
  ReleaseContext(inner);
  ReleaseContext(outer);
  winsys_unregister_resources(other);
}

TEST_F(ActivationTest, ResetDropsAssembliesAndContextsButKeepsTheModulesResources) {
  InstallSimConnect();
  ActivationContext context = CreateModuleActivationContext(modulePath.c_str(), nullptr, 101);
  ASSERT_NE(context, nullptr);
  uintptr_t cookie = 0;
  ASSERT_TRUE(ActivateContext(context, cookie));
  winsys_reset();
  EXPECT_EQ(winsys_actctx_count(), 0u);
  EXPECT_EQ(winsys_active_actctx_depth(), 0u);
  EXPECT_EQ(winsys_active_assembly_folder(), nullptr);
  EXPECT_EQ(CreateModuleActivationContext(modulePath.c_str(), nullptr, 101), nullptr);
  InstallSimConnect();
  context = CreateModuleActivationContext(modulePath.c_str(), nullptr, 101);
  EXPECT_NE(context, nullptr);
  ReleaseContext(context);
}

}  // namespace
