// Audio error reports: the slot report and the report with location, with their code texts.
#include "audio/audio_report.h"

#include "audio/gauge_sound.h"
#include "common/fixed_text.h"
#include "hostlink/module_state.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/text_convert.h"

namespace {

struct cMultimediaText {
  int32_t code;
  const char* text;
};

constexpr cMultimediaText kMultimediaTexts[] = {
    {1, "MMSYSERR_ERROR: unspecified error"},
    {2, "MMSYSERR_BADDEVICEID: device ID out of range"},
    {3, "MMSYSERR_NOTENABLED: driver failed enable"},
    {4, "MMSYSERR_ALLOCATED: device already allocated"},
    {5, "MMSYSERR_INVALHANDLE: device handle is invalid"},
    {6, "MMSYSERR_NODRIVER: no device driver present"},
    {7, "MMSYSERR_NOMEM: memory allocation error"},
    {8, "MMSYSERR_NOTSUPPORTED: function isn't supported"},
    {9, "MMSYSERR_BADERRNUM: error value out of range"},
    {10, "MMSYSERR_INVALFLAG: invalid flag passed"},
    {11, "MMSYSERR_INVALPARAM: invalid parameter passed"},
    {12, "MMSYSERR_HANDLEBUSY: handle being used simultaneously on another thread eg callback"},
    {13, "MMSYSERR_INVALIDALIAS: specified alias not found"},
    {14, "MMSYSERR_BADDB: bad registry database"},
    {15, "MMSYSERR_KEYNOTFOUND: registry key not found"},
    {16, "MMSYSERR_READERROR: registry read error"},
    {17, "MMSYSERR_WRITEERROR: registry write error"},
    {18, "MMSYSERR_DELETEERROR: registry delete error"},
    {19, "MMSYSERR_VALNOTFOUND: registry value not found"},
    {20, "MMSYSERR_NODRIVERCB: driver does not call DriverCallback"},
    {21, "MMSYSERR_MOREDATA: more data to be returned"},
    {33, "WAVERR_STILLPLAYING: still something playing"},
    {34, "WAVERR_UNPREPARED: header not prepared"},
    {35, "WAVERR_SYNC: device is synchronous"},
    {64, "MIDIERR_UNPREPARED: header not prepared"},
    {65, "MIDIERR_STILLPLAYING: still something playing"},
    {66, "MIDIERR_NOMAP: no configured instruments"},
    {67, "MIDIERR_NOTREADY: hardware is still busy"},
    {68, "MIDIERR_NODEVICE: port no longer connected"},
    {69, "MIDIERR_INVALIDSETUP: invalid MIF"},
    {70, "MIDIERR_BADOPENMODE: operation unsupported w/ open mode"},
    {71, "MIDIERR_DONT_CONTINUE: thru device 'eating' a message"},
    {97, "TIMERR_NOCANDO: request not completed"},
    {129, "TIMERR_STRUCT: time struct size"},
    {165, "JOYERR_PARMS: bad parameters"},
    {166, "JOYERR_NOCANDO: request not completed"},
    {167, "JOYERR_UNPLUGGED: joystick is unplugged"},
    {257, "MMIOERR_FILENOTFOUND: file not found"},
    {258, "MMIOERR_OUTOFMEMORY: out of memory"},
    {259, "MMIOERR_CANNOTOPEN: cannot open"},
    {260, "MMIOERR_CANNOTCLOSE: cannot close"},
    {261, "MMIOERR_CANNOTREAD: cannot read"},
    {262, "MMIOERR_CANNOTWRITE: cannot write"},
    {263, "MMIOERR_CANNOTSEEK: cannot seek"},
    {264, "MMIOERR_CANNOTEXPAND: cannot expand file"},
    {265, "MMIOERR_CHUNKNOTFOUND: chunk not found"},
    {266, "MMIOERR_UNBUFFERED"},
    {267, "MMIOERR_PATHNOTFOUND: path incorrect"},
    {268, "MMIOERR_ACCESSDENIED: file was protected"},
    {269, "MMIOERR_SHARINGVIOLATION: file in use"},
    {270, "MMIOERR_NETWORKERROR: network not responding"},
    {271, "MMIOERR_TOOMANYOPENFILES: no more file handles"},
    {272, "MMIOERR_INVALIDFILE: default file error"},
    {1024, "MIXERR_INVALLINE"},
    {1025, "MIXERR_INVALCONTROL"},
    {1026, "MIXERR_INVALVALUE"},
};
static_assert(sizeof kMultimediaTexts / sizeof kMultimediaTexts[0] == 56);

constexpr int32_t kDirectSoundFacility = 0x878;

// The message text of code from the library's table and the system's (the library only when
// it is already loaded: a report never loads one), else from the system's alone.
bool LookUpText(const char* libraryName, uint32_t code, cMessageText& text) {
  LibraryHandle library = libraryName != nullptr ? FindLoadedLibrary(libraryName) : nullptr;
  if (library != nullptr && LibraryAndSystemMessageText(library, code, text.Buffer(), text.Size())) return true;
  return SystemMessageText(code, text.Buffer(), text.Size());
}

const char* LibraryForFacility(uint32_t facility, const char* facilityZeroLibrary) {
  if (facility == 0) return facilityZeroLibrary;
  if (facility == kDirectSoundFacility) return "dsound.dll";
  return nullptr;
}

}  // namespace

uint32_t ErrorFacility(int32_t code) noexcept { return (static_cast<uint32_t>(code) >> 16) & 0x1FFF; }
uint32_t ErrorId(int32_t code) noexcept { return static_cast<uint32_t>(code) & 0xFFFF; }

const char* MultimediaErrorText(int32_t code) noexcept {
  for (const cMultimediaText& entry : kMultimediaTexts) {
    if (entry.code == code) return entry.text;
  }
  return "MMSystem - Unspecified Error";
}

void ReportSlotAudioError(int32_t code, const char* soundFile, int32_t lastCommand) noexcept {
  const uint32_t facility = ErrorFacility(code);
  cMessageText text;
  // Without a system text the multimedia table's text stands in, as in the report with location.
  if (!LookUpText(LibraryForFacility(facility, "mmdevapi.dll"), static_cast<uint32_t>(code), text)) {
    text.Set(MultimediaErrorText(code));
  }
  const char* heading = facility == kDirectSoundFacility ? "DirectSound Error" : "Error Encountered";
  cMessageText message;
  message.Format("%s\nFacility %d\nError ID %d\n%s\nFull Error Code 0x%x\n\nSound %s\nAction %d", heading,
                 static_cast<int>(facility), static_cast<int>(ErrorId(code)), text.c_str(), static_cast<unsigned>(code),
                 soundFile, static_cast<int>(lastCommand));
  ShowMessageBox(message.c_str(), frame.modulePath.c_str(), eBoxIcon::Warning);
}

void cGaugeSoundClass::ReportError(int32_t code, eReportLocation location, const char16_t* fileName) noexcept {
  cPathText name;
  if (fileName != nullptr && fileName[0] != 0) WideToAnsi(fileName, name.Buffer(), name.Size());
  const uint32_t facility = ErrorFacility(code);
  cMessageText text;
  if (!LookUpText(LibraryForFacility(facility, "winmm.dll"), static_cast<uint32_t>(code), text)) {
    text.Set(MultimediaErrorText(code));
  }
  cMessageText message;
  if (facility == kDirectSoundFacility) {
    message.Format("DirectSound Error\n%s\nFull Error Code 0x%x\nLocation %d\nFile: %s", text.c_str(),
                   static_cast<unsigned>(code), static_cast<int>(location), name.c_str());
  } else {
    message.Format("Error Encountered\n%s\nFull Error Code 0x%x\nLocation %d\nFile %s", text.c_str(),
                   static_cast<unsigned>(code), static_cast<int>(location), name.c_str());
  }
  const char* caption = hostVersion.reportCaption.Empty() ? "cGaugeSoundClass" : hostVersion.reportCaption.c_str();
  ShowMessageBox(message.c_str(), caption, eBoxIcon::Warning);
}
