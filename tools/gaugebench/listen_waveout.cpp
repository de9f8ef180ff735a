// The bench host's live output through winmm's waveOut (Windows build): each update's frames go
// out as one block behind those still playing.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "listen.h"

namespace bench {
namespace {

constexpr uint32_t kLeadMs = 150;
constexpr int kDrainLimitMs = 5000;

struct cBlock {
  WAVEHDR header{};
  std::vector<int16_t> frames;
};

// The one output of the process (the bench has one listener).
struct cOutput {
  HWAVEOUT device = nullptr;
  std::deque<std::unique_ptr<cBlock>> queued;  // in the order written
};
cOutput output;

void Write(const int16_t* frames, size_t count) {
  auto block = std::make_unique<cBlock>();
  block->frames.assign(frames, frames + 2 * count);
  block->header.lpData = reinterpret_cast<LPSTR>(block->frames.data());
  block->header.dwBufferLength = static_cast<DWORD>(block->frames.size() * sizeof(int16_t));
  if (waveOutPrepareHeader(output.device, &block->header, sizeof block->header) != MMSYSERR_NOERROR) return;
  if (waveOutWrite(output.device, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(output.device, &block->header, sizeof block->header);
    return;
  }
  output.queued.push_back(std::move(block));
}

// Blocks the device has played are given back, oldest first.
void Reclaim() {
  while (!output.queued.empty() && (output.queued.front()->header.dwFlags & WHDR_DONE) != 0) {
    waveOutUnprepareHeader(output.device, &output.queued.front()->header, sizeof(WAVEHDR));
    output.queued.pop_front();
  }
}

}  // namespace

cListener::~cListener() { Stop(); }

bool cListener::Start(uint32_t rate, std::string& note) {
  if (open_) return true;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = rate * 4;
  // The wave mapper converts where the device wants another format.
  const MMRESULT result = waveOutOpen(&output.device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
  if (result != MMSYSERR_NOERROR) {
    char text[160];
    std::snprintf(text, sizeof text, "--listen: no audio output (waveOutOpen error %u); going on silently",
                  static_cast<unsigned>(result));
    note = text;
    output.device = nullptr;
    return false;
  }
  open_ = true;
  // A lead of silence: the mix comes once per update, so the output plays this far behind it
  // and does not run dry between two updates.
  const std::vector<int16_t> lead(2 * static_cast<size_t>(rate) * kLeadMs / 1000, 0);
  Write(lead.data(), lead.size() / 2);
  note = "listening through the default audio output (waveOut)";
  return true;
}

void cListener::Feed(const int16_t* frames, size_t count) {
  if (!open_ || count == 0) return;
  Reclaim();
  Write(frames, count);
}

void cListener::Stop() {
  if (!open_) return;
  // The queue holds about one update ahead; five seconds bound a stuck device.
  for (int waited = 0; !output.queued.empty() && waited < kDrainLimitMs; waited += 10) {
    Reclaim();
    if (!output.queued.empty()) Sleep(10);
  }
  waveOutReset(output.device);
  for (auto& block : output.queued) waveOutUnprepareHeader(output.device, &block->header, sizeof(WAVEHDR));
  output.queued.clear();
  waveOutClose(output.device);
  output.device = nullptr;
  open_ = false;
}

}  // namespace bench
