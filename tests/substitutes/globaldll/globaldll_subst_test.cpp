// The substitute "GLOBAL.DLL": found by its bare name once loaded by path, and its record.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstring>

#include "subst_globaldll/globaldll_control.h"

namespace {

TEST(GlobalDllSubstitute, LoadedByPathIsFoundByItsBareNameOnly) {
  EXPECT_EQ(dlopen("GLOBAL.DLL", RTLD_NOW | RTLD_NOLOAD), nullptr);
  void* library = dlopen(KZO_GLOBALDLL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  void* found = dlopen("GLOBAL.DLL", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(found, library);
  if (found != nullptr) dlclose(found);
  dlclose(library);
  EXPECT_EQ(dlopen("GLOBAL.DLL", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(GlobalDllSubstitute, TheRecordHoldsWhatTheHostSets) {
  void* library = dlopen(KZO_GLOBALDLL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* record = static_cast<const unsigned char*>(dlsym(library, "Linkage"));
  auto setTime = reinterpret_cast<globaldll_subst_set_time_of_day_fn>(dlsym(library, "globaldll_subst_set_time_of_day"));
  auto setSound = reinterpret_cast<globaldll_subst_set_sound_fn>(dlsym(library, "globaldll_subst_set_sound"));
  auto reset = reinterpret_cast<globaldll_subst_reset_fn>(dlsym(library, "globaldll_subst_reset"));
  ASSERT_NE(record, nullptr);
  ASSERT_NE(setTime, nullptr);
  ASSERT_NE(setSound, nullptr);
  ASSERT_NE(reset, nullptr);

  // Large enough for every offset read.
  Dl_info info{};
  void* entry = nullptr;
  ASSERT_NE(dladdr1(record, &info, &entry, RTLD_DL_SYMENT), 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_GE(static_cast<const ElfW(Sym)*>(entry)->st_size, 4450u);

  // The sound is on after loading.
  uint32_t sound = 0;
  std::memcpy(&sound, record + kGlobalDllSoundOffset, 4);
  EXPECT_EQ(sound, 1u);

  setTime(3);
  setSound(0x01020304u);
  EXPECT_EQ(record[kGlobalDllTimeOfDayOffset], 3);
  EXPECT_EQ(record[kGlobalDllSoundOffset], 0x04);
  std::memcpy(&sound, record + kGlobalDllSoundOffset, 4);
  EXPECT_EQ(sound, 0x01020304u);

  reset();
  EXPECT_EQ(record[kGlobalDllTimeOfDayOffset], 0);
  std::memcpy(&sound, record + kGlobalDllSoundOffset, 4);
  EXPECT_EQ(sound, 1u);
  dlclose(library);
}

}  // namespace
