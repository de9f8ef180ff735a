// Sound that Wine's DirectSound really plays: an aircraft folder with one tone, commanded through
// the module's variables as an XML gauge does, with volume, pan, the user's mute, a pause, the
// simulator's sound switched off, a loop stopped, and a play after a stop half way. The script checks the captured mix against
// the sound segments this program prints; here the variables' side is checked.
//
// usage: sound_scenario WORK_FOLDER MODULE_PATH
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check.h"
#include "common/key_events.h"
#include "subst_host/host.h"
#include "tone_wave.h"
#include "win32_probe.h"

using subst_host::cSubstHost;

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kToneMs = 400;
constexpr uint32_t kGapMs = 400;
constexpr double kToneAmplitude = 0.5;  // -9.03 dBFS RMS for a sine
constexpr const char* kCommand = "kzo_xml_id_00";
constexpr const char* kVolume = "tone_volume";
constexpr const char* kPan = "tone_pan";
constexpr const char* kGlobals = "KZOGlobals";

std::vector<std::string> Warnings(const cSubstHost& host) {
  std::vector<std::string> texts;
  for (const auto& box : host.MessageBoxes())
    if (box.icon != 0) texts.push_back(box.caption + ": " + box.text);
  return texts;
}

void Steps(cSubstHost& host, uint32_t ms) {
  for (uint64_t end = host.NowMs() + ms; host.NowMs() < end;) host.Step();
}

// Command 1 and the updates until the module writes 0 back (the sound ended), then a gap.
bool PlayOnce(cSubstHost& host) {
  host.Set(kCommand, 1.0);
  host.Step();
  bool ended = false;
  for (uint64_t end = host.NowMs() + kToneMs + 2000; !ended && host.NowMs() < end;) {
    host.Step();
    ended = host.Get(kCommand) == 0.0;
  }
  Steps(host, kGapMs);
  return ended;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WORK_FOLDER MODULE_PATH\n", argv[0]);
    return 2;
  }
  const std::filesystem::path work = argv[1];
  const std::filesystem::path gauges = work / "Sim" / "Gauges";
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(gauges);
  std::filesystem::create_directories(work / "appdata");
  std::filesystem::copy_file(argv[2], gauges / "kzo_fsx_xml_sound.gau");
  // A 1 kHz sine, 16-bit mono, 48 kHz: the rate Wine mixes at, so nothing is resampled.
  tone_wave::Write(gauges / "tone.wav", kRate, kRate * kToneMs / 1000, 1000.0, kToneAmplitude);
  std::ofstream(gauges / "sound.ini") << "[Config]\r\nMaxSounds=1\r\n[Sounds]\r\nSound00=tone.wav\r\n"
                                         "[Volume_Variables]\r\nLvar00=tone_volume\r\n"
                                         "[Pan_Variables]\r\nLvar00=tone_pan\r\n";
  // No device file: the default devices.
  wine_probe::SetEnvironment("APPDATA", (work / "appdata").string().c_str());

  cChecks checks;
  cSubstHost host;
  if (!checks.Expect(host.Start((gauges / "kzo_fsx_xml_sound.gau").string(), "sound.ini"), "the module starts", "%s",
                     host.LastError().c_str()))
    return checks.Finish();
  Steps(host, 300);
  checks.Expect(host.Has(kCommand) && host.Has(kVolume) && host.Has(kPan), "the slot's variables exist");
  checks.Expect(host.Get("SoundIsMuted") == 0.0, "the sounds start unmuted");
  Steps(host, kGapMs);

  // Each step: what the capture must show (LEFT,RIGHT in dB, "-" silent; no line: silence).
  checks.Expect(PlayOnce(host), "full volume: the one-shot ends");
  std::printf("expect 0,0\n");

  host.Set(kVolume, -600);
  host.Step();
  checks.Expect(PlayOnce(host), "volume -600: the one-shot ends");
  std::printf("expect -6,-6\n");

  host.Set(kVolume, 0);
  host.Set(kPan, -10000);
  host.Step();
  checks.Expect(PlayOnce(host), "pan -10000: the one-shot ends");
  std::printf("expect 0,-\n");
  host.Set(kPan, 0);
  host.Step();

  host.Set(kGlobals, 2);
  Steps(host, 200);
  checks.Expect(host.Get("UserMutedSounds") == 1.0 && host.Get("SoundIsMuted") == 1.0, "the user's mute");
  checks.Expect(PlayOnce(host), "muted: the one-shot ends");
  host.Set(kGlobals, 3);
  Steps(host, 200);
  checks.Expect(host.Get("UserMutedSounds") == 0.0 && host.Get("SoundIsMuted") == 0.0, "the user's unmute");

  host.SetPaused(true);
  Steps(host, 200);
  checks.Expect(host.Get("SoundIsMuted") == 1.0, "a pause mutes");
  checks.Expect(PlayOnce(host), "paused: the one-shot ends");
  host.SetPaused(false);
  Steps(host, 200);
  checks.Expect(host.Get("SoundIsMuted") == 0.0, "the end of the pause unmutes");

  host.SendKeyEvent(kKeyEventSoundOff, 0);
  Steps(host, 200);
  checks.Expect(host.Get("FSSoundIsOn") == 0.0 && host.Get("SoundIsMuted") == 1.0, "the simulator's sound off mutes");
  checks.Expect(PlayOnce(host), "sound off: the one-shot ends");
  host.SendKeyEvent(kKeyEventSoundOn, 0);
  Steps(host, 200);
  checks.Expect(host.Get("SoundIsMuted") == 0.0, "the simulator's sound on unmutes");

  // A loop stopped after 300 ms plays for that long only.
  host.Set(kCommand, 2.0);
  Steps(host, 300);
  host.Set(kCommand, 0.0);
  Steps(host, kGapMs + kToneMs);
  std::printf("expect 0,0,0.3\n");

  checks.Expect(PlayOnce(host), "full volume again: the one-shot ends");
  std::printf("expect 0,0\n");

  // A one-shot stopped half way; the next play starts again from the beginning and lasts the
  // whole tone.
  host.Set(kCommand, 1.0);
  Steps(host, kToneMs / 2);
  host.Set(kCommand, 0.0);
  Steps(host, kGapMs);
  std::printf("expect 0,0,0.2\n");
  checks.Expect(PlayOnce(host), "after the stop: the one-shot ends");
  std::printf("expect 0,0,0.4\n");

  std::vector<std::string> warnings = Warnings(host);
  checks.Expect(warnings.empty(), "no warning", "%s", warnings.empty() ? "" : warnings[0].c_str());
  host.Stop();
  return checks.Finish();
}
