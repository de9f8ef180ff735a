// cWaveFile on Windows: the multimedia file I/O with RIFF chunk navigation.
#include "wave/wave_file.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

#include "common/result_codes.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr uint16_t kFormatPcm = 1;

// mmioSeek takes a signed 32-bit offset; no chunk lies beyond it.
constexpr uint64_t kMaxOffset = 0x7FFFFFFF;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 paths go to the wide multimedia I/O as they are");

HMMIO Handle(void* file) { return static_cast<HMMIO>(file); }

void StoreChunk(const MMCKINFO& from, cChunkInfo* to) {
  to->ckid = from.ckid;
  to->cksize = from.cksize;
  // Only "RIFF" and "LIST" chunks have a form type.
  to->fccType = from.ckid == FOURCC_RIFF || from.ckid == FOURCC_LIST ? from.fccType : 0;
  to->dwDataOffset = from.dwDataOffset;
  to->dwFlags = 0;
}

// Searches from the position, within the RIFF chunk, for the chunk with the id; each other chunk
// is skipped by its size padded to even. The walk is ours rather than MMIO_FINDCHUNK's so that
// offsets are 64-bit: sizes near 0xFFFFFFFF end the search beyond the RIFF chunk instead of
// wrapping round to an earlier chunk, and every step stays inside the RIFF chunk.
int32_t FindChunk(HMMIO file, const cChunkInfo& riff, FOURCC id, cChunkInfo* found) {
  const uint64_t riffEnd = static_cast<uint64_t>(riff.dwDataOffset) + riff.cksize;
  LONG here = mmioSeek(file, 0, SEEK_CUR);
  if (here < 0) return MMIOERR_CANNOTSEEK;
  uint64_t position = static_cast<uint64_t>(here);
  for (;;) {
    if (position >= riffEnd || position > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO chunk{};
    MMRESULT code = mmioDescend(file, &chunk, nullptr, 0);
    if (code != MMSYSERR_NOERROR) return static_cast<int32_t>(code);
    if (chunk.ckid == id) {
      StoreChunk(chunk, found);
      return 0;
    }
    position = static_cast<uint64_t>(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
    if (position >= riffEnd || position > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    if (mmioSeek(file, static_cast<LONG>(position), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
  }
}

// Reads the RIFF header and the format record; the position is then just after the "fmt " chunk.
int32_t ReadHeader(HMMIO file, cWaveFile& wave) {
  wave.format = nullptr;
  SetLastError(0);

  MMCKINFO riff{};
  MMRESULT result = mmioDescend(file, &riff, nullptr, 0);
  if (result != MMSYSERR_NOERROR) return static_cast<int32_t>(result);
  StoreChunk(riff, &wave.riffChunk);
  if (wave.riffChunk.ckid != FOURCC_RIFF || wave.riffChunk.fccType != kWave) return MMIOERR_INVALIDFILE;

  cChunkInfo found{};
  int32_t code = FindChunk(file, wave.riffChunk, kFmt, &found);
  if (code != 0) return code;
  if (found.cksize < 16) return E_FAIL_CODE;

  uint8_t head[16];
  if (mmioRead(file, reinterpret_cast<HPSTR>(head), sizeof head) != static_cast<LONG>(sizeof head)) return E_FAIL_CODE;

  cWaveFormat* record;
  if ((head[0] | head[1] << 8) == kFormatPcm) {
    // Any further bytes of a PCM "fmt " chunk (its own extra-size field) are ignored.
    record = static_cast<cWaveFormat*>(std::malloc(sizeof(cWaveFormat)));
    if (record == nullptr) return E_FAIL_CODE;
    std::memcpy(record, head, sizeof head);
    record->cbSize = 0;
  } else {
    uint8_t extra[2];
    if (mmioRead(file, reinterpret_cast<HPSTR>(extra), sizeof extra) != static_cast<LONG>(sizeof extra)) {
      return E_FAIL_CODE;
    }
    const uint32_t extraSize = static_cast<uint32_t>(extra[0] | extra[1] << 8);
    record = static_cast<cWaveFormat*>(std::malloc(sizeof(cWaveFormat) + extraSize));
    if (record == nullptr) return E_FAIL_CODE;
    std::memcpy(record, head, sizeof head);
    record->cbSize = static_cast<uint16_t>(extraSize);
    HPSTR extraBytes = reinterpret_cast<HPSTR>(record) + sizeof(cWaveFormat);
    if (extraSize > 0 && mmioRead(file, extraBytes, static_cast<LONG>(extraSize)) != static_cast<LONG>(extraSize)) {
      std::free(record);
      return E_FAIL_CODE;
    }
  }
  wave.format = record;

  MMCKINFO fmt{};
  fmt.ckid = found.ckid;
  fmt.cksize = found.cksize;
  fmt.dwDataOffset = found.dwDataOffset;
  if (mmioAscend(file, &fmt, 0) != MMSYSERR_NOERROR) {
    std::free(wave.format);
    wave.format = nullptr;
    DWORD error = GetLastError();
    return error != 0 ? static_cast<int32_t>(error) : E_FAIL_CODE;
  }
  return 0;
}

}  // namespace

cWaveFile::~cWaveFile() {
  std::free(format);
  if (file != nullptr) mmioClose(Handle(file), 0);
}

int32_t cWaveFile::Open(const char16_t* path) noexcept {
  std::free(format);
  format = nullptr;
  // A second Open on the same object must not leak the file of the first.
  if (file != nullptr) mmioClose(Handle(file), 0);
  file = nullptr;
  dataChunk = cChunkInfo{};
  riffChunk = cChunkInfo{};

  // MMIO_EXIST writes the fully qualified name back into the name it is given: it gets a copy in
  // a buffer with room for that, never the caller's text.
  if (path == nullptr) return E_FAIL_CODE;
  std::size_t length = 0;
  while (path[length] != 0) ++length;
  if (length == 0 || length >= MAX_PATH) return E_FAIL_CODE;
  wchar_t qualified[2 * MAX_PATH] = {};
  wchar_t name[MAX_PATH] = {};
  std::memcpy(qualified, path, length * sizeof(wchar_t));
  std::memcpy(name, path, length * sizeof(wchar_t));

  SetLastError(0);
  if (mmioOpenW(qualified, nullptr, MMIO_EXIST) == nullptr) {
    DWORD error = GetLastError();
    return error != 0 ? static_cast<int32_t>(error) : E_FAIL_CODE;
  }

  MMIOINFO info{};
  HMMIO handle = mmioOpenW(name, &info, MMIO_READ | MMIO_ALLOCBUF);
  if (handle == nullptr) return info.wErrorRet != 0 ? static_cast<int32_t>(info.wErrorRet) : E_FAIL_CODE;

  int32_t code = ReadHeader(handle, *this);
  if (code != 0) {
    mmioClose(handle, 0);
    return code;
  }
  file = handle;
  return ResetFile();
}

int32_t cWaveFile::ResetFile() noexcept {
  if (file == nullptr) return E_FAIL_CODE;
  if (mmioSeek(Handle(file), static_cast<LONG>(riffChunk.dwDataOffset + 4), SEEK_SET) < 0) return E_FAIL_CODE;
  cChunkInfo found{};
  int32_t code = FindChunk(Handle(file), riffChunk, kData, &found);
  dataChunk = code == 0 ? found : cChunkInfo{};
  return code;
}

int32_t cWaveFile::Read(uint8_t* destination, uint32_t count, uint32_t* bytesRead) noexcept {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (file == nullptr) return E_FAIL_CODE;
  HMMIO handle = Handle(file);

  MMIOINFO info{};
  MMRESULT result = mmioGetInfo(handle, &info, 0);
  if (result != MMSYSERR_NOERROR) return static_cast<int32_t>(result);

  const uint32_t n = count < dataChunk.cksize ? count : dataChunk.cksize;
  if (n > 0 && destination == nullptr) {
    mmioSetInfo(handle, &info, 0);
    return E_FAIL_CODE;
  }
  // Lowered at once: a read that fails leaves it lowered until the next ResetFile.
  dataChunk.cksize -= n;

  uint32_t done = 0;
  while (done < n) {
    if (info.pchNext == info.pchEndRead) {
      // The buffer state goes back to the file on every way out, so the handle stays usable.
      result = mmioAdvance(handle, &info, MMIO_READ);
      if (result != MMSYSERR_NOERROR) {
        mmioSetInfo(handle, &info, 0);
        return static_cast<int32_t>(result);
      }
      if (info.pchNext == info.pchEndRead) {
        mmioSetInfo(handle, &info, 0);
        return E_FAIL_CODE;  // the file ends inside the data chunk
      }
    }
    const uint32_t available = static_cast<uint32_t>(info.pchEndRead - info.pchNext);
    const uint32_t take = n - done < available ? n - done : available;
    std::memcpy(destination + done, info.pchNext, take);
    info.pchNext += take;
    done += take;
  }

  result = mmioSetInfo(handle, &info, 0);
  if (result != MMSYSERR_NOERROR) return static_cast<int32_t>(result);
  if (bytesRead != nullptr) *bytesRead = n;
  return 0;
}
