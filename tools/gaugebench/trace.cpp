// The trace: every named-variable change of the run from the host's change log, as CSV.
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "outputs.h"
#include "text.h"

namespace bench {

namespace {

std::string Csv(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

bool WriteTrace(const cBench& bench, const std::string& path, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  std::fputs("time_s,name,old,new,writer\n", file);
  for (const subst_host::cVarChange& c : bench.Host().Changes()) {
    // A write of the value already held changes nothing; a creation shows with no old value.
    if (!c.created && Same(c.oldValue, c.newValue)) continue;
    const char* writer = c.writer == subst_host::eSource::Module ? "module" : "scenario";
    std::fprintf(file, "%s,%s,%s,%s,%s\n", SecondsText(c.timeMs).c_str(), Csv(c.name).c_str(),
                 c.created ? "" : NumberText(c.oldValue).c_str(), NumberText(c.newValue).c_str(), writer);
  }
  const bool ok = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace bench
