// Audio error reports shown to the user.
#pragma once

#include <cstdint>

// Where the audio failed, the "Location N" of the report with location; docs/troubleshooting.md
// lists the same numbers for the user.
enum class eReportLocation : int32_t {
  OpenWave = 5,                 // opening the sound's WAV file
  CreateSoundBuffer = 6,        // creating the sound's buffer
  WorkArea = 7,                 // no memory for the sample data's work area
  ReadSamples = 8,              // reading the sample data
  LockBuffer = 9,               // locking the sound's buffer
  CreatePrimaryDevice = 10,     // creating the primary device, with the chosen and the default GUID
  PrimaryCooperativeLevel = 11, // the primary device's cooperative level
  PrimaryBuffer = 12,           // the primary device's primary buffer
  CreateVoiceDevice = 13,       // creating the voice device, with the chosen and the default GUID
  PrimaryFormat = 120,          // the output format of the primary device's primary buffer
  VoiceFormat = 130,            // the output format of the voice device's primary buffer
};

// The audio error report of the slot command processor: a step's result code with the slot's
// sound file and last command.
void ReportSlotAudioError(int32_t code, const char* soundFile, int32_t lastCommand) noexcept;

// The multimedia error table's text for a code ("MMSystem - Unspecified Error" for any other).
const char* MultimediaErrorText(int32_t code) noexcept;

// A code's facility (bits 16 to 28) and error id (bits 0 to 15).
uint32_t ErrorFacility(int32_t code) noexcept;
uint32_t ErrorId(int32_t code) noexcept;
