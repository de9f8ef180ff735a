// The bench host's inspection, capture and faults of the software DirectSound, through its
// control interface: the module plays into it on both sides (on Windows through the bound
// DirectSoundCreate).
#include "bench_system.h"
#include "subst_dsound/subst_dsound_control.h"

namespace bench::sys {

void AudioReset() {
  sds_reset();
  for (uint32_t d = 0; d < sds_device_count(); ++d) sds_start_capture(d);
}

void AudioStop() {
  for (uint32_t d = 0; d < sds_device_count(); ++d) sds_stop_capture(d);
}

uint32_t AudioDeviceCount() { return sds_device_count(); }

uint32_t AudioDeviceRate(uint32_t device) {
  sds::cDeviceInfo info;
  return sds_device_info(device, &info) != 0 ? info.outputRate : 0;
}

size_t AudioTake(uint32_t device, std::vector<int16_t>& frames) {
  size_t count = sds_take_capture(device, nullptr, 0);
  if (count == 0) return 0;
  size_t at = frames.size();
  frames.resize(at + 2 * count);
  size_t taken = sds_take_capture(device, frames.data() + at, count);
  frames.resize(at + 2 * taken);
  return taken;
}

std::vector<cBufferState> AudioBuffers() {
  std::vector<cBufferState> out;
  const uint32_t count = sds_buffer_count();
  for (uint32_t i = 0; i < count; ++i) {
    sds::cBufferInfo info;
    if (sds_buffer_info(i, &info) == 0 || info.primary != 0) continue;
    cBufferState b;
    b.id = info.id;
    b.device = info.device;
    b.playing = (info.status & 1u) != 0;
    b.looping = (info.status & 4u) != 0;
    b.volume = info.volume;
    b.pan = info.pan;
    b.frequency = info.frequency;
    b.bytes = info.bytes;
    b.plays = info.plays;
    const auto* record = reinterpret_cast<const uint8_t*>(&info.format);
    b.formatRecord.assign(record, record + 18);
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<uint8_t> AudioBufferData(uint32_t id, uint32_t offset, size_t bytes) {
  std::vector<uint8_t> out(bytes);
  out.resize(sds_buffer_read(id, offset, out.data(), bytes));
  return out;
}

bool AudioStarted(std::string& step) {
  step = "Create";
  for (uint32_t i = 0, n = sds_object_count(); i < n; ++i) {
    sds::cObjectInfo info;
    if (sds_object_info(i, &info) == 0 || info.device != 0) continue;
    if (info.primaryFormatSet != 0) return true;
    // The furthest any object of the speakers got.
    if (info.level == 0) {
      if (step == "Create") step = "CooperativeLevel";
    } else {
      step = "PrimaryBuffer";
    }
  }
  return false;
}

namespace {
// Restore answers "still lost" this many times: for good, as far as any run can tell.
constexpr uint32_t kLostForGood = 0xFFFFFFFFu;
}  // namespace

void AudioLoseBuffers(int32_t device) {
  for (uint32_t i = 0, n = sds_buffer_count(); i < n; ++i) {
    sds::cBufferInfo info;
    if (sds_buffer_info(i, &info) == 0 || info.primary != 0) continue;
    if (device >= 0 && info.device != static_cast<uint32_t>(device)) continue;
    sds_lose_buffer(info.id, kLostForGood);
  }
}

void AudioDeviceBack() {
  sds_clear_faults();
  for (uint32_t i = 0, n = sds_buffer_count(); i < n; ++i) {
    sds::cBufferInfo info;
    if (sds_buffer_info(i, &info) == 0 || (info.status & sds::DSBSTATUS_BUFFERLOST) == 0) continue;
    sds_lose_buffer(info.id, 0);  // the next Restore brings it back
  }
}

void AudioFailStep(uint32_t step, int32_t code, int32_t times) {
  if (step < sds::kFaultCount) sds_fail(step, nullptr, code, times);
}

}  // namespace bench::sys
