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

void ProcessSlots() noexcept;
void LoadSlotSound(int32_t deviceChoice) noexcept;
// The audio report for the slot being processed (frame.currentSlot), with the result its step
// left in frame.lastResult.
void ReportCurrentSlotError() noexcept;

// Test seam.
void ResetPlaybackState() noexcept;
