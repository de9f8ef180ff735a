// Control interface of the software DirectSound, for tests and the bench host: sound devices and
// their mix streams, fault injection, inspection and reset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "subst_dsound/subst_dsound.h"

namespace sds {

// The two sound devices present after a reset. DSDEVID_DefaultPlayback and GUID_NULL open the
// default playback device (the speakers), DSDEVID_DefaultVoicePlayback the default voice device
// (the headset, its own device with its own mix stream unless the host makes it the speakers).
inline constexpr cGuid kSpeakersGuid = {0x1F6F2C30, 0x0001, 0x4D53, {0x8B, 0x0A, 0x6B, 0x7A, 0x6F, 0x73, 0x6E, 0x64}};
inline constexpr cGuid kHeadsetGuid = {0x1F6F2C30, 0x0002, 0x4D53, {0x8B, 0x0A, 0x6B, 0x7A, 0x6F, 0x73, 0x6E, 0x64}};

enum : uint32_t { kRolePlayback = 0, kRoleVoice = 1 };

// Steps that can be made to fail. The selector GUID of a fault matches a DirectSound object when
// it equals the GUID the object was created with (all zero for null or GUID_NULL) or the GUID of
// the sound device it opened; a null selector matches every object.
enum : uint32_t {
  kFaultCreate = 0,         // DirectSoundCreate
  kFaultCooperativeLevel,   // SetCooperativeLevel
  kFaultPrimaryBuffer,      // CreateSoundBuffer of the primary buffer
  kFaultPrimaryFormat,      // SetFormat of the primary buffer
  kFaultSecondaryBuffer,    // CreateSoundBuffer of a secondary buffer
  kFaultLock,               // Lock of a secondary buffer
  kFaultPlay,               // Play of a secondary buffer
  kFaultSetVolume,          // SetVolume of a secondary buffer (the volume stays)
  kFaultSetPan,             // SetPan of a secondary buffer (the pan stays)
  kFaultGetVolume,          // GetVolume of a secondary buffer (the out value is not written)
  kFaultGetPan,             // GetPan of a secondary buffer (the out value is not written)
  kFaultGetStatus,          // GetStatus of a secondary buffer (the out value is not written)
  kFaultRestore,            // Restore of a secondary buffer (a lost one stays lost)
  kFaultCount
};

// Each step by its name (the one the bench's scenarios use), in the steps' order.
struct cFaultStepName {
  uint32_t step;
  const char* name;
};
inline constexpr cFaultStepName kFaultStepNames[] = {
    {kFaultCreate, "Create"},
    {kFaultCooperativeLevel, "CooperativeLevel"},
    {kFaultPrimaryBuffer, "PrimaryBuffer"},
    {kFaultPrimaryFormat, "PrimaryFormat"},
    {kFaultSecondaryBuffer, "SecondaryBuffer"},
    {kFaultLock, "Lock"},
    {kFaultPlay, "Play"},
    {kFaultSetVolume, "SetVolume"},
    {kFaultSetPan, "SetPan"},
    {kFaultGetVolume, "GetVolume"},
    {kFaultGetPan, "GetPan"},
    {kFaultGetStatus, "GetStatus"},
    {kFaultRestore, "Restore"},
};

constexpr bool FaultStepNamesInOrder() {
  if (sizeof kFaultStepNames / sizeof kFaultStepNames[0] != kFaultCount) return false;
  for (uint32_t i = 0; i < kFaultCount; ++i) {
    if (kFaultStepNames[i].step != i) return false;
  }
  return true;
}
static_assert(FaultStepNamesInOrder(), "one name for every fault step, at the step's index");

// The name of a step ("?" for none).
constexpr const char* FaultStepName(uint32_t step) { return step < kFaultCount ? kFaultStepNames[step].name : "?"; }

struct cDeviceInfo {
  cGuid guid;                 // the device's own GUID
  uint32_t outputRate = 0;    // mix stream: frames per second, 16-bit stereo
  uint32_t minRate = 0;       // secondary rate range given in the caps
  uint32_t maxRate = 0;
  uint32_t objects = 0;       // open DirectSound objects on the device
  uint32_t buffers = 0;       // secondary buffers of those objects
  uint32_t playing = 0;       // of which playing
  uint64_t renderedFrames = 0;
  int32_t capturing = 0;
};

struct cObjectInfo {
  uint32_t id = 0;            // unique until reset, counting from 1
  uint32_t device = 0;        // index of the sound device
  cGuid requestedGuid;        // as passed to DirectSoundCreate (all zero for null)
  void* window = nullptr;     // cooperative level
  uint32_t level = 0;         // 0 until set
  uint32_t refCount = 0;
  uint32_t buffers = 0;       // secondary buffers
  int32_t primaryFormatSet = 0;
  cWaveFormatEx primaryFormat;
};

struct cBufferInfo {
  uint32_t id = 0;            // unique until reset, counting from 1
  uint32_t object = 0;        // id of the DirectSound object; 0 once that object was released
  uint32_t device = 0;        // index of the sound device
  int32_t primary = 0;
  uint32_t flags = 0;         // creation flags
  uint32_t bytes = 0;
  cWaveFormatEx format;       // base record (primary: the format set, if any)
  uint32_t status = 0;        // as GetStatus gives it
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;     // playback rate in Hz (the format's rate after SetFrequency(0))
  uint32_t cursor = 0;        // play cursor in bytes
  uint32_t refCount = 0;
  uint32_t restoreFailures = 0;  // Restore calls still to answer DSERR_BUFFERLOST
  uint32_t plays = 0;         // successful Play calls
};

}  // namespace sds

extern "C" {

// Results of type int: 1 done, 0 no such device or buffer (or not allowed now).

// Everything back to the load-time state: the two default devices at 44100 Hz with the rate range
// 100..200000, no faults, no capture. DirectSound objects still held are cut off (their calls answer
// DSERR_NODRIVER), their buffers stay lost for good; both are freed when released.
KZO_SUBST_API void sds_reset(void);

// Sound devices. sds_add_device returns the new device's index, or -1 when the GUID is taken.
KZO_SUBST_API uint32_t sds_device_count(void);
KZO_SUBST_API int32_t sds_add_device(const sds::cGuid* guid);
// The device a GUID opens (own GUIDs and the default aliases; null is GUID_NULL), or -1.
KZO_SUBST_API int32_t sds_find_device(const sds::cGuid* guid);
// Which device a default alias opens; voice on the playback device shares its mix stream.
KZO_SUBST_API int sds_set_default_device(uint32_t role, uint32_t device);
// Refused (0) while the device captures or streams.
KZO_SUBST_API int sds_set_output_rate(uint32_t device, uint32_t framesPerSecond);
KZO_SUBST_API int sds_set_rate_range(uint32_t device, uint32_t minRate, uint32_t maxRate);
KZO_SUBST_API int sds_device_info(uint32_t device, sds::cDeviceInfo* info);

// The resampler's inner loop: 1 (the default, again after a reset) the widest build the processor
// runs (AVX2 with FMA where it has them), 0 the baseline SSE2 build every x86-64 processor runs.
// Returns the previous setting. Both give the same sound, to float rounding.
KZO_SUBST_API int sds_use_widest_pass(int widest);

// Fault injection: the next `times` matching calls of the step fail with `code` (times -1: every
// call). A later call for the same step and selector replaces the earlier one. A code that is not
// negative lets the call succeed and return that code (DS_NO_VIRTUALIZATION, say).
KZO_SUBST_API void sds_fail(uint32_t step, const sds::cGuid* selector, int32_t code, int32_t times);
KZO_SUBST_API void sds_clear_faults(void);
// Marks a secondary buffer lost (it stops); its next `restoreFailures` Restore calls answer
// DSERR_BUFFERLOST, the one after restores it with empty (silent) data.
KZO_SUBST_API int sds_lose_buffer(uint32_t bufferId, uint32_t restoreFailures);
KZO_SUBST_API uint32_t sds_lose_all_buffers(uint32_t restoreFailures);

// Inspection. Indices run over open objects and live buffers (primary ones, and those of released
// objects, included) in creation order.
KZO_SUBST_API uint32_t sds_object_count(void);
KZO_SUBST_API int sds_object_info(uint32_t index, sds::cObjectInfo* info);
KZO_SUBST_API uint32_t sds_buffer_count(void);
KZO_SUBST_API int sds_buffer_info(uint32_t index, sds::cBufferInfo* info);
KZO_SUBST_API int sds_buffer_info_by_id(uint32_t bufferId, sds::cBufferInfo* info);
KZO_SUBST_API uint32_t sds_buffer_id(const sds::cDirectSoundBuffer* buffer);
// Copies up to `bytes` of a buffer's sample data from offset; returns the bytes copied.
KZO_SUBST_API size_t sds_buffer_read(uint32_t bufferId, uint32_t offset, void* out, size_t bytes);

// Mix streams. Capture keeps the rendered frames in memory from start to stop; take copies up to
// maxFrames of the oldest and removes them (null frames: only counts what is kept).
KZO_SUBST_API int sds_start_capture(uint32_t device);
KZO_SUBST_API int sds_stop_capture(uint32_t device);
KZO_SUBST_API size_t sds_take_capture(uint32_t device, int16_t* frames, size_t maxFrames);
// Writes the frames kept by capture (not removing them) as a 16-bit stereo WAV file.
KZO_SUBST_API int sds_write_capture_wav(uint32_t device, const char* path);
// Streams everything rendered from now on into a WAV file; null path closes it.
KZO_SUBST_API int sds_stream_wav(uint32_t device, const char* path);
}
