// The trace written as the run goes: every named-variable change and every key event of the XML
// gauges, as CSV, taken from the host's change log after each update, which then forgets them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "subst_host/host.h"
#include "xml_gauges.h"

namespace bench {

class cTraceStream {
 public:
  cTraceStream() = default;
  ~cTraceStream();
  cTraceStream(const cTraceStream&) = delete;
  cTraceStream& operator=(const cTraceStream&) = delete;

  // Writes the header line; the rows follow with each Take.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes (when open) what the host logged and the gauges sent since the last call, then both
  // forget it. nowMs is the host time: no later change can come before it.
  void Take(subst_host::cSubstHost& host, cXmlGauges& xml, uint64_t nowMs);
  // The key events held back for a change of their own time, then the file closed.
  bool Close(std::string& error);

  uint64_t Rows() const { return rows_; }
  // Key events held for changes of their time: bounded by what one update sends.
  size_t HeldKeys() const { return held_.size(); }

 private:
  void WriteKey(const cXmlKey& key);
  FILE* file_ = nullptr;
  std::string path_;
  std::vector<cXmlKey> held_;
  uint64_t rows_ = 0;
};

}  // namespace bench
