// The edit-and-listen loop: the shell's reload and run --watch see the aircraft's files as they
// are after an edit, without the bench being restarted.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_test_support.h"

namespace {

using namespace bench_test;

// The bench as a child process: its input a pipe the test writes lines into, its output a file
// the test waits on. Waiting is for the bench's own output to appear, bounded, never for time.
class cLiveBench {
 public:
  cLiveBench(const std::vector<std::string>& args, const fs::path& output) : output_(output) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], STDIN_FILENO);
      close(fds[1]);
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      ExecBench(args);
    }
    close(fds[0]);
    input_ = fds[1];
  }
  ~cLiveBench() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // True once the output holds text `count` times (at most 20 s for a loaded machine).
  bool WaitFor(const std::string& text, size_t count = 1) {
    for (int i = 0; i < 2000; ++i) {
      if (Count(text) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  size_t Count(const std::string& text) const {
    const std::string out = ReadText(output_);
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }
  std::string Output() const { return ReadText(output_); }

 private:
  fs::path output_;
  pid_t pid_ = -1;
  int input_ = -1;
};

const char* kIni = "SimObjects/Airplanes/KZO Example/panel/kzo_sound.ini";
const char* kParamText = ".\\SimObjects\\Airplanes\\KZO Example\\panel\\kzo_sound.ini";

// The example aircraft with the starter's volume changed from -2000 to volume.
void SetStarterVolume(const fs::path& sim, const std::string& volume) {
  std::string text = ReadText(sim / kIni);
  const std::string from = "starter.wav,";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  const size_t end = text.find_first_of("\r\n", at);
  text.replace(at + from.size(), end - at - from.size(), volume);
  std::ofstream(sim / kIni, std::ios::binary) << text;
}

TEST(EditLoop, ShellReloadReadsTheEditedConfiguration) {
  const fs::path dir = WorkFolder();
  fs::copy(KZO_EXAMPLE_SIM, dir / "sim", fs::copy_options::recursive);
  cLiveBench shell({"shell", "--sim-root", (dir / "sim").string(), "--param", kParamText, "--no-xml"}, dir / "out.txt");
  shell.Send("advance 0.5");
  shell.Send("set example_starter 1");
  shell.Send("advance 0.2");
  shell.Send("expect-sound 00 once volume -2000");
  ASSERT_TRUE(shell.WaitFor("\nok\n")) << shell.Output();
  SetStarterVolume(dir / "sim", "-500");
  // Without a reload the module keeps what it read at its start.
  shell.Send("expect-sound 00 once volume -2000");
  ASSERT_TRUE(shell.WaitFor("\nok\n", 2)) << shell.Output();
  shell.Send("reload");
  ASSERT_TRUE(shell.WaitFor("reloaded: ")) << shell.Output();
  shell.Send("time");
  shell.Send("advance 0.5");
  shell.Send("set example_starter 1");
  shell.Send("advance 0.2");
  shell.Send("expect-sound 00 once volume -500");
  shell.Send("quit");
  ASSERT_TRUE(shell.WaitFor("\nok\n", 3)) << shell.Output();
  // Host time starts again with the new load.
  EXPECT_NE(shell.Output().find("0.000 s of host time, 0 updates"), std::string::npos) << shell.Output();
  EXPECT_EQ(shell.Output().find("FAILED"), std::string::npos) << shell.Output();
}

TEST(EditLoop, RunWatchRunsAgainAfterAnEdit) {
  const fs::path dir = WorkFolder();
  fs::copy(KZO_EXAMPLE_SIM, dir / "sim", fs::copy_options::recursive);
  const fs::path scenario = dir / "starter.scenario";
  std::ofstream(scenario) << "param " << kParamText << "\nsim-root sim\nxml none\n"
                          << "at 0.5 set example_starter 1\nat 0.7 expect-sound 00 once volume -2000\nat 1.0 end\n";
  cLiveBench watch({"run", scenario.string(), "--watch"}, dir / "out.txt");
  ASSERT_TRUE(watch.WaitFor("watch: exit status 0;")) << watch.Output();
  // The sound's volume edited: the next run fails the expectation, and says which file changed.
  SetStarterVolume(dir / "sim", "-500");
  ASSERT_TRUE(watch.WaitFor("watch: exit status 1;")) << watch.Output();
  EXPECT_NE(watch.Output().find("kzo_sound.ini changed; running again"), std::string::npos) << watch.Output();
  EXPECT_NE(watch.Output().find("expected once, volume -2000, but it has volume -500"), std::string::npos) << watch.Output();
  // The scenario edited to match: the third run holds again.
  std::string text = ReadText(scenario);
  text.replace(text.find("volume -2000"), 12, "volume -500");
  std::ofstream(scenario) << text;
  ASSERT_TRUE(watch.WaitFor("watch: exit status 0;", 2)) << watch.Output();
}

TEST(EditLoop, RunWatchWithoutAScenarioFileEndsAtOnce) {
  const fs::path dir = WorkFolder();
  cLiveBench watch({"run", (dir / "missing.scenario").string(), "--watch"}, dir / "out.txt");
  ASSERT_TRUE(watch.WaitFor("missing.scenario")) << watch.Output();
  EXPECT_EQ(watch.Output().find("watch:"), std::string::npos) << watch.Output();
}

}  // namespace
