// Where the per-user device file is looked for.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio/gauge_sound.h"
#include "audio_test_support.h"

namespace {

struct cPathCase {
  const char* name;
  std::optional<std::string> appData;
  std::optional<std::string> xdgConfigHome;
  std::optional<std::string> home;
  std::optional<std::string> path;  // none: no device file
};

}  // namespace

TEST(DeviceFile, PathFollowsTheEnvironment) {
  const std::string longest(239, 'a');  // 239 + 20 characters of the tail: exactly 259
  const cPathCase cases[] = {
      {"APPDATA", "/u/app", "/u/xdg", "/u/home", "/u/app\\kzo_sound\\sound.cfg"},
      {"XDG_CONFIG_HOME without APPDATA", std::nullopt, "/u/xdg", "/u/home", "/u/xdg/kzo_sound/sound.cfg"},
      {"HOME without either", std::nullopt, std::nullopt, "/u/home", "/u/home/.config/kzo_sound/sound.cfg"},
      {"empty values count as unset", "", "", "/u/home", "/u/home/.config/kzo_sound/sound.cfg"},
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"259 characters", longest, std::nullopt, std::nullopt, longest + "\\kzo_sound\\sound.cfg"},
      {"260 characters", longest + "a", "/u/xdg", std::nullopt, std::nullopt},
      {"long XDG folder", std::nullopt, std::string(300, 'x'), "/u/home", std::nullopt},
  };
  for (const cPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    cEnvironmentGuard environment;
    environment.Set("APPDATA", c.appData);
    environment.Set("XDG_CONFIG_HOME", c.xdgConfigHome);
    environment.Set("HOME", c.home);
    cPathText path("stale");
    EXPECT_EQ(DeviceFilePath(path), c.path.has_value());
    EXPECT_EQ(std::string(path.c_str()), c.path.value_or(""));
  }
}
