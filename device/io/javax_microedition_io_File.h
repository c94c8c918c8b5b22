#pragma once
// javax_microedition_io_File: a path of the device's file system and the
// natives that open it. The path is kept with every ASCII capital lowered,
// so all file names reach the file system in lower case; the C runtime gets
// its narrow form (the low byte of each character) through the file-system
// stand-in (platform/filesystem.h). A path whose narrow form holds a 0 byte
// is refused like a missing file.
//
// Failures are results, never exceptions: null, false, 0.

#include <cstdint>
#include <cstdio>

#include "core/object.h"

class ByteArray;
class ObjectArray;
class String;
class java_util_Vector;
class FileInputStreamImpl;
class FileOutputStreamImpl;

class javax_microedition_io_File : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_io_File;

  void initFields();
  // File(path): the lowered copy of path (a null path is reported and left
  // null: every native then fails).
  void construct(String* filePath);

  // fopen "rb"; null when that fails.
  FileInputStreamImpl* openInputStream();
  // fopen "wb+": created when missing, cut to length 0 when present.
  FileOutputStreamImpl* openOutputStream();
  // Whether fopen "rb" succeeds (the file is closed again at once).
  bool exists();
  // The length through fopen "rb", a seek to the end and ftell; 0 when the
  // file does not open.
  int32_t fileSize();
  // File.delete: fopen "w" and fclose, which leaves an empty file in place;
  // whether the open succeeded.
  bool deleteFile();
  // A new empty Vector: the platform offers no listing.
  java_util_Vector* list();
  // The whole file (readStreamToByteArray); null when it does not open.
  ByteArray* readAll();
  // The names of list() that start with prefix and end with suffix, in
  // order, as a new String array (always empty here).
  ObjectArray* listFiltered(String* prefix, String* suffix);

  String* path;

 private:
  // fopen of the narrow path through the stand-in; null when refused.
  FILE* openFile(const char* mode);
};

// A new File of path; null when the object heap has no room.
javax_microedition_io_File* newFile(String* path);
