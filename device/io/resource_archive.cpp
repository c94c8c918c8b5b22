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

// The static fields of javax_microedition_io_ResourceInputStream: the
// archive index. archiveFile is set before anything is read, and once set
// the index counts as read. The three arrays run parallel, in file order.
//
// They are kept here, at file level, until they join the statics block.
// Until then they are no collector roots: every object of the index is
// kept by a collectable byte of 0 (as the constant pool's strings are), and
// the index is forgotten when the Application's final collection frees the
// archive's File (ArchiveFile::finalize), so the next Application reads its
// own.
struct javax_microedition_io_ResourceInputStream_Statics {
  StaticRef<javax_microedition_io_File> archiveFile;
  StaticRef<ObjectArray> entryNames;    // String[count]
  StaticRef<IntArray> entryOffsets;     // int[count]
  StaticRef<IntArray> entrySizes;       // int[count]
};
javax_microedition_io_ResourceInputStream_Statics g_index;

void forgetIndex() {
  g_index.archiveFile = nullptr;
  g_index.entryNames = nullptr;
  g_index.entryOffsets = nullptr;
  g_index.entrySizes = nullptr;
}

template <class T>
T* keepForIndex(T* obj) {
  if (obj) obj->collectable = 0;
  return obj;
}

// The archive's File: an ordinary File whose end also ends the index.
class ArchiveFile final : public javax_microedition_io_File {
 public:
  void finalize() override {
    forgetIndex();
    javax_microedition_io_File::finalize();
  }
};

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
  ObjectArray* names = keepForIndex(newObjectArray(classInfoById(cid::String), count));
  IntArray* offsets = keepForIndex(newIntArray(count));
  IntArray* sizes = keepForIndex(newIntArray(count));
  if (!names || !offsets || !sizes) return;
  g_index.entryNames = names;
  g_index.entryOffsets = offsets;
  g_index.entrySizes = sizes;
  for (int32_t i = 0; i < count; ++i) {
    String* name = keepForIndex(data->readUTF());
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
  auto* entry = reinterpret_cast<String*>(Array::getInt(g_index.entryNames, i));
  int32_t length = name->length() - skip;
  return entry && entry->length() == length && entry->regionMatches(true, 0, name, skip, length);
}

}  // namespace

String* getProgramFilesFolder() { return newStringFromCString(platform::programFilesFolder()); }

String* getInstallFolder() { return newStringFromCString(installFolderText().c_str()); }

String* getResourceArchivePath() { return newStringFromCString((installFolderText() + kArchiveName).c_str()); }

void javax_microedition_io_ResourceInputStream::readArchiveIndex() {
  auto* file = keepForIndex(newInstance<ArchiveFile>(getResourceArchivePath()));
  if (!file) return;
  keepForIndex(file->path);
  g_index.archiveFile = file;
  FileInputStreamImpl* in = file->openInputStream();
  if (!in) return;  // no archive: the index stays empty
  auto* data = newInstance<java_io_DataInputStream>(in);
  if (data) readIndexEntries(data);
  in->close();
}

javax_microedition_io_ResourceInputStream* javax_microedition_io_ResourceInputStream::openArchiveEntry(String* name) {
  if (!g_index.archiveFile) readArchiveIndex();
  if (!streamkit::present(name) || !g_index.entryNames) return nullptr;
  int32_t skip = name->length() > 0 && name->units[0] == u'/' ? 1 : 0;
  int32_t count = g_index.entryNames->length;
  int32_t i = 0;
  while (i < count && !entryMatches(i, name, skip)) ++i;
  if (i == count) return nullptr;

  auto offset = static_cast<int32_t>(Array::getInt(g_index.entryOffsets, i));
  auto size = static_cast<int32_t>(Array::getInt(g_index.entrySizes, i));
  // A negative offset would leave the file at its start, in the index.
  if (offset < 0) size = 0;
  FileInputStreamImpl* in = g_index.archiveFile->openInputStream();
  if (!in) return nullptr;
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
