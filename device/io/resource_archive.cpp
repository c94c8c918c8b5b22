#include "device/io/resource_archive.h"

#include <string>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/io/file_streams.h"
#include "device/io/java_io_DataInputStream.h"
#include "device/io/javax_microedition_io_File.h"
#include "device/io/javax_microedition_io_ResourceInputStream.h"
#include "platform/filesystem.h"

namespace {

constexpr const char* kInstallSubfolder = "\\Vantorel\\Nightfold";
constexpr const char* kArchiveName = "\\data.bar";

std::string installFolderText() { return std::string(platform::programFilesFolder()) + kInstallSubfolder; }

// The index lives in the statics block, a collector root; a new
// Application starts with an empty one.
javax_microedition_io_ResourceInputStream_Statics& index() {
  return getStaticClass()->javax_microedition_io_ResourceInputStream;
}

// Every exception met while the index is read is dropped (positions 1 to 4).
constexpr uint32_t kIndexHandlers[] = {cid::java_lang_Exception, 1, 5, 0};

// Whether the call at position left an exception pending (it is dropped
// when it is a java_lang_Exception).
bool failed(int32_t position) { return catchPending(position, kIndexHandlers) != kNotThrown; }

// Fills the index from data; stops at the first failure, keeping what was read.
void readIndexEntries(java_io_DataInputStream* data) {
  int32_t count = data->readShort();
  if (failed(1)) return;
  if (count < 0) count = 0;  // not an entry count: an empty index
  ObjectArray* names = newObjectArray(classInfoById(cid::String), count);
  IntArray* offsets = newIntArray(count);
  IntArray* sizes = newIntArray(count);
  if (!names || !offsets || !sizes) return;
  index().entryNames = names;
  index().entryOffsets = offsets;
  index().entrySizes = sizes;
  for (int32_t i = 0; i < count; ++i) {
    String* name = data->readUTF();
    if (failed(2)) return;
    Array::setInt(names, i, reinterpret_cast<intptr_t>(name));
    int32_t offset = data->readInt();
    if (failed(3)) return;
    Array::setInt(offsets, i, offset);
    int32_t size = data->readInt();
    if (failed(4)) return;
    Array::setInt(sizes, i, size);
  }
}

// Entry i's name equals name without its first skip characters, ignoring
// ASCII case.
bool entryMatches(int32_t i, String* name, int32_t skip) {
  auto* entry = reinterpret_cast<String*>(Array::getInt(index().entryNames, i));
  int32_t length = name->length() - skip;
  return entry && entry->length() == length && entry->regionMatches(true, 0, name, skip, length);
}

}  // namespace

String* getProgramFilesFolder() { return newStringFromCString(platform::programFilesFolder()); }

String* getInstallFolder() { return newStringFromCString(installFolderText().c_str()); }

String* getResourceArchivePath() { return newStringFromCString((installFolderText() + kArchiveName).c_str()); }

void javax_microedition_io_ResourceInputStream::readArchiveIndex() {
  javax_microedition_io_File* file = newFile(getResourceArchivePath());
  if (!file) return;
  index().archiveFile = file;
  FileInputStreamImpl* in = file->openInputStream();
  if (!in) return;  // no archive: the index stays empty
  auto* data = newInstance<java_io_DataInputStream>(in);
  if (data) readIndexEntries(data);
  in->close();
}

javax_microedition_io_ResourceInputStream* javax_microedition_io_ResourceInputStream::openArchiveEntry(String* name) {
  if (!index().archiveFile) readArchiveIndex();
  if (!streamkit::present(name) || !index().entryNames) return nullptr;
  int32_t skip = name->length() > 0 && name->units[0] == u'/' ? 1 : 0;
  int32_t count = index().entryNames->length;
  int32_t i = 0;
  while (i < count && !entryMatches(i, name, skip)) ++i;
  if (i == count) return nullptr;

  auto offset = static_cast<int32_t>(Array::getInt(index().entryOffsets, i));
  auto size = static_cast<int32_t>(Array::getInt(index().entrySizes, i));
  // A negative offset would leave the file at its start, in the index.
  if (offset < 0) size = 0;
  FileInputStreamImpl* in = index().archiveFile->openInputStream();
  if (!in) {
    // The index lists it, but the archive does not open now.
    countHostReadFailure();
    return nullptr;
  }
  in->skip(offset);
  auto* stream = newInstance<javax_microedition_io_ResourceInputStream>(in, size);
  if (!stream) in->close();
  return stream;
}

java_io_InputStream* java_lang_Class::getResourceAsStream(String* name) {
  if (!streamkit::present(name)) return nullptr;
  String* bar = newStringFromCString(".bar");
  if (bar && name->endsWith(bar)) {
    javax_microedition_io_File* plain = newFile(name);
    if (plain && plain->exists()) return plain->openInputStream();
  }
  return javax_microedition_io_ResourceInputStream::openArchiveEntry(name);
}
