// gaugebench run --watch: the edit-and-listen loop. Runs the scenario, then waits for the
// scenario or one of the aircraft's files to change and runs it again from a fresh load.
#include <filesystem>
#include <system_error>

#include "bench.h"
#include "commands.h"

namespace bench {

namespace {

constexpr uint32_t kPollMs = 250;

struct cStamp {
  bool exists = false;
  uintmax_t size = 0;
  std::filesystem::file_time_type time;
  bool operator==(const cStamp& o) const { return exists == o.exists && size == o.size && time == o.time; }
};

std::vector<cStamp> Stamps(const std::vector<std::string>& files) {
  std::vector<cStamp> stamps(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    const auto status = std::filesystem::status(files[i], ec);
    if (ec || !std::filesystem::is_regular_file(status)) continue;
    stamps[i].exists = true;
    stamps[i].size = std::filesystem::file_size(files[i], ec);
    stamps[i].time = std::filesystem::last_write_time(files[i], ec);
  }
  return stamps;
}

// The scenario and what a load of the aircraft reads, as the files are now. A setup that cannot
// load leaves the scenario alone to watch: fixing it is the change that matters.
std::vector<std::string> WatchedFiles(const cOptions& options) {
  std::vector<std::string> files = {AbsolutePath(options.scenario)};
  cScenario scenario;
  cSetup setup;
  std::string error;
  if (!LoadScenario(options.scenario, scenario, error) || !ResolveSetup(options, &scenario.header, setup, error)) {
    return files;
  }
  setup.listen = false;
  cBench probe(setup, nullptr);
  if (!probe.Start(error)) return files;
  for (const std::string& f : probe.SourceFiles()) files.push_back(f);
  return files;
}

}  // namespace

int WatchCommand(const cOptions& options) {
  cOptions once = options;
  once.watch = false;
  while (true) {
    const int status = RunCommand(once);
    // Without a scenario file there is nothing to watch; any other mistake is the edit awaited.
    std::error_code ec;
    if (status == kExitUsage && !std::filesystem::is_regular_file(once.scenario, ec)) return status;
    const std::vector<std::string> files = WatchedFiles(once);
    std::printf("watch: exit status %d; watching %zu files (the scenario and the aircraft's); change one to run again, "
                "Ctrl-C to stop\n",
                status, files.size());
    std::fflush(stdout);
    const std::vector<cStamp> before = Stamps(files);
    std::vector<cStamp> now = before;
    while (now == before) {
      sys::SleepMs(kPollMs);
      now = Stamps(files);
    }
    // An editor may still be writing: wait until the files hold still for one poll.
    for (std::vector<cStamp> last = now;; last = now) {
      sys::SleepMs(kPollMs);
      now = Stamps(files);
      if (now == last) break;
    }
    for (size_t i = 0; i < files.size(); ++i) {
      if (!(now[i] == before[i])) {
        std::printf("watch: %s changed; running again\n\n", files[i].c_str());
        break;
      }
    }
    std::fflush(stdout);
  }
}

}  // namespace bench
