// Reading panel.cfg: the gaugeNN= lines, the sound gauge's parameter and where each gauge's file is.
#include "panel_cfg.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "config_view.h"
#include "text.h"
#include "xml_gauges.h"

namespace bench {

namespace {

constexpr size_t kMaxFolderEntries = 10000;
constexpr size_t kMaxNameForHints = 260;

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

// The folder of a path in either form (a native Windows path may mix both separators).
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The first existing file among the candidates (native path), else "".
std::string FirstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    std::string found = ExistingFile(c);
    if (!found.empty()) return found;
  }
  return "";
}

// The folder a path names, matched without regard to case; "" when there is none.
std::string ExistingFolder(const std::string& path) {
  const std::string native = NativeFormOf(path);
  std::error_code ec;
  return !native.empty() && std::filesystem::is_directory(native, ec) ? native : "";
}

bool IsGaugeKey(const std::string& key) {
  if (Lowered(key).rfind("gauge", 0) != 0 || key.size() == 5) return false;
  for (size_t i = 5; i < key.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
  }
  return true;
}

bool IsNumberText(const std::string& s) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i])) && s[i] != '.') return false;
  }
  return true;
}

// The names a folder holds (folders, and files by their stem when they end in one of exts).
class cFolderNames {
 public:
  const std::set<std::string>& Of(const std::string& folder, bool folders, const std::vector<std::string>& exts) {
    std::string key = folder + (folders ? "|d" : "|f");
    for (const std::string& e : exts) key += "|" + e;
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    std::set<std::string>& names = cache_[key];
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (size_t n = 0; !ec && it != end && n < kMaxFolderEntries; it.increment(ec), ++n) {
      const std::filesystem::path& p = it->path();
      std::error_code kindError;
      if (folders && it->is_directory(kindError)) {
        names.insert(p.filename().string());
      } else if (!exts.empty() && it->is_regular_file(kindError)) {
        for (const std::string& e : exts) {
          if (Lowered(p.extension().string()) == e) names.insert(p.stem().string());
        }
      }
    }
    return names;
  }

 private:
  std::map<std::string, std::set<std::string>> cache_;
};

// Finds what a gauge line names: the XML file, a cabinet, the sound module, another module, or
// the closest name when nothing is found.
class cGaugeFinder {
 public:
  cGaugeFinder(std::string panelFolder, std::string gaugesFolder)
      : panelFolder_(std::move(panelFolder)), gaugesFolder_(std::move(gaugesFolder)) {}

  void Find(cPanelGauge& g) {
    const std::string key = Lowered(g.folder) + "!" + Lowered(g.name);
    auto cached = cache_.find(key);
    if (cached == cache_.end()) {
      cPanelGauge found = g;
      Look(found);
      cached = cache_.emplace(key, found).first;
    }
    g.kind = cached->second.kind;
    g.file = cached->second.file;
    g.closest = cached->second.closest;
  }

 private:
  void Look(cPanelGauge& g) {
    const bool hints = g.folder.size() <= kMaxNameForHints && g.name.size() <= kMaxNameForHints;
    if (Lowered(g.folder) == kSoundModuleFolder) {
      if (Lowered(g.name) == Lowered(kSoundGaugeName)) {
        g.kind = ePanelGaugeKind::SoundModule;
      } else {
        g.kind = ePanelGaugeKind::UnknownGauge;
        g.closest = kSoundGaugeName;
      }
      return;
    }
    if (!g.name.empty()) {
      g.file = FirstExisting({Join(Join(panelFolder_, g.folder), g.name + ".xml"),
                              Join(Join(gaugesFolder_, g.folder), g.name + ".xml")});
      if (!g.file.empty()) {
        g.kind = ePanelGaugeKind::Xml;
        return;
      }
    }
    g.file = FirstExisting({Join(panelFolder_, g.folder + ".cab"), Join(gaugesFolder_, g.folder + ".cab")});
    if (!g.file.empty()) {
      g.kind = ePanelGaugeKind::Cabinet;
      return;
    }
    g.file = FirstExisting({Join(panelFolder_, g.folder + ".gau"), Join(gaugesFolder_, g.folder + ".gau"),
                            Join(panelFolder_, g.folder + ".dll"), Join(gaugesFolder_, g.folder + ".dll")});
    if (!g.file.empty()) {
      g.kind = ePanelGaugeKind::OtherModule;
      return;
    }
    // A folder of that name without the XML file: the gauge's name is wrong.
    for (const std::string& base : {panelFolder_, gaugesFolder_}) {
      const std::string folder = g.folder.empty() ? "" : ExistingFolder(Join(base, g.folder));
      if (folder.empty()) continue;
      g.kind = ePanelGaugeKind::UnknownGauge;
      g.file = folder;
      if (hints) g.closest = ClosestName(g.name, names_.Of(folder, false, {".xml"}));
      return;
    }
    g.kind = ePanelGaugeKind::Missing;
    if (!hints) return;
    std::set<std::string> known = {kSoundModuleFolder};
    for (const std::string& base : {panelFolder_, gaugesFolder_}) {
      const std::set<std::string>& here = names_.Of(base, true, {".cab", ".gau", ".dll"});
      known.insert(here.begin(), here.end());
    }
    g.closest = ClosestName(g.folder, known);
  }

  std::string panelFolder_, gaugesFolder_;
  cFolderNames names_;
  std::map<std::string, cPanelGauge> cache_;
};

// The parameter of a gauge line: the text after the last comma once the name, x, y, width and
// height are given; a parameter glued to the last number is told apart.
void ReadArguments(const std::string& rest, cPanelGauge& g) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = rest.find(',', start);
    fields.push_back(Trimmed(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() >= 6) {
    g.hasParam = true;
    g.param = Trimmed(rest.substr(rest.rfind(',') + 1));
    return;
  }
  if (fields.size() < 2) return;
  const std::string& last = fields.back();
  const size_t blank = last.find_first_of(" \t");
  if (blank != std::string::npos && IsNumberText(last.substr(0, blank))) g.gluedParam = Trimmed(last.substr(blank));
}

}  // namespace

std::string FindPanelCfg(const std::string& configFile) {
  const std::string folder = FolderOf(configFile);
  return FirstExisting({Join(folder, "panel.cfg"), Join(Join(folder, "panel"), "panel.cfg")});
}

bool ReadPanelCfg(const std::string& cfgPath, const std::string& simRoot, cPanel& panel, std::string& error) {
  panel = cPanel{};
  panel.cfgPath = cfgPath;
  std::ifstream in(cfgPath, std::ios::binary);
  if (!in) {
    error = cfgPath + ": cannot read panel.cfg (" + std::strerror(errno) + ")";
    return false;
  }
  // In pieces, so that a small file costs little and a huge one stops at the limit.
  std::string bytes;
  char piece[64 * 1024];
  while (bytes.size() <= kPanelCfgMaxBytes && in.read(piece, sizeof piece).gcount() > 0) {
    bytes.append(piece, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    error = cfgPath + ": cannot read panel.cfg (" + std::strerror(errno) + ")";
    return false;
  }
  if (bytes.size() > kPanelCfgMaxBytes) {
    error = cfgPath + " is larger than " + std::to_string(kPanelCfgMaxBytes >> 20) +
            " MB, which no panel.cfg is: name the aircraft's own panel.cfg";
    return false;
  }
  const size_t zero = bytes.find('\0');
  const bool utf16 = bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
                                           zero == 1);
  if (zero != std::string::npos && utf16) {
    error = cfgPath + " is UTF-16 text, which the simulator does not read: save it as ANSI (plain 8-bit) text";
    return false;
  }
  if (zero != std::string::npos) {
    error = cfgPath + " is not text (a zero byte at offset " + std::to_string(zero) +
            "): name the aircraft's own panel.cfg, saved as plain text";
    return false;
  }
  const std::string panelFolder = FolderOf(cfgPath);
  cGaugeFinder finder(panelFolder, Join(simRoot, "Gauges"));
  int number = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    ++number;
    const size_t length = end - at;
    const size_t from = at;
    at = end + 1;
    if (length > kPanelLineMaxBytes) {
      panel.problems.push_back({number, "the line is " + std::to_string(length) + " characters long, more than any "
                                        "panel.cfg line holds: it is not read"});
      continue;
    }
    std::string t = Trimmed(bytes.substr(from, length));
    if (t.empty() || t[0] == ';' || t.compare(0, 2, "//") == 0 || t[0] == '[') continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trimmed(t.substr(0, eq));
    if (!IsGaugeKey(key)) continue;
    if (panel.gauges.size() >= kPanelMaxGauges) {
      panel.problems.push_back({number, "more than " + std::to_string(kPanelMaxGauges) +
                                        " gauge lines: this one and those after it are not read"});
      break;
    }
    const std::string rest = Trimmed(t.substr(eq + 1));
    const std::string named = Trimmed(rest.substr(0, rest.find(',')));
    cPanelGauge g;
    g.entry = key;
    g.line = number;
    const size_t bang = named.find('!');
    g.folder = Trimmed(named.substr(0, bang));
    g.name = bang == std::string::npos ? "" : Trimmed(named.substr(bang + 1));
    ReadArguments(rest, g);
    finder.Find(g);
    panel.gauges.push_back(g);
  }
  return true;
}

std::string PanelGaugeText(const cPanelGauge& g, bool withLine) {
  const std::string id = g.entry + "=" + g.folder + (g.name.empty() ? "" : "!" + g.name) +
                         (withLine ? " (line " + std::to_string(g.line) + ")" : "");
  const std::string hint = g.closest.empty() ? "" : "; did you mean " + g.closest + "?";
  switch (g.kind) {
    case ePanelGaugeKind::Xml:
      return id + ": XML gauge " + g.file;
    case ePanelGaugeKind::Cabinet:
      return id + ": in the cabinet file " + g.file + ": cabinet files are out of the bench's scope (unpack the XML into a folder of that name)";
    case ePanelGaugeKind::SoundModule:
      return id + ": the sound module";
    case ePanelGaugeKind::OtherModule:
      return id + ": a C gauge module (" + g.file + "): not run by the bench";
    case ePanelGaugeKind::UnknownGauge:
      if (Lowered(g.folder) == kSoundModuleFolder) {
        return id + ": the sound module has no gauge \"" + g.name + "\" (its one gauge is " + kSoundGaugeName +
               "): the simulator skips the line" + hint;
      }
      return id + ": no " + g.name + ".xml in " + g.file + ": the simulator skips the line" + hint;
    case ePanelGaugeKind::Missing:
      break;
  }
  return id + ": no " + g.folder + "/" + g.name + ".xml in the panel folder or the simulator's Gauges folder, and no " +
         g.folder + " module or cabinet file: the simulator skips the line" + hint;
}

}  // namespace bench
