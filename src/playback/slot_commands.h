// The slot command processor: each sound slot's command variable, every update.
#pragma once

#include <cstdint>

enum SlotAction : int32_t {
  StopSound = 0,
  PlayOnce = 1,
  PlayLoop = 2,
  ApplyVolumeIn = 3,
  ReportVolumeOut = 4,
  ApplyPanIn = 5,
  ReportPanOut = 6,
  PlayOnceWithInputs = 7,
  PlayLoopWithInputs = 8,
  ReportLoopOut = 9,
  Reset = 10,
  LoadVoice = 11,
  LoadPrimary = 12,
};

struct cPlaybackState {
  int32_t lastVolume = 0;
  int32_t lastPan = 0;
};
extern cPlaybackState playback;

struct cSoundSlot;

// Every slot's command, then its control variables. The slot being processed and its command's
// result are left in frame.currentSlot and frame.lastResult.
void ProcessSlots() noexcept;
// Loads the slot's sound on the voice (1) or primary (0) device; the result of giving it its
// volume (0 when the load failed before that, which `failed` then shows).
int32_t LoadSlotSound(cSoundSlot& slot, int32_t deviceChoice) noexcept;
// The audio report of a slot's failed step.
void ReportSlotError(const cSoundSlot& slot, int32_t result) noexcept;
// The same for the slot at frame.currentSlot with frame.lastResult (no file past the table).
void ReportCurrentSlotError() noexcept;

// Test seam.
void ResetPlaybackState() noexcept;
