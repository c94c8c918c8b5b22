#include "device/rms/javax_microedition_rms_RecordStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Vector.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/io/file_streams.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_DataInputStream.h"
#include "device/io/java_io_DataOutputStream.h"
#include "device/io/javax_microedition_io_File.h"
#include "device/io/resource_archive.h"
#include "device/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "platform/filesystem.h"

using RecordStore = javax_microedition_rms_RecordStore;

namespace {

// Every exception met while the index is read is dropped (positions 1 to 3).
constexpr uint32_t kIndexReadHandlers[] = {cid::java_lang_Exception, 1, 4, 0};
// A record read that fails part-way gives 0 (position 1).
constexpr uint32_t kRecordReadHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
// Every exception while the index bytes are made becomes the store's own
// write failure (position 1).
constexpr uint32_t kIndexWriteHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
// deleteRecord drops everything (positions 1 to 3).
constexpr uint32_t kDeleteHandlers[] = {cid::java_lang_Exception, 1, 4, 0};
// getSize skips ids whose size query throws (position 1).
constexpr uint32_t kSizeHandlers[] = {cid::javax_microedition_rms_InvalidRecordIDException, 1, 2,
                                      cid::javax_microedition_rms_RecordStoreException, 1, 2, 0};

// The characters a store's path may not hold.
constexpr char16_t kReplacedCharacters[] = {u'/', u':', u'*', u'?', u'<', u'>', u'|'};

// Java's int arithmetic: wraps at the ends of the range.
int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The narrow form of s (the low byte of every unit), as the file-system
// stand-in receives it; a unit whose low byte is 0 stays in it (and makes the
// stand-in refuse the path).
std::string narrowText(String* s) {
  ByteArray* c = isNullOrCollected(s) ? nullptr : s->toCString();
  int32_t n = streamkit::byteCount(c);
  return n > 0 ? std::string(reinterpret_cast<const char*>(c->elements()), static_cast<size_t>(n - 1)) : std::string();
}

// Whether path, as the file system sees it (ASCII capitals lowered, narrow),
// names something inside the install folder. The stand-in refuses every
// component that could climb out, so a path that begins with the folder and a
// separator stays inside it.
bool insideInstallFolder(String* path) {
  String* folder = getInstallFolder();
  if (isNullOrCollected(folder) || isNullOrCollected(path)) return false;
  std::string inside = narrowText(folder->toLowerCase()) + "\\";
  std::string text = narrowText(path->toLowerCase());
  return text.size() > inside.size() && text.compare(0, inside.size(), inside) == 0;
}

// Replaces the file's contents with data[offset..offset+n) (nothing for a
// null data) in one step. The range has been checked.
bool replaceContents(javax_microedition_io_File* file, ByteArray* data, int32_t offset, int32_t n) {
  if (isNullOrCollected(file) || isNullOrCollected(file->path)) return false;
  std::string path = narrowText(file->path);
  // Nothing allocates from here on: the elements cannot move under the write.
  const int8_t* bytes = data && n > 0 ? data->elements() + offset : nullptr;
  return platform::replaceFileLogical(path, bytes, data && n > 0 ? static_cast<size_t>(n) : 0);
}

// The index the exception of a range [offset, offset + count) outside an
// array of length elements names: the first one that does not fit.
int32_t firstIndexOutside(int32_t length, int32_t offset, int32_t count) {
  if (offset < 0 || offset > length) return offset;
  if (count < 0) return count;
  return length;
}

void throwIndexOutOfBounds(int32_t index) {
  auto* e = rawNew<java_lang_ArrayIndexOutOfBoundsException>();
  if (e) e->constructWithIndex(index);
  throwException(e);
}

void throwInvalidId(int32_t id) { throwNew<javax_microedition_rms_InvalidRecordIDException>(String::valueOfInt(id)); }

void throwWriteFailed() {
  throwNew<javax_microedition_rms_RecordStoreException>(getStringConstant(rmsconst::kWriteFailedMessage));
}

// A store file that is there but cannot be read: the store refuses to open
// (or to read it) rather than take it for missing and write over it later.
void throwUnreadable(String* filePath) { throwNew<javax_microedition_rms_RecordStoreException>(filePath); }

// What the file system says of one of the store's files.
enum class Presence { kAbsent, kReadable, kUnreadable };

// A file that opens for reading is readable. One that does not is absent
// only when the file system says there is no such entry (or a folder on the
// way is missing, or a folder stands in its place, which no write of the
// store can replace either); when the entry is there but will not open, or
// its folder cannot be searched, so that whether it is there cannot be told,
// it is unreadable.
Presence presenceOf(javax_microedition_io_File* file) {
  if (!file || isNullOrCollected(file->path)) return Presence::kAbsent;
  if (file->exists()) return Presence::kReadable;
  std::optional<std::string> host = platform::hostPath(narrowText(file->path));
  if (!host) return Presence::kAbsent;
  struct stat st;
  if (lstat(host->c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? Presence::kAbsent : Presence::kUnreadable;
  return errno == ENOENT || errno == ENOTDIR ? Presence::kAbsent : Presence::kUnreadable;
}

// The base path of a store, with the seven characters replaced.
String* basePathOf(String* name, String* vendor, String* suite) {
  StringBuffer* text = newStringBuffer(16);
  if (!text) return nullptr;
  String* separator = getStringConstant(rmsconst::kFolderSeparator);
  if (isNullOrCollected(vendor) || vendor->length() == 0 || isNullOrCollected(suite) || suite->length() == 0) {
    text->appendString(getInstallFolder());
  } else {
    text->appendString(getProgramFilesFolder())->appendString(separator)->appendString(vendor);
    text->appendString(separator)->appendString(suite);
  }
  text->appendString(separator)->appendString(getStringConstant(rmsconst::kFilePrefix))->appendString(name);
  text->appendString(getStringConstant(rmsconst::kFileSuffix));
  String* path = text->toString();
  for (char16_t c : kReplacedCharacters) {
    if (!path) return nullptr;
    path = path->replace(c, u'_');
  }
  return path;
}

}  // namespace

// ---- Object ---------------------------------------------------------------------

void RecordStore::initFields() {
  path = nullptr;
  recordIds = nullptr;
  lastRecordId = 0;
  openFlag = 0;
  registerReferenceFields(this, {&path, &recordIds});
}

void RecordStore::construct(String* basePath) {
  initFields();
  Object::construct();
  recordIds = newInstance<java_util_Vector>(10, 0);
  openFlag = 1;
  path = basePath;
}

// ---- Opening, listing, deleting ---------------------------------------------------

RecordStore* RecordStore::openRecordStore(String* name, bool create) {
  return openRecordStoreWithAuthMode(name, create, 0, true);
}

RecordStore* RecordStore::openRecordStoreWithAuthMode(String* name, bool create, int32_t, bool) {
  String* vendorAndSuite = getStringConstant(rmsconst::kVendorAndSuite);
  return openRecordStoreImpl(name, vendorAndSuite, vendorAndSuite, create);
}

RecordStore* RecordStore::openRecordStoreOfSuite(String* name, String* vendor, String* suite) {
  return openRecordStoreImpl(name, vendor, suite, false);
}

RecordStore* RecordStore::openRecordStoreImpl(String* name, String* vendor, String* suite, bool create) {
  String* base = basePathOf(name, vendor, suite);
  if (!base) return nullptr;
  bool allowed = insideInstallFolder(base);
  Presence index = allowed ? presenceOf(newFile(base)) : Presence::kAbsent;
  if (index == Presence::kUnreadable) {
    throwUnreadable(base);
    return nullptr;
  }
  bool exists = index == Presence::kReadable;
  if (!exists && (!create || !allowed)) {
    throwNew<javax_microedition_rms_RecordStoreNotFoundException>(base);
    return nullptr;
  }
  auto* store = newInstance<RecordStore>(base);
  if (!store || !store->recordIds) return nullptr;
  if (exists) {
    // A store whose index or records cannot be read is not opened: an
    // empty store in its place would write over them.
    if (!store->readIndex()) {
      throwUnreadable(base);
      return nullptr;
    }
    for (int32_t i = 0; i < store->getNumRecords(); ++i) {
      javax_microedition_io_File* record = store->getRecordFile(store->idAt(i));
      if (presenceOf(record) == Presence::kUnreadable) {
        throwUnreadable(record->path);
        return nullptr;
      }
    }
  } else {
    store->lastRecordId = 0;
    if (getSizeAvailable() < 0) {
      throwNew<javax_microedition_rms_RecordStoreFullException>(getStringConstant(rmsconst::kFullMessage));
      return nullptr;
    }
  }
  return store;
}

bool RecordStore::readIndex() {
  // The index opened a moment ago: one that no longer opens is not taken
  // for an empty one.
  auto* in = static_cast<FileInputStreamImpl*>(openIndexInput(path));
  if (!in) return false;
  auto* data = newInstance<java_io_DataInputStream>(in);
  if (!data) {
    in->close();
    return false;
  }
  [&] {
    int32_t last = data->readInt();
    if (catchPending(1, kIndexReadHandlers) != kNotThrown) return;
    lastRecordId = last;
    int32_t count = data->readInt();
    if (catchPending(2, kIndexReadHandlers) != kNotThrown) return;
    for (int32_t i = 0; i < count; ++i) {
      int32_t id = data->readInt();
      if (catchPending(3, kIndexReadHandlers) != kNotThrown) return;
      auto* boxed = newInstance<java_lang_Integer>(id);
      if (!boxed) return;
      recordIds->addElement(boxed);
    }
  }();
  // The stored last id is never below an id the index lists: a damaged
  // index would otherwise hand a listed id out again and cost its record.
  for (int32_t i = 0; i < getNumRecords(); ++i) lastRecordId = std::max(lastRecordId, idAt(i));
  // A read that failed (not an index cut short) leaves an index that was
  // not read.
  bool failed = in->file && std::ferror(in->file);
  in->close();
  return !failed;
}

ObjectArray* RecordStore::listRecordStores() {
  javax_microedition_io_File* folder = newFile(getInstallFolder());
  if (!folder) return nullptr;
  String* prefix = getStringConstant(rmsconst::kFilePrefix);
  String* suffix = getStringConstant(rmsconst::kFileSuffix);
  ObjectArray* names = folder->listFiltered(prefix, suffix);
  if (!names || !prefix || !suffix) return names;
  for (int32_t i = 0; i < names->length; ++i) {
    auto* name = static_cast<String*>(names->elements()[i]);
    if (!name) continue;
    String* cut = name->substring(prefix->length(), name->length() - suffix->length());
    names->elements()[i] = cut;
  }
  return names;
}

void RecordStore::deleteRecordStore(String* name) {
  RecordStore* store = openRecordStore(name, false);
  if (testPendingException(1) || !store) return;
  store->deleteStoreFiles();
}

int32_t RecordStore::getSizeAvailable() { return INT32_MAX; }

// ---- Records ----------------------------------------------------------------------

int32_t RecordStore::getNumRecords() { return recordIds ? recordIds->size() : 0; }

int32_t RecordStore::getNextRecordID() { return nextFreeId(); }

int32_t RecordStore::nextFreeId() {
  // Past the largest id the next one wraps, as Java's int does, and may meet
  // an id the list holds (a damaged index listing both ends of the range):
  // listed ids are passed over, never given twice.
  int32_t id = wrappingAdd(lastRecordId, 1);
  for (int32_t n = getNumRecords(); n >= 0 && hasRecord(id); --n) id = wrappingAdd(id, 1);
  return id;
}

int32_t RecordStore::idAt(int32_t i) {
  auto* boxed = static_cast<java_lang_Integer*>(recordIds->elementAt(i));
  return isNullOrCollected(boxed) ? 0 : boxed->value;
}

bool RecordStore::hasRecord(int32_t id) {
  bool found = false;
  for (int32_t i = 0, n = getNumRecords(); i < n; ++i) found |= idAt(i) == id;
  return found;
}

javax_microedition_io_File* RecordStore::getRecordFile(int32_t id) {
  StringBuffer* text = newStringBuffer(16);
  if (!text) return nullptr;
  text->appendString(path)->appendString(getStringConstant(rmsconst::kIdSeparator))->appendInt(id);
  text->appendString(getStringConstant(rmsconst::kFileSuffix));
  return newFile(text->toString());
}

ByteArray* RecordStore::getRecord(int32_t id) {
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return nullptr;
  }
  return readRecord(id);
}

ByteArray* RecordStore::readRecord(int32_t id) {
  javax_microedition_io_File* file = getRecordFile(id);
  if (!file || !file->exists()) return nullptr;
  ByteArray* bytes = newByteArray(file->fileSize());
  if (!bytes) return nullptr;
  readRecordFile(id, bytes, 0);
  return bytes;
}

int32_t RecordStore::getRecordInto(int32_t id, ByteArray* buffer, int32_t offset) {
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return 0;
  }
  return readRecordFile(id, buffer, offset);
}

int32_t RecordStore::readRecordFile(int32_t id, ByteArray* buffer, int32_t offset) {
  javax_microedition_io_File* file = getRecordFile(id);
  if (!file || !file->exists()) return 0;
  int32_t size = file->fileSize();
  if (!streamkit::present(buffer)) return 0;
  // The record must fit the buffer from offset: a longer file (a save array
  // of 210 bytes and a record file grown behind the program's back) would
  // write past its end.
  int32_t room = streamkit::byteCount(buffer);
  if (offset < 0 || offset > room || size > room - offset) {
    throwIndexOutOfBounds(firstIndexOutside(room, offset, size));
    return 0;
  }
  FileInputStreamImpl* in = file->openInputStream();
  if (!in) return 0;
  // The bytes arrive in an array of their own and reach the buffer only when
  // all of them were read: a read that fails part-way leaves it untouched.
  ByteArray* staging = newByteArray(size);
  auto* data = staging ? newInstance<java_io_DataInputStream>(in) : nullptr;
  if (!data) {
    in->close();
    return 0;
  }
  data->readFullyRange(staging, 0, size);
  int32_t caught = catchPending(1, kRecordReadHandlers);
  bool failed = in->file && std::ferror(in->file);
  in->close();
  if (failed) {
    throwUnreadable(file->path);
    return 0;
  }
  if (caught != kNotThrown || streamkit::byteCount(staging) < size) return 0;
  if (size > 0) std::memcpy(buffer->elements() + offset, staging->elements(), static_cast<size_t>(size));
  return size;
}

int32_t RecordStore::getRecordSize(int32_t id) {
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return 0;
  }
  javax_microedition_io_File* file = getRecordFile(id);
  return file ? file->fileSize() : 0;
}

int32_t RecordStore::getSize() {
  int32_t total = 0;
  for (int32_t i = 0; i < getNumRecords(); ++i) {
    int32_t size = getRecordSize(idAt(i));
    if (catchPending(1, kSizeHandlers) != kNotThrown) continue;
    total = wrappingAdd(total, size);
  }
  return total;
}

int32_t RecordStore::addRecord(ByteArray* data, int32_t offset, int32_t numBytes) {
  if (getSizeAvailable() < numBytes) {
    throwNew<javax_microedition_rms_RecordStoreFullException>(getStringConstant(rmsconst::kFullMessage));
    return 0;
  }
  int32_t previousLast = lastRecordId;
  int32_t id = nextFreeId();
  auto* boxed = newInstance<java_lang_Integer>(id);
  if (!boxed || !recordIds) return 0;
  lastRecordId = id;
  recordIds->addElement(boxed);
  if (writeRecordFile(id, data, offset, numBytes) && writeIndexFile()) return id;
  // Neither file names the id now (a record file written before a failed
  // index is never read): the store forgets it, so the next record gets the
  // same id, as a program that tries again expects.
  recordIds->removeElementAt(recordIds->size() - 1);
  lastRecordId = previousLast;
  return 0;
}

void RecordStore::setRecord(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes) {
  if (!hasRecord(id)) {
    throwInvalidId(id);
    return;
  }
  int32_t old = getRecordSize(id);
  if (getSizeAvailable() < wrappingSub(numBytes, old)) {
    throwNew<javax_microedition_rms_RecordStoreFullException>(getStringConstant(rmsconst::kFullMessage));
    return;
  }
  if (!writeRecordFile(id, data, offset, numBytes)) return;
  writeIndexFile();
}

bool RecordStore::writeRecordFile(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes) {
  if (data) {
    int32_t length = streamkit::byteCount(data);
    if (offset < 0 || numBytes < 0 || offset > length || numBytes > length - offset) {
      throwIndexOutOfBounds(firstIndexOutside(length, offset, numBytes));
      return false;
    }
  }
  if (!replaceContents(getRecordFile(id), data, offset, numBytes)) {
    throwWriteFailed();
    return false;
  }
  return true;
}

void RecordStore::deleteRecord(int32_t id) {
  int32_t i = getNumRecords() - 1;
  while (i >= 0 && idAt(i) != id) --i;
  if (i < 0) return;
  recordIds->removeElementAt(i);
  if (catchPending(1, kDeleteHandlers) != kNotThrown) return;
  javax_microedition_io_File* file = getRecordFile(id);
  if (file) file->deleteFile();
  if (catchPending(2, kDeleteHandlers) != kNotThrown) return;
  saveIndex();
  catchPending(3, kDeleteHandlers);
}

bool RecordStore::restoreRecordId(int32_t id, bool onlyWithFile) {
  if (hasRecord(id)) return true;
  javax_microedition_io_File* file = getRecordFile(id);
  Presence presence = presenceOf(file);
  if (presence == Presence::kUnreadable) {
    throwUnreadable(file->path);
    return false;
  }
  if (onlyWithFile && presence != Presence::kReadable) return false;
  auto* boxed = newInstance<java_lang_Integer>(id);
  if (!boxed || !recordIds) return false;
  recordIds->addElement(boxed);
  if (lastRecordId < id) lastRecordId = id;
  return true;
}

void RecordStore::closeRecordStore() { saveIndex(); }

void RecordStore::saveIndex() { writeIndexFile(); }

bool RecordStore::writeIndexFile() {
  auto* bytes = newInstance<java_io_ByteArrayOutputStream>();
  auto* out = bytes ? newInstance<java_io_DataOutputStream>(bytes) : nullptr;
  if (out) writeIndex(out);
  bool made = out && catchPending(1, kIndexWriteHandlers) == kNotThrown;
  ByteArray* content = made ? bytes->toByteArray() : nullptr;
  if (!content || !replaceContents(newFile(path), content, 0, streamkit::byteCount(content))) {
    throwWriteFailed();
    return false;
  }
  return true;
}

void RecordStore::writeIndex(java_io_DataOutputStream* out) {
  out->writeInt(lastRecordId);
  if (testPendingException(1)) return;
  int32_t count = getNumRecords();
  out->writeInt(count);
  if (testPendingException(2)) return;
  for (int32_t i = 0; i < count; ++i) {
    out->writeInt(idAt(i));
    if (testPendingException(3)) return;
  }
}

javax_microedition_rms_RecordEnumerationImpl* RecordStore::enumerateRecords(Object*, Object*, bool) {
  return newInstance<javax_microedition_rms_RecordEnumerationImpl>(this);
}

void RecordStore::deleteStoreFiles() {
  for (int32_t i = getNumRecords() - 1; i >= 0; --i) deleteRecord(idAt(i));
  deleteFile(path);
}

java_io_InputStream* RecordStore::openIndexInput(String* filePath) {
  javax_microedition_io_File* file = newFile(filePath);
  return file ? file->openInputStream() : nullptr;
}

bool RecordStore::fileExists(String* filePath) {
  javax_microedition_io_File* file = newFile(filePath);
  return file && file->exists();
}

bool RecordStore::deleteFile(String* filePath) {
  javax_microedition_io_File* file = newFile(filePath);
  return file && file->deleteFile();
}
