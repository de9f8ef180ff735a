// cWaveFile on POSIX: a buffered reader of our own with the RIFF chunk walk.
#include "wave/wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/result_codes.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posix/system_codes.h"
#include "platform/text_convert.h"

static_assert(std::endian::native == std::endian::little, "RIFF fields are copied as they lie in the file");

namespace {

constexpr uint32_t FourCC(const char (&id)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) | static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24;
}

constexpr uint32_t kRiff = FourCC("RIFF");
constexpr uint32_t kList = FourCC("LIST");
constexpr uint32_t kWave = FourCC("WAVE");
constexpr uint32_t kFmt = FourCC("fmt ");
constexpr uint32_t kData = FourCC("data");
constexpr uint16_t kFormatPcm = 1;

// The multimedia I/O addresses a file by a signed 32-bit offset; no chunk lies beyond it.
constexpr uint64_t kMaxOffset = 0x7FFFFFFF;
// The size of the I/O buffer the multimedia I/O allocates by default.
constexpr uint32_t kIoBufferSize = 8192;
constexpr uint32_t kMaxPath = 260;

// A read-only file with one I/O buffer. The position is the file offset of buffer[next]; a seek
// outside the buffered bytes only moves it, the next read fills the buffer from there.
struct cWaveReader {
  int fd = -1;
  uint64_t bufferOffset = 0;  // file offset of buffer[0]
  uint32_t next = 0;          // next byte to hand out
  uint32_t end = 0;           // bytes in the buffer
  uint8_t buffer[kIoBufferSize];

  ~cWaveReader() {
    if (fd >= 0) close(fd);
  }

  uint64_t Position() const { return bufferOffset + next; }

  void Seek(uint64_t position) {
    if (position >= bufferOffset && position - bufferOffset <= end) {
      next = static_cast<uint32_t>(position - bufferOffset);
    } else {
      bufferOffset = position;
      next = end = 0;
    }
  }

  // Replaces the exhausted buffer by the file's next bytes; at the end of the file it stays empty.
  int32_t Refill() {
    bufferOffset += end;
    next = end = 0;
    ssize_t n;
    do {
      n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bufferOffset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return MMIOERR_CANNOTREAD;
    end = static_cast<uint32_t>(n);
    return 0;
  }

  // Copies up to count bytes from the position on; *got falls short of count at the end of the file.
  int32_t ReadBytes(uint8_t* out, uint32_t count, uint32_t* got) {
    *got = 0;
    while (*got < count) {
      if (next == end) {
        int32_t code = Refill();
        if (code != 0) return code;
        if (end == 0) break;
      }
      uint32_t take = count - *got < end - next ? count - *got : end - next;
      std::memcpy(out + *got, buffer + next, take);
      next += take;
      *got += take;
    }
    return 0;
  }
};

cWaveReader* Reader(void* file) { return static_cast<cWaveReader*>(file); }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Descends into the chunk at the position: 265 when its 8-byte header is not all there. "RIFF"
// and "LIST" chunks also carry a form type and are left just after it; others at their data.
int32_t ReadChunkHeader(cWaveReader& reader, cChunkInfo* chunk) {
  const uint64_t start = reader.Position();
  uint8_t raw[8];
  uint32_t got = 0;
  int32_t code = reader.ReadBytes(raw, sizeof raw, &got);
  if (code != 0) return code;
  if (got < sizeof raw) {
    reader.Seek(start);
    return MMIOERR_CHUNKNOTFOUND;
  }
  *chunk = cChunkInfo{};
  chunk->ckid = Le32(raw);
  chunk->cksize = Le32(raw + 4);
  chunk->dwDataOffset = static_cast<uint32_t>(start + 8);
  if (chunk->ckid == kRiff || chunk->ckid == kList) {
    uint8_t type[4] = {};
    code = reader.ReadBytes(type, sizeof type, &got);
    if (code != 0) return code;
    chunk->fccType = Le32(type);  // a form type cut by the end of the file keeps zeros for the rest
    reader.Seek(static_cast<uint64_t>(chunk->dwDataOffset) + 4);
  }
  return 0;
}

// Searches from the position, within the RIFF chunk, for the chunk with the id; each other chunk
// is skipped by its size padded to even. Offsets are 64-bit: sizes near 0xFFFFFFFF end the search
// beyond the RIFF chunk instead of wrapping round to an earlier chunk.
int32_t FindChunk(cWaveReader& reader, const cChunkInfo& riff, uint32_t id, cChunkInfo* found) {
  const uint64_t riffEnd = static_cast<uint64_t>(riff.dwDataOffset) + riff.cksize;
  uint64_t position = reader.Position();
  for (;;) {
    if (position >= riffEnd || position > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    cChunkInfo chunk;
    int32_t code = ReadChunkHeader(reader, &chunk);
    if (code != 0) return code;
    if (chunk.ckid == id) {
      *found = chunk;
      return 0;
    }
    position = static_cast<uint64_t>(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
    reader.Seek(position);
  }
}

// The Windows code for a path the existence check does not find, from the reason stat gave.
uint32_t MissingFileCode(int error, const char* nativePath) {
  // A folder on the way that could not be listed (no descriptor left) left its code.
  if (error == ENOENT && LastErrorCode() != 0) return LastErrorCode();
  if (error != ENOENT) return SystemCodeForErrno(error);
  // Windows tells a missing folder from a missing file.
  char folder[4096];
  std::size_t n = std::strlen(nativePath);
  if (n >= sizeof folder) return kErrorPathNotFound;
  std::memcpy(folder, nativePath, n + 1);
  char* slash = std::strrchr(folder, '/');
  if (slash == nullptr) return kErrorFileNotFound;
  if (slash == folder) {
    slash[1] = '\0';  // the root
  } else {
    *slash = '\0';
  }
  struct stat st{};
  return stat(folder, &st) == 0 && S_ISDIR(st.st_mode) ? kErrorFileNotFound : kErrorPathNotFound;
}

// The multimedia-I/O code an open for reading gives for the reason open gave: a file that exists
// but cannot be opened (no descriptor left, no permission) is not reported as missing.
int32_t OpenFailureCode(int error) {
  switch (error) {
    case ENOENT:
      return MMIOERR_FILENOTFOUND;
    case ENOTDIR:
      return MMIOERR_PATHNOTFOUND;
    case EACCES:
    case EPERM:
      return MMIOERR_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
      return MMIOERR_TOOMANYOPENFILES;
    case ENOMEM:
      return MMIOERR_OUTOFMEMORY;
    case EBUSY:
    case ETXTBSY:
      return MMIOERR_SHARINGVIOLATION;
    default:
      return MMIOERR_CANNOTOPEN;
  }
}

// Reads the RIFF header and the format record; the position is then just after the "fmt " chunk.
int32_t ReadHeader(cWaveReader& reader, cWaveFile& wave) {
  wave.format = nullptr;
  SetLastErrorCode(0);

  int32_t code = ReadChunkHeader(reader, &wave.riffChunk);
  if (code != 0) return code;
  if (wave.riffChunk.ckid != kRiff || wave.riffChunk.fccType != kWave) return MMIOERR_INVALIDFILE;

  cChunkInfo fmt;
  code = FindChunk(reader, wave.riffChunk, kFmt, &fmt);
  if (code != 0) return code;
  if (fmt.cksize < 16) return E_FAIL_CODE;

  uint8_t head[16];
  uint32_t got = 0;
  if (reader.ReadBytes(head, sizeof head, &got) != 0 || got < sizeof head) return E_FAIL_CODE;

  cWaveFormat* record;
  if ((head[0] | head[1] << 8) == kFormatPcm) {
    // Any further bytes of a PCM "fmt " chunk (its own extra-size field) are ignored.
    record = static_cast<cWaveFormat*>(std::malloc(sizeof(cWaveFormat)));
    if (record == nullptr) return E_FAIL_CODE;
    std::memcpy(record, head, sizeof head);
    record->cbSize = 0;
  } else {
    uint8_t extra[2];
    if (reader.ReadBytes(extra, sizeof extra, &got) != 0 || got < sizeof extra) return E_FAIL_CODE;
    const uint32_t extraSize = static_cast<uint32_t>(extra[0] | extra[1] << 8);
    record = static_cast<cWaveFormat*>(std::malloc(sizeof(cWaveFormat) + extraSize));
    if (record == nullptr) return E_FAIL_CODE;
    std::memcpy(record, head, sizeof head);
    record->cbSize = static_cast<uint16_t>(extraSize);
    uint8_t* extraBytes = reinterpret_cast<uint8_t*>(record) + sizeof(cWaveFormat);
    if (reader.ReadBytes(extraBytes, extraSize, &got) != 0 || got < extraSize) {
      std::free(record);
      return E_FAIL_CODE;
    }
  }
  wave.format = record;

  // Leaving the chunk only moves the position, which cannot fail on this reader.
  reader.Seek(static_cast<uint64_t>(fmt.dwDataOffset) + fmt.cksize + (fmt.cksize & 1));
  return 0;
}

}  // namespace

cWaveFile::~cWaveFile() {
  std::free(format);
  delete Reader(file);
}

int32_t cWaveFile::Open(const char16_t* path) noexcept {
  std::free(format);
  format = nullptr;
  // A second Open on the same object must not leak the file of the first.
  delete Reader(file);
  file = nullptr;
  dataChunk = cChunkInfo{};
  riffChunk = cChunkInfo{};

  SetLastErrorCode(0);
  char ansi[kMaxPath];
  char native[4096];
  if (path == nullptr || WideToAnsi(path, ansi, sizeof ansi) == 0 || !NativePath(ansi, native, sizeof native)) {
    return E_FAIL_CODE;
  }
  struct stat st{};
  if (stat(native, &st) != 0) {
    SetLastErrorCode(MissingFileCode(errno, native));
    uint32_t code = LastErrorCode();
    return code != 0 ? static_cast<int32_t>(code) : E_FAIL_CODE;
  }

  // O_NONBLOCK: a FIFO under the name must not hold the thread; only regular files are read.
  int fd = open(native, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return OpenFailureCode(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder or device under the name passes the existence check but does not open as a file,
    // for which the multimedia open reports 257.
    close(fd);
    return MMIOERR_FILENOTFOUND;
  }
  cWaveReader* reader = new (std::nothrow) cWaveReader;
  if (reader == nullptr) {
    close(fd);
    return MMIOERR_OUTOFMEMORY;
  }
  reader->fd = fd;

  int32_t code = ReadHeader(*reader, *this);
  if (code != 0) {
    delete reader;
    return code;
  }
  file = reader;
  return ResetFile();
}

int32_t cWaveFile::ResetFile() noexcept {
  cWaveReader* reader = Reader(file);
  if (reader == nullptr) return E_FAIL_CODE;
  reader->Seek(static_cast<uint64_t>(riffChunk.dwDataOffset) + 4);
  cChunkInfo found;
  int32_t code = FindChunk(*reader, riffChunk, kData, &found);
  dataChunk = code == 0 ? found : cChunkInfo{};
  return code;
}

int32_t cWaveFile::Read(uint8_t* destination, uint32_t count, uint32_t* bytesRead) noexcept {
  if (bytesRead != nullptr) *bytesRead = 0;
  cWaveReader* reader = Reader(file);
  if (reader == nullptr) return E_FAIL_CODE;

  const uint32_t n = count < dataChunk.cksize ? count : dataChunk.cksize;
  if (n > 0 && destination == nullptr) return E_FAIL_CODE;
  // Lowered at once: a read that fails leaves it lowered until the next ResetFile.
  dataChunk.cksize -= n;

  uint32_t done = 0;
  while (done < n) {
    if (reader->next == reader->end) {
      int32_t code = reader->Refill();
      if (code != 0) return code;
      if (reader->end == 0) return E_FAIL_CODE;  // the file ends inside the data chunk
    }
    const uint32_t available = reader->end - reader->next;
    const uint32_t take = n - done < available ? n - done : available;
    std::memcpy(destination + done, reader->buffer + reader->next, take);
    reader->next += take;
    done += take;
  }
  if (bytesRead != nullptr) *bytesRead = n;
  return 0;
}
