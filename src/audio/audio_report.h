// Audio error reports shown to the user.
#pragma once

#include <cstdint>

// Where the audio failed: the "Location N" of the report with location. docs/troubleshooting.md
// explains each number to the user. 5 to 9 come from a sound's load (7 to 9 also from the refill
// of a lost buffer), the others from the start-up.
enum class eReportLocation : int32_t {
  OpenWave = 5,  // also when there was no memory for the sound's file holder
  CreateSoundBuffer = 6,
  WorkArea = 7,  // no memory for the sample data on their way into the buffer
  ReadSamples = 8,
  LockBuffer = 9,
  CreatePrimaryDevice = 10,  // with the chosen GUID, then with the default one
  PrimaryCooperativeLevel = 11,
  PrimaryBuffer = 12,
  CreateVoiceDevice = 13,  // with the chosen GUID, then with the default one
  PrimaryFormat = 120,     // the primary device's output format
  VoiceFormat = 130,       // the voice device's output format
};

// The audio error report of the slot command processor: a step's result code with the slot's
// sound file and last command.
void ReportSlotAudioError(int32_t code, const char* soundFile, int32_t lastCommand) noexcept;

// The multimedia error table's text for a code ("MMSystem - Unspecified Error" for any other).
const char* MultimediaErrorText(int32_t code) noexcept;

// A code's facility (bits 16 to 28) and error id (bits 0 to 15).
uint32_t ErrorFacility(int32_t code) noexcept;
uint32_t ErrorId(int32_t code) noexcept;
