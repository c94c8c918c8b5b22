#pragma once
// The resource archive "data.bar" in the install folder, and the folders.
//
// The archive: a big-endian signed 16-bit entry count, then per entry a
// big-endian unsigned 16-bit byte length, the name in modified UTF-8
// (stored without a leading '/'), a signed 32-bit offset from the start of
// the file and a signed 32-bit size. The index is read once, by the first
// resource request of the process; a read that fails part-way keeps the
// entries read so far and is not tried again. The index is trusted as
// written, except that an entry with a negative offset or size opens as an
// empty stream: no read of it ever leaves its file.

#include "core/object.h"

class String;
class java_io_InputStream;

// The platform's Program Files folder, "\Program Files".
String* getProgramFilesFolder();
// The Program Files folder followed by "\Vantorel\Nightfold".
String* getInstallFolder();
// The install folder followed by "\data.bar".
String* getResourceArchivePath();

struct java_lang_Class {
  // Class.getResourceAsStream: a name ending in ".bar" (exactly those
  // letters) is first tried as a plain file and, when it opens, given whole
  // as a file stream; every other name (and a ".bar" name that does not
  // open) is looked up in the archive
  // (javax_microedition_io_ResourceInputStream::openArchiveEntry). Null when
  // neither has it.
  static java_io_InputStream* getResourceAsStream(String* name);
};
