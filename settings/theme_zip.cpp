// The zip kit of theme packages over minizip: file access through the device's
// CreateFileW family, the entry directory and bounded extraction. Theme workers' threads;
// no globals.
#include "theme_zip.h"

#include <zip.h>
#include <unzip.h>

#include <memory>

namespace {

// One open file of minizip: the device's handle and whether a call on it failed.
struct ZipStream {
  HANDLE file;
  // Once set it stays set, so StreamError and CloseStream still report a failure that came many
  // calls earlier.
  bool failed;
};

// minizip hands the path through as an untyped pointer, here a WCHAR string. A mode with the
// create flag replaces the file; otherwise the file must exist. CloseStream frees the ZipStream
// made here.
voidpf ZCALLBACK OpenFile(voidpf, const void* name, int mode) {
  if (!name) return nullptr;
  const bool write = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
  HANDLE h = CreateFileW(static_cast<const WCHAR*>(name), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ, nullptr, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE || !h) return nullptr;
  return new ZipStream{h, false};
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<ZipStream*>(stream);
  DWORD got = 0;
  // A read at the end of the file succeeds with 0 bytes and is no failure; only a failing call
  // sets the flag.
  if (!ReadFile(s->file, buf, (DWORD)size, &got, nullptr)) s->failed = true;
  return got;
}

uLong ZCALLBACK WriteStream(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* s = static_cast<ZipStream*>(stream);
  DWORD put = 0;
  // A short write, as on a full disk, counts as a failure even when the call itself succeeds.
  if (!WriteFile(s->file, buf, (DWORD)size, &put, nullptr) || put != size) s->failed = true;
  return put;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) {
  auto* s = static_cast<ZipStream*>(stream);
  LONG high = 0;
  DWORD low = SetFilePointer(s->file, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return (ZPOS64_T)-1;
  // The high half goes through DWORD so that it is not sign-extended: high 1 and low 0x10 give
  // 0x100000010.
  return ((ZPOS64_T)(DWORD)high << 32) | low;
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<ZipStream*>(stream);
  DWORD method = origin == ZLIB_FILEFUNC_SEEK_SET   ? FILE_BEGIN
                 : origin == ZLIB_FILEFUNC_SEEK_END ? FILE_END
                                                    : FILE_CURRENT;
  LONG high = (LONG)(offset >> 32);
  // A low half of 0xFFFFFFFF is both the error value and a possible position, so the last error
  // decides below. It is cleared first, or a stale error could turn a good seek into a failure.
  SetLastError(ERROR_SUCCESS);
  DWORD low = SetFilePointer(s->file, (LONG)(offset & 0xFFFFFFFFu), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return -1;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf stream) {
  auto* s = static_cast<ZipStream*>(stream);
  const bool flushed = s->failed || FlushFileBuffers(s->file);
  // CloseHandle stands first in the condition so that the handle is closed after a failed write or
  // flush too.
  const bool ok = CloseHandle(s->file) && flushed && !s->failed;
  delete s;
  // This result reaches the caller of zipClose, so data that could not be written out makes
  // ThemeZipClose return false.
  return ok ? 0 : -1;
}

int ZCALLBACK StreamError(voidpf, voidpf stream) { return static_cast<ZipStream*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def DeviceFiles() {
  // Members not set below stay null, including the opaque pointer that minizip passes as each
  // callback's first argument, which they all ignore.
  zlib_filefunc64_def f = {};
  f.zopen64_file = OpenFile;
  f.zread_file = ReadStream;
  f.zwrite_file = WriteStream;
  f.ztell64_file = TellStream;
  f.zseek64_file = SeekStream;
  f.zclose_file = CloseStream;
  f.zerror_file = StreamError;
  return f;
}

std::u16string DecodeName(const char* bytes, bool utf8) {
  if (utf8) return Utf8ToUtf16(bytes);
  // Code page 437: its lower half is ASCII; a name using the upper half is never a skin
  // file name and is kept only to be logged.
  std::u16string out;
  // The cast to unsigned char matters where char is signed: byte 0x82 would otherwise be negative,
  // pass the test and be taken for ASCII.
  for (const char* p = bytes; *p; p++) out += (unsigned char)*p < 0x80 ? (char16_t)*p : u'\uFFFD';
  return out;
}

}  // namespace

void* ThemeZipCreate(const WCHAR* path) {
  zlib_filefunc64_def files = DeviceFiles();
  // minizip copies the function table, so a local one is enough.
  return zipOpen2_64(path, APPEND_STATUS_CREATE, nullptr, &files);
}

// Opens the source before starting the entry, so a file that cannot be opened adds nothing to the
// archive. A failure after that can leave a partial entry behind, and the caller must then discard
// the archive, as SaveThemeJob does by not renaming it.
bool ThemeZipAddFile(void* zip, const WCHAR* source, const WCHAR* entryName) {
  HANDLE in =
      CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE || !in) return false;
  std::u16string name = entryName;
  for (char16_t& c : name)
    if (c == u'\\') c = u'/';
  zip_fileinfo info = {};
  bool ok = zipOpenNewFileInZip(zip, Utf16ToUtf8(name).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION) == ZIP_OK;
  std::unique_ptr<char[]> buffer(new char[64 * 1024]);
  while (ok) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), 64 * 1024, &got, nullptr)) ok = false;
    // Zero bytes read is the end of the file; an empty source therefore gives an entry without
    // data.
    if (!ok || got == 0) break;
    ok = zipWriteInFileInZip(zip, buffer.get(), got) == ZIP_OK;
  }
  // Closing finishes the entry with its sizes and CRC, so it can fail even when every write went
  // well.
  if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
  CloseHandle(in);
  return ok;
}

// zipClose frees the writer even when it fails, so zip must not be used after this call.
bool ThemeZipClose(void* zip) { return zip && zipClose(zip, nullptr) == ZIP_OK; }

void* ThemeZipOpen(const WCHAR* path) {
  zlib_filefunc64_def files = DeviceFiles();
  return unzOpen2_64(path, &files);
}

void ThemeZipCloseReader(void* zip) {
  if (zip) unzClose(zip);
}

// Walks the directory from first to last without inflating anything. After false, entries may hold
// the part read so far and must not be used as a full list.
bool ThemeZipDirectory(void* zip, std::vector<ThemeZipEntry>* entries, bool* tooMany) {
  entries->clear();
  *tooMany = false;
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return false;
  // Refuses by the declared count before walking; the loop checks again against the entries really
  // collected.
  if (global.number_entry > kThemeMaxEntries) {
    *tooMany = true;
    return false;
  }
  // An empty archive is a valid, empty list and has no first file to go to.
  if (global.number_entry == 0) return true;
  if (unzGoToFirstFile(zip) != UNZ_OK) return false;
  for (;;) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (entries->size() >= kThemeMaxEntries) {
      *tooMany = true;
      return false;
    }
    unz64_file_pos pos;
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) return false;
    ThemeZipEntry e;
    // Bit 11 of the zip flags marks a UTF-8 name, bit 0 an encrypted entry.
    e.name = DecodeName(name, (info.flag & (1u << 11)) != 0);
    e.size = info.uncompressed_size;
    e.compressed = info.compressed_size;
    e.encrypted = (info.flag & 1u) != 0;
    // With numFile this lets ThemeZipExtract return straight to the entry without searching by
    // name.
    e.posInDirectory = pos.pos_in_zip_directory;
    e.numFile = pos.num_of_file;
    entries->push_back(std::move(e));
    int rc = unzGoToNextFile(zip);
    if (rc == UNZ_END_OF_LIST_OF_FILE) return true;
    if (rc != UNZ_OK) return false;
  }
}

bool ThemeEntryWithinBounds(const ThemeZipEntry& e) {
  if (e.encrypted || e.size > kThemeEntryMaxSize) return false;
  // Multiplying avoids a division by zero: 1000 compressed bytes allow up to 200000, an empty
  // entry passes with 0 <= 0, and a size above 0 with no compressed data is refused.
  return e.size <= kThemeMaxRatio * e.compressed;
}

ThemeExtractResult ThemeZipExtract(void* zip, const ThemeZipEntry& e, const WCHAR* dest) {
  // Checked before dest is created, so a refused entry leaves an existing file alone.
  if (!ThemeEntryWithinBounds(e)) return ExtractTooLarge;
  unz64_file_pos pos = {e.posInDirectory, e.numFile};
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return ExtractBroken;
  HANDLE out = CreateFileW(dest, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE || !out) {
    unzCloseCurrentFile(zip);
    return ExtractWriteFailed;
  }
  ThemeExtractResult result = ExtractOk;
  std::unique_ptr<char[]> buffer(new char[64 * 1024]);
  uint64_t total = 0;
  for (;;) {
    int got = unzReadCurrentFile(zip, buffer.get(), 64 * 1024);
    if (got < 0) {
      result = ExtractBroken;
      break;
    }
    if (got == 0) break;
    // Counted before the write, so no more than the declared size ever reaches dest.
    total += (uint64_t)got;
    // The declared size is what the bounds were checked on: data that inflates to more
    // is a package lying about its size.
    if (total > e.size) {
      result = ExtractTooLarge;
      break;
    }
    DWORD put = 0;
    if (!WriteFile(out, buffer.get(), (DWORD)got, &put, nullptr) || put != (DWORD)got) {
      result = ExtractWriteFailed;
      break;
    }
  }
  const int closed = unzCloseCurrentFile(zip);
  // minizip reports a CRC mismatch when the entry is closed. The total catches data that ends
  // early, such as 900 bytes of a declared 1000.
  if (result == ExtractOk && (closed != UNZ_OK || total != e.size)) result = ExtractBroken;
  // The flush and close are checked only while all went well, so the first failure is the one
  // returned.
  if (!FlushFileBuffers(out) && result == ExtractOk) result = ExtractWriteFailed;
  if (!CloseHandle(out) && result == ExtractOk) result = ExtractWriteFailed;
  // Must follow CloseHandle: dest was opened without sharing and could not be deleted while open.
  if (result != ExtractOk) DeleteFileW(dest);
  return result;
}
