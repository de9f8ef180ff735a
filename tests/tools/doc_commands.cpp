// Runs the bench commands the docs show, word for word, in a folder laid out as the release is,
// and says which of them do not work as written. The XML cookbook's "Try one" steps are followed
// for each of its recipes.
//
// usage: doc_commands [--windows] [--64-bit-hosts] [--drive-c DIR] --layout DIR --work DIR DOC.md... -- BENCH [ARG...]
//
// BENCH (with its ARGs) stands for the command's first word: the Linux bench, or the Windows one
// through Wine. The lines of the 64-bit hosts' bench ("64-bit hosts\gaugebench.exe" ...) run
// only with --64-bit-hosts (BENCH is then that bench, under Wine64), and only they do. Without --windows the lines that name a Windows drive are left out; with it,
// each drive folder a line names (C:\FSX) is made in --drive-c's folder as a simulator holding
// the example aircraft and a copy of it called "My Plane", the aircraft the docs' own lines name.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeoutSeconds = 300;

struct cCommand {
  std::string doc;  // as given
  int line = 0;
  std::string text;
};

struct cSettings {
  bool windows = false;
  bool hosts64 = false;  // only the 64-bit hosts' bench's lines
  fs::path driveC;
  fs::path layout;
  fs::path work;
  std::vector<std::string> docs;
  std::vector<std::string> bench;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The words of a command line as the Windows command prompt splits them: blanks separate, double
// quotes group and are removed, backslashes are plain characters.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

constexpr const char* kBench64 = "\"64-bit hosts\\gaugebench.exe\"";

bool Bench64Line(const std::string& text) { return text.rfind(std::string(kBench64) + " ", 0) == 0 || text == kBench64; }

// Code lines (indented by four blanks) that run a bench.
std::vector<cCommand> Commands(const std::string& doc) {
  std::vector<cCommand> found;
  const std::vector<std::string> lines = Lines(ReadText(doc));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.compare(0, 4, "    ") != 0) continue;
    const std::string text = l.substr(l.find_first_not_of(' '));
    if (text.rfind("gaugebench ", 0) == 0 || text.rfind("gaugebench.exe ", 0) == 0 || text == "gaugebench" ||
        text == "gaugebench.exe" || Bench64Line(text)) {
      found.push_back({doc, static_cast<int>(i + 1), text});
    }
  }
  return found;
}

// Runs argv in folder with no input, its output into log; the exit status (-1: did not end).
int Run(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& log) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    alarm(kTimeoutSeconds);
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The drive folders a command names ("C:\FSX" gives FSX).
std::set<std::string> DriveFolders(const std::string& text) {
  std::set<std::string> folders;
  for (size_t at = text.find("C:\\"); at != std::string::npos; at = text.find("C:\\", at + 3)) {
    size_t end = at + 3;
    while (end < text.size() && text[end] != '\\' && text[end] != '"' && text[end] != ' ') ++end;
    if (end > at + 3) folders.insert(text.substr(at + 3, end - at - 3));
  }
  return folders;
}

void MakeSimulator(const cSettings& s, const std::string& name) {
  const fs::path root = s.driveC / name;
  CopyTree(s.layout / "SimObjects", root / "SimObjects");
  const fs::path planes = root / "SimObjects" / "Airplanes";
  fs::copy(planes / "KZO Example", planes / "My Plane", fs::copy_options::recursive);
}

// The cookbook's fenced blocks by their tag ("xml loop-while", "scenario loop-while").
std::map<std::string, std::string> Blocks(const std::string& doc) {
  std::map<std::string, std::string> blocks;
  std::string tag, text;
  bool inside = false;
  for (const std::string& line : Lines(ReadText(doc))) {
    if (line.compare(0, 3, "```") == 0) {
      if (inside) blocks[tag] = text;
      inside = !inside;
      tag = line.substr(3);
      text.clear();
    } else if (inside) {
      text += line + "\n";
    }
  }
  return blocks;
}

std::string Indented(const std::string& doc, const std::string& prefix) {
  for (const std::string& line : Lines(ReadText(doc))) {
    if (line.compare(0, 4 + prefix.size(), "    " + prefix) == 0) return line.substr(4);
  }
  return "";
}

// Prose with its line breaks as blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The cookbook's change to the example aircraft, as its text says: MaxSounds raised, the fifth
// sound's two lines under [Sounds] and [LVars].
bool AddFifthSound(const std::string& doc, const fs::path& ini, std::string& problem) {
  const std::string sound = Indented(doc, "Sound04="), lvar = Indented(doc, "Lvar04=");
  std::string text = ReadText(ini);
  const size_t max = text.find("MaxSounds=4");
  const size_t sounds = text.find("[Sounds]"), lvars = text.find("[LVars]");
  if (sound.empty() || lvar.empty() || max == std::string::npos || sounds == std::string::npos ||
      lvars == std::string::npos || OneLine(ReadText(doc)).find("change `MaxSounds=4` to `MaxSounds=5`") == std::string::npos) {
    problem = "the cookbook's change of the example's kzo_sound.ini no longer matches the file";
    return false;
  }
  text.replace(max, 11, "MaxSounds=5");
  text.insert(text.find('\n', text.find("[LVars]")) + 1, lvar + "\r\n");
  text.insert(text.find('\n', text.find("[Sounds]")) + 1, sound + "\r\n");
  std::ofstream(ini, std::ios::binary) << text;
  return true;
}

struct cTally {
  int passed = 0, failed = 0, skipped = 0;
};

void Report(cTally& tally, bool ok, const std::string& where, const std::string& what, const std::string& why,
            const fs::path& log) {
  if (ok) {
    ++tally.passed;
    std::printf("PASS %s: %s\n", where.c_str(), what.c_str());
    return;
  }
  ++tally.failed;
  std::printf("FAIL %s: %s\n     %s (output in %s)\n", where.c_str(), what.c_str(), why.c_str(), log.c_str());
  const std::vector<std::string> lines = Lines(ReadText(log));
  for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) std::printf("     | %s\n", lines[i].c_str());
}

std::vector<std::string> Argv(const cSettings& s, const std::string& text) {
  std::vector<std::string> words = Words(text);
  std::vector<std::string> argv = s.bench;
  argv.insert(argv.end(), words.begin() + 1, words.end());
  return argv;
}

// Each recipe tried as "Try one" says, in a fresh copy of the release folder.
void RunCookbook(const cSettings& s, const cCommand& c, int& serial, cTally& tally) {
  const std::string param = Indented(c.doc, "param "), simRoot = Indented(c.doc, "sim-root ");
  const std::map<std::string, std::string> blocks = Blocks(c.doc);
  for (const auto& [tag, gauge] : blocks) {
    if (tag.rfind("xml ", 0) != 0) continue;
    const std::string recipe = tag.substr(4);
    const std::string where = c.doc + ":" + std::to_string(c.line) + " (" + recipe + ")";
    const fs::path folder = s.work / ("cookbook-" + recipe);
    const fs::path log = s.work / ("command-" + std::to_string(++serial) + ".log");
    auto scenario = blocks.find("scenario " + recipe);
    std::string problem;
    if (scenario == blocks.end() || param.empty() || simRoot.empty()) {
      std::ofstream(log) << "";
      Report(tally, false, where, c.text, "the recipe has no scenario block, or Try one no param and sim-root lines", log);
      continue;
    }
    CopyTree(s.layout, folder);
    if (!AddFifthSound(c.doc, folder / "SimObjects/Airplanes/KZO Example/panel/kzo_sound.ini", problem)) {
      std::ofstream(log) << "";
      Report(tally, false, where, c.text, problem, log);
      continue;
    }
    std::ofstream(folder / "my_sounds.xml", std::ios::binary) << gauge;
    std::ofstream(folder / "my.scenario", std::ios::binary) << param << "\n" << simRoot << "\n" << scenario->second;
    const int status = Run(Argv(s, c.text), folder, log);
    const std::string out = ReadText(log);
    if (status != 0) {
      problem = "exit status " + std::to_string(status);
    } else if (out.find(", 0 failed;") == std::string::npos) {
      problem = "an expectation of the recipe's scenario failed";
    } else if (out.find("XML gauges: my_sounds") == std::string::npos) {
      problem = "the bench did not run my_sounds.xml";
    } else if (out.find("my_sounds.xml:") != std::string::npos) {
      problem = "the lint or the evaluator found something in the recipe";
    }
    Report(tally, problem.empty(), where, c.text, problem, log);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: doc_commands [--windows] [--64-bit-hosts] [--drive-c DIR] --layout DIR --work DIR DOC.md... -- BENCH [ARG...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  cSettings s;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string a = argv[i];
    if (a == "--windows") {
      s.windows = true;
    } else if (a == "--64-bit-hosts") {
      s.hosts64 = true;
    } else if ((a == "--drive-c" || a == "--layout" || a == "--work") && i + 1 < argc) {
      (a == "--drive-c" ? s.driveC : a == "--layout" ? s.layout : s.work) = fs::absolute(argv[++i]);
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      s.docs.push_back(a);
    }
  }
  for (++i; i < argc; ++i) s.bench.push_back(argv[i]);
  if (s.layout.empty() || s.work.empty() || s.docs.empty() || s.bench.empty() || (s.windows && s.driveC.empty()) ||
      (s.hosts64 && !s.windows)) {
    return Usage();
  }
  fs::remove_all(s.work);
  fs::create_directories(s.work);
  cTally tally;
  int serial = 0;
  for (const std::string& doc : s.docs) {
    for (const cCommand& c : Commands(doc)) {
      const std::string where = c.doc + ":" + std::to_string(c.line);
      const bool windowsLine = c.text.rfind("gaugebench.exe", 0) == 0;
      const std::set<std::string> drives = DriveFolders(c.text);
      if ((!s.windows && (windowsLine || !drives.empty())) || Bench64Line(c.text) != s.hosts64) {
        ++tally.skipped;
        continue;
      }
      if (c.text.find("my.scenario") != std::string::npos) {
        RunCookbook(s, c, serial, tally);
        continue;
      }
      for (const std::string& d : drives) MakeSimulator(s, d);
      const fs::path log = s.work / ("command-" + std::to_string(++serial) + ".log");
      const int status = Run(Argv(s, c.text), s.layout, log);
      Report(tally, status == 0, where, c.text, "exit status " + std::to_string(status), log);
    }
  }
  std::printf("%d documented commands ran as written, %d failed, %d left to the other benches\n", tally.passed,
              tally.failed, tally.skipped);
  return tally.failed == 0 && tally.passed > 0 ? 0 : 1;
}
