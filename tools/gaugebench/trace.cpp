// The trace: every named-variable change of the run from the host's change log, as CSV, written
// as the run goes.
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "bench.h"
#include "text.h"
#include "trace_stream.h"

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

cTraceStream::~cTraceStream() {
  std::string ignored;
  Close(ignored);
}

bool cTraceStream::Open(const std::string& path, std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  std::fputs("time_s,name,old,new,writer\n", file_);
  return true;
}

void cTraceStream::WriteKey(const cXmlKey& k) {
  std::fprintf(file_, "%s,%s,,%s,%s\n", SecondsText(k.ms).c_str(), Csv("K:" + k.event).c_str(),
               NumberText(k.parameter).c_str(), Csv(k.gauge).c_str());
  ++rows_;
}

void cTraceStream::Take(subst_host::cSubstHost& host, cXmlGauges& xml, uint64_t nowMs) {
  if (file_ == nullptr) {
    xml.ForgetRecords(host);
    host.ForgetChanges();
    return;
  }
  // The XML gauges' writes carry the gauge's name; their key events go in time order between,
  // each before the first change of a later time.
  const auto& writers = xml.ChangeWriters();
  const std::vector<std::string> gauges = xml.Names();
  held_.insert(held_.end(), xml.Keys().begin(), xml.Keys().end());
  size_t nextWriter = 0;
  size_t nextKey = 0;
  auto keysBefore = [&](uint64_t ms) {
    for (; nextKey < held_.size() && held_[nextKey].ms < ms; ++nextKey) WriteKey(held_[nextKey]);
  };
  const auto& changes = host.Changes();
  for (size_t i = 0; i < changes.size(); ++i) {
    const subst_host::cVarChange& c = changes[i];
    while (nextWriter < writers.size() && writers[nextWriter].first < i) ++nextWriter;
    const bool byXml = nextWriter < writers.size() && writers[nextWriter].first == i;
    keysBefore(c.timeMs);
    // A write of the value already held changes nothing; a creation shows with no old value.
    if (!c.created && Same(c.oldValue, c.newValue)) continue;
    const std::string writer = byXml && writers[nextWriter].second < gauges.size() ? gauges[writers[nextWriter].second]
                               : c.writer == subst_host::eSource::Module           ? "module"
                                                                                   : "scenario";
    std::fprintf(file_, "%s,%s,%s,%s,%s\n", SecondsText(c.timeMs).c_str(), Csv(c.name).c_str(),
                 c.created ? "" : NumberText(c.oldValue).c_str(), NumberText(c.newValue).c_str(), Csv(writer).c_str());
    ++rows_;
  }
  // Changes still to come are of this time or later: keys of earlier times go now.
  keysBefore(nowMs);
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(nextKey));
  xml.ForgetRecords(host);
  host.ForgetChanges();
}

bool cTraceStream::Close(std::string& error) {
  if (file_ == nullptr) return true;
  for (const cXmlKey& k : held_) WriteKey(k);
  held_.clear();
  const bool ok = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed || !ok) {
    error = path_ + ": write failed";
    return false;
  }
  return true;
}

}  // namespace bench
