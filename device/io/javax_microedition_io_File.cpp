#include "device/io/javax_microedition_io_File.h"

#include <climits>
#include <string>

#include "core/array.h"
#include "core/classlib/java_util_Vector.h"
#include "core/string.h"
#include "device/io/file_streams.h"
#include "platform/filesystem.h"

void javax_microedition_io_File::initFields() {
  path = nullptr;
  registerReferenceFields(this, {&path});
}

void javax_microedition_io_File::construct(String* filePath) {
  initFields();
  Object::construct();
  if (streamkit::present(filePath)) path = filePath->toLowerCase();
}

javax_microedition_io_File* newFile(String* path) { return newInstance<javax_microedition_io_File>(path); }

FILE* javax_microedition_io_File::openFile(const char* mode) {
  if (isNullOrCollected(path)) return nullptr;
  // The narrow form, copied out of the text before anything can move it. A
  // character whose low byte is 0 stays in the copy, where the stand-in
  // refuses it instead of cutting the path short.
  std::string narrow(static_cast<size_t>(path->length()), '\0');
  for (int32_t i = 0; i < path->length(); ++i) narrow[static_cast<size_t>(i)] = static_cast<char>(path->units[i] & 0xFF);
  return platform::fopenLogical(narrow, mode);
}

namespace {

// A new stream over f, which it takes over; f is closed when the object heap
// has no room for the stream.
template <class Stream>
Stream* streamOver(FILE* f) {
  if (!f) return nullptr;
  auto* stream = newInstance<Stream>(f);
  if (!stream) std::fclose(f);
  return stream;
}

}  // namespace

FileInputStreamImpl* javax_microedition_io_File::openInputStream() {
  return streamOver<FileInputStreamImpl>(openFile("rb"));
}

FileOutputStreamImpl* javax_microedition_io_File::openOutputStream() {
  return streamOver<FileOutputStreamImpl>(openFile("wb+"));
}

bool javax_microedition_io_File::exists() {
  FILE* f = openFile("rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

int32_t javax_microedition_io_File::fileSize() {
  FILE* f = openFile("rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  return size < 0 ? 0 : size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

bool javax_microedition_io_File::deleteFile() {
  FILE* f = openFile("w");
  if (!f) return false;
  std::fclose(f);
  return true;
}

java_util_Vector* javax_microedition_io_File::list() { return newInstance<java_util_Vector>(); }

ByteArray* javax_microedition_io_File::readAll() {
  FileInputStreamImpl* in = openInputStream();
  if (!in) return nullptr;
  ByteArray* bytes = readStreamToByteArray(in);
  in->close();
  return bytes;
}

ObjectArray* javax_microedition_io_File::listFiltered(String* prefix, String* suffix) {
  java_util_Vector* names = list();
  if (!names) return nullptr;
  for (int32_t i = names->size() - 1; i >= 0; --i) {
    auto* name = static_cast<String*>(names->elementAt(i));
    if (!name || !name->startsWith(prefix) || !name->endsWith(suffix)) names->removeElementAt(i);
  }
  ObjectArray* out = newObjectArray(classInfoById(cid::String), names->size());
  if (out) names->copyInto(out);
  return out;
}
