// The host function table's layout on the build's own pointer width: the entries the module calls
// sit after the six header words, and the init and deinit words hold routines, under the host's
// 4-byte packing (so on x64 the routines sit at 4 and 12, not on 8-byte boundaries).
#include <gtest/gtest.h>

#include <cstddef>

#include "hostlink/host_gauge_interface.h"

namespace {

// The header: module id, the init and deinit routines, flags, priority and version. Six 32-bit
// words on 32-bit; a 64-bit host's routines take a pointer each, packed to 4 bytes.
constexpr std::size_t kHeaderSize = 4 * 4 + 2 * sizeof(void*);

TEST(HostTableLayout, CalledEntriesSitWhereTheHostOfThisWidthPutsThem) {
  EXPECT_EQ(offsetof(cHostFunctionTable, moduleInit), 4u);
  EXPECT_EQ(offsetof(cHostFunctionTable, moduleDeinit), 4 + sizeof(void*));
  EXPECT_EQ(offsetof(cHostFunctionTable, version), kHeaderSize - 4);
  EXPECT_EQ(sizeof(cHostFunctionTable::moduleInit), sizeof(void*));
  EXPECT_EQ(sizeof(cHostFunctionTable::moduleDeinit), sizeof(void*));
  // Each entry's byte offset in the 32-bit table, and where the same entry is on this build.
  const struct {
    const char* name;
    std::size_t offset32;
    std::size_t offset;
  } entries[] = {
      {"HostElementsQuery", 96, offsetof(cHostFunctionTable, HostElementsQuery)},
      {"HostElementsInstall", 100, offsetof(cHostFunctionTable, HostElementsInstall)},
      {"HostElementsInitialise", 104, offsetof(cHostFunctionTable, HostElementsInitialise)},
      {"HostElementsUpdate", 108, offsetof(cHostFunctionTable, HostElementsUpdate)},
      {"HostElementsGenerate", 112, offsetof(cHostFunctionTable, HostElementsGenerate)},
      {"HostElementsDraw", 116, offsetof(cHostFunctionTable, HostElementsDraw)},
      {"HostElementsKill", 124, offsetof(cHostFunctionTable, HostElementsKill)},
      {"HostSendKeyEvent", 144, offsetof(cHostFunctionTable, HostSendKeyEvent)},
      {"HostReadVariable", 160, offsetof(cHostFunctionTable, HostReadVariable)},
      {"HostLookupNamedVar", 204, offsetof(cHostFunctionTable, HostLookupNamedVar)},
      {"HostRegisterNamedVar", 208, offsetof(cHostFunctionTable, HostRegisterNamedVar)},
      {"HostGetNamedVar", 212, offsetof(cHostFunctionTable, HostGetNamedVar)},
      {"HostSetNamedVar", 220, offsetof(cHostFunctionTable, HostSetNamedVar)},
      {"HostAddKeyHandler", 320, offsetof(cHostFunctionTable, HostAddKeyHandler)},
      {"HostRemoveKeyHandler", 324, offsetof(cHostFunctionTable, HostRemoveKeyHandler)},
  };
  for (const auto& e : entries) {
    EXPECT_EQ(e.offset, kHeaderSize + (e.offset32 - 24) / 4 * sizeof(void*)) << e.name;
  }
}

}  // namespace
