// The Windows bench's binding of a loaded module's imports, on a real Win32 (Wine): a probe library
// loaded as the bench loads the module calls each bound service, and each must answer from the
// substitutes (host clock, thread timers, recorded boxes, presented executable and version, the
// software DirectSound through its COM interfaces), the rest from the system.
#include <gtest/gtest.h>

// The substitute's header comes first: <dsound.h> defines DirectSound's codes as macros.
#include "subst_dsound/subst_dsound_control.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_system.h"
#include "winsys/winsys_control.h"

namespace sys = subst_host::sys;

namespace {

struct cProbe {
  HMODULE module = nullptr;
  template <typename tFunction>
  tFunction Entry(const char* name) const {
    return reinterpret_cast<tFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

std::string Beside(const char* name) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  return path.substr(0, path.find_last_of('\\') + 1) + name;
}

// The probe as the bench loads the module: by path, then bound. Every check starts from a fresh
// substitute system presenting C:\FSX\fsx.exe of version 10.0.61637.0.
class BenchBinding : public testing::Test {
 protected:
  void SetUp() override {
    sys::ShowSystemMessageBoxes(false);
    sys::ResetSystem();
    const uint16_t version[4] = {10, 0, 61637, 0};
    sys::PresentHostExecutable("C:\\FSX\\fsx.exe", true, version);
    std::string error;
    probe_.module = static_cast<HMODULE>(sys::LoadModuleFile(Beside("binding_probe.dll").c_str(), error));
    ASSERT_TRUE(probe_.module != nullptr);
    EXPECT_EQ(error, std::string());
  }
  void TearDown() override {
    sys::UnloadModuleFile(probe_.module);
    sys::ResetSystem();
  }
  cProbe probe_;
};

uint32_t ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }

struct cBox {
  std::string text, caption;
  int icon = -1;
  uint64_t atMs = 0;
};
std::vector<cBox> boxes;
void KeepBox(void*, const char* text, const char* caption, int icon) { boxes.push_back({text, caption, icon, sys::NowMs()}); }

TEST_F(BenchBinding, TickCountAndSleepAreTheHostClock) {
  auto tick = probe_.Entry<DWORD (*)()>("probe_tick_count");
  auto sleep = probe_.Entry<void (*)(DWORD)>("probe_sleep");
  EXPECT_EQ(tick(), 0u);
  const ULONGLONG wallBefore = GetTickCount64();
  sleep(5000);  // host time passes; the wall clock barely moves
  EXPECT_EQ(sys::NowMs(), 5000u);
  EXPECT_EQ(tick(), 5000u);
  EXPECT_LT(GetTickCount64() - wallBefore, 2000u);
  sys::RunMessageLoop(250);
  EXPECT_EQ(tick(), 5250u);
}

TEST_F(BenchBinding, ThreadTimersTickFromTheHostLoopAndStopWhenKilled) {
  auto setTimer = probe_.Entry<UINT_PTR (*)(UINT, TIMERPROC)>("probe_set_timer");
  auto killTimer = probe_.Entry<BOOL (*)(UINT_PTR)>("probe_kill_timer");
  ticks = 0;
  const UINT_PTR id = setTimer(55, CountTick);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(sys::TimerCount(), 1u);
  sys::RunMessageLoop(1000);
  EXPECT_EQ(ticks, 18u);  // at 55, 110, ... 990 ms of host time
  EXPECT_TRUE(killTimer(id));
  EXPECT_EQ(sys::TimerCount(), 0u);
  sys::RunMessageLoop(1000);
  EXPECT_EQ(ticks, 18u);
  EXPECT_FALSE(killTimer(id));  // gone: the system's KillTimer does not know it either
}

TEST_F(BenchBinding, MessageBoxesAreRecordedAndAnsweredAtOnceInNoHostTime) {
  auto box = probe_.Entry<int (*)(const char*, const char*, UINT)>("probe_message_box");
  boxes.clear();
  sys::CaptureMessageBoxes(KeepBox, nullptr);
  sys::RunMessageLoop(300);
  EXPECT_EQ(box("Location 11", "kzo", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(box("plain", "other", MB_OK), IDOK);
  sys::CaptureMessageBoxes(nullptr, nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, std::string("Location 11"));
  EXPECT_EQ(boxes[0].caption, std::string("kzo"));
  EXPECT_EQ(boxes[0].icon, 1);
  EXPECT_EQ(boxes[1].icon, 0);
  EXPECT_EQ(boxes[1].atMs, 300u);
  EXPECT_EQ(sys::NowMs(), 300u);
}

TEST_F(BenchBinding, TheProcessImageIsThePresentedExecutableAndOtherModulesAreThemselves) {
  auto name = probe_.Entry<DWORD (*)(HMODULE, char*, DWORD)>("probe_module_file_name");
  auto wide = probe_.Entry<DWORD (*)(HMODULE, wchar_t*, DWORD)>("probe_module_file_name_wide");
  auto process = probe_.Entry<DWORD (*)(HMODULE, char*, DWORD)>("probe_process_module_file_name");
  char text[MAX_PATH] = {};
  for (HMODULE image : {static_cast<HMODULE>(nullptr), GetModuleHandleA(nullptr)}) {
    EXPECT_EQ(name(image, text, MAX_PATH), 14u);
    EXPECT_EQ(std::string(text), std::string("C:\\FSX\\fsx.exe"));
    EXPECT_EQ(process(image, text, MAX_PATH), 14u);
    EXPECT_EQ(std::string(text), std::string("C:\\FSX\\fsx.exe"));
  }
  wchar_t wideText[MAX_PATH] = {};
  EXPECT_EQ(wide(nullptr, wideText, MAX_PATH), 14u);
  EXPECT_EQ(std::wstring(wideText), std::wstring(L"C:\\FSX\\fsx.exe"));
  // Cut as the system cuts: size - 1 characters, the size returned, ERROR_INSUFFICIENT_BUFFER.
  SetLastError(0);
  EXPECT_EQ(name(nullptr, text, 5), 5u);
  EXPECT_EQ(std::string(text), std::string("C:\\F"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A module's own name is the system's.
  const DWORD n = name(probe_.module, text, MAX_PATH);
  ASSERT_GE(n, 1u);
  EXPECT_EQ(std::string(text), Beside("binding_probe.dll"));
}

struct cVersionCase {
  bool hasVersion;
  uint16_t version[4];
};

TEST_F(BenchBinding, TheVersionCallsGiveThePresentedVersionAndTheSystemsForOtherFiles) {
  auto size = probe_.Entry<DWORD (*)(const char*)>("probe_version_size");
  auto read = probe_.Entry<BOOL (*)(const char*, DWORD, void*)>("probe_version");
  auto query = probe_.Entry<BOOL (*)(void*, const char*, void**, UINT*)>("probe_query_value");
  const cVersionCase cases[] = {{true, {10, 0, 61637, 0}}, {true, {9, 1, 0, 77}}, {true, {11, 0, 0, 0}}, {false, {}}};
  for (const cVersionCase& c : cases) {
    sys::PresentHostExecutable("C:\\FSX\\fsx.exe", c.hasVersion, c.version);
    SetLastError(0);
    const DWORD bytes = size("C:\\FSX\\fsx.exe");
    if (!c.hasVersion) {
      EXPECT_EQ(bytes, 0u);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
      continue;
    }
    ASSERT_GE(bytes, 1u);
    std::vector<char> block(bytes);
    ASSERT_TRUE(read("C:\\FSX\\fsx.exe", bytes, block.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(query(block.data(), "\\", reinterpret_cast<void**>(&info), &length));
    EXPECT_EQ(length, static_cast<UINT>(sizeof(VS_FIXEDFILEINFO)));
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info->dwFileVersionMS, (DWORD{c.version[0]} << 16) | c.version[1]);
    EXPECT_EQ(info->dwFileVersionLS, (DWORD{c.version[2]} << 16) | c.version[3]);
  }
  // This program's own resource, read by the system.
  const std::string self = Beside("bench_binding_checks.exe");
  const DWORD bytes = size(self.c_str());
  ASSERT_GE(bytes, 1u);
  std::vector<char> block(bytes);
  ASSERT_TRUE(read(self.c_str(), bytes, block.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  ASSERT_TRUE(query(block.data(), "\\", reinterpret_cast<void**>(&info), &length));
  EXPECT_EQ(info->dwFileVersionMS, (DWORD{1} << 16) | 2);
  EXPECT_EQ(info->dwFileVersionLS, (DWORD{3} << 16) | 4);
}

TEST_F(BenchBinding, DirectSoundIsTheSoftwareOneThroughItsComInterfaces) {
  auto create = probe_.Entry<HRESULT (*)(IDirectSound**)>("probe_direct_sound_create");
  sds_reset();
  IDirectSound* device = nullptr;
  ASSERT_EQ(create(&device), DS_OK);
  ASSERT_TRUE(device != nullptr);
  sds::cDeviceInfo speakers;
  ASSERT_EQ(sds_device_info(0, &speakers), 1);
  EXPECT_EQ(speakers.objects, 1u);

  IDirectSound* same = nullptr;
  EXPECT_EQ(device->QueryInterface(IID_IDirectSound, reinterpret_cast<void**>(&same)), S_OK);
  EXPECT_TRUE(same == device);
  EXPECT_EQ(same->Release(), 1u);
  void* other = &same;
  EXPECT_EQ(device->QueryInterface(IID_IDirectSoundBuffer, &other), E_NOINTERFACE);
  EXPECT_TRUE(other == nullptr);

  EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(device->SetCooperativeLevel(window, DSSCL_PRIORITY), DS_OK);
  DSCAPS caps{};
  caps.dwSize = sizeof caps;
  EXPECT_EQ(device->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwMinSecondarySampleRate, 100u);
  EXPECT_EQ(caps.dwMaxSecondarySampleRate, 200000u);

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 44100;
  DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
  description.dwBufferBytes = 44100;  // 1 s
  description.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
  ASSERT_TRUE(buffer != nullptr);
  void* region1 = nullptr;
  void* region2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 7;
  ASSERT_EQ(buffer->Lock(0, 0, &region1, &bytes1, &region2, &bytes2, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(bytes1, 44100u);
  EXPECT_EQ(bytes2, 0u);
  std::memset(region1, 0x40, bytes1);
  EXPECT_EQ(buffer->Unlock(region1, bytes1, region2, bytes2), DS_OK);
  EXPECT_EQ(buffer->SetVolume(-600), DS_OK);
  LONG volume = 0;
  EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -600);
  EXPECT_EQ(buffer->SetFrequency(44100), DS_OK);
  EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD status = 0;
  EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

  // The play cursor follows host time: 250 ms at 44100 Hz of 16-bit frames.
  sys::RunMessageLoop(250);
  DWORD play = 0, write = 0;
  EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 22050u);
  sds::cBufferInfo info;
  bool seen = false;
  for (uint32_t i = 0; i < sds_buffer_count(); ++i) {
    if (sds_buffer_info(i, &info) == 1 && info.primary == 0) {
      seen = true;
      EXPECT_EQ(info.volume, -600);
      EXPECT_EQ(info.frequency, 44100u);
      EXPECT_EQ(info.bytes, 44100u);
    }
  }
  EXPECT_TRUE(seen);

  // A refused step of the software DirectSound reaches the caller through the interface.
  EXPECT_EQ(buffer->Stop(), DS_OK);
  sds_fail(sds::kFaultPlay, nullptr, static_cast<int32_t>(DSERR_BUFFERLOST), 1);
  EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);

  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  ASSERT_EQ(sds_device_info(0, &speakers), 1);
  EXPECT_EQ(speakers.objects, 0u);
  DestroyWindow(window);
}

}  // namespace
