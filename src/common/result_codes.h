// DirectSound's and the system's result codes that the module, the software DirectSound and the
// bench give or tell apart, each with its name.
//
// Include this before <dsound.h>: that header defines the same names as macros.
#pragma once

#include <cstdint>

#if defined(DS_OK) || defined(DSERR_ALLOCATED) || defined(DSERR_BUFFERLOST)
#error "common/result_codes.h must be included before <dsound.h>, which defines these names as macros"
#endif

// In a namespace of their own, so that the software DirectSound offers them as sds::DSERR_... too.
namespace result_codes {

inline constexpr int32_t DS_OK = 0;
inline constexpr int32_t DS_NO_VIRTUALIZATION = 0x0878000A;
inline constexpr int32_t DSERR_ALLOCATED = static_cast<int32_t>(0x8878000Au);
inline constexpr int32_t DSERR_CONTROLUNAVAIL = static_cast<int32_t>(0x8878001Eu);
inline constexpr int32_t DSERR_INVALIDCALL = static_cast<int32_t>(0x88780032u);
inline constexpr int32_t DSERR_PRIOLEVELNEEDED = static_cast<int32_t>(0x88780046u);
inline constexpr int32_t DSERR_BADFORMAT = static_cast<int32_t>(0x88780064u);
inline constexpr int32_t DSERR_NODRIVER = static_cast<int32_t>(0x88780078u);
inline constexpr int32_t DSERR_BUFFERLOST = static_cast<int32_t>(0x88780096u);
// The system's codes DirectSound passes on under its own names.
inline constexpr int32_t DSERR_INVALIDPARAM = static_cast<int32_t>(0x80070057u);  // E_INVALIDARG
inline constexpr int32_t DSERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);   // E_OUTOFMEMORY
inline constexpr int32_t DSERR_NOAGGREGATION = static_cast<int32_t>(0x80040110u); // CLASS_E_NOAGGREGATION
inline constexpr int32_t DSERR_GENERIC = static_cast<int32_t>(0x80004005u);       // E_FAIL
// The system's own (E_FAIL and E_OUTOFMEMORY are macros of <winerror.h>).
inline constexpr int32_t E_FAIL_CODE = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t E_OUTOFMEMORY_CODE = static_cast<int32_t>(0x8007000Eu);

struct cResultCodeName {
  const char* name;
  int32_t code;
};

// Every code above by its name as the documentation spells it. A code may have two names
// (DSERR_GENERIC and E_FAIL); the first one is its usual name.
inline constexpr cResultCodeName kResultCodeNames[] = {
    {"DS_OK", DS_OK},
    {"DS_NO_VIRTUALIZATION", DS_NO_VIRTUALIZATION},
    {"DSERR_ALLOCATED", DSERR_ALLOCATED},
    {"DSERR_BADFORMAT", DSERR_BADFORMAT},
    {"DSERR_BUFFERLOST", DSERR_BUFFERLOST},
    {"DSERR_CONTROLUNAVAIL", DSERR_CONTROLUNAVAIL},
    {"DSERR_INVALIDCALL", DSERR_INVALIDCALL},
    {"DSERR_INVALIDPARAM", DSERR_INVALIDPARAM},
    {"DSERR_NOAGGREGATION", DSERR_NOAGGREGATION},
    {"DSERR_NODRIVER", DSERR_NODRIVER},
    {"DSERR_OUTOFMEMORY", DSERR_OUTOFMEMORY},
    {"DSERR_PRIOLEVELNEEDED", DSERR_PRIOLEVELNEEDED},
    {"DSERR_GENERIC", DSERR_GENERIC},
    {"E_FAIL", E_FAIL_CODE},
    {"E_OUTOFMEMORY", E_OUTOFMEMORY_CODE},
};

}  // namespace result_codes

using namespace result_codes;
