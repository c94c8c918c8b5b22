#pragma once
// javax_microedition_rms_RecordStore: a named store of numbered byte records
// kept in plain files of the install folder. The index file (the store's
// base path) lists the ids, big-endian and without header or checksum:
//   0  4        lastRecordId  the highest id ever given (0: none yet)
//   4  4        count         the number of ids that follow
//   8  4*count  ids           in the order of the store's id list
// and each record is a file of exactly its bytes.
//
// File names are built from string constants of the application's data:
//   base path    install folder + #100 + #101 + name + #102, or, for a
//                store of a named vendor and suite, Program Files folder +
//                #100 + vendor + #100 + suite + #100 + #101 + name + #102;
//                then every '/', ':', '*', '?', '<', '>' and '|' becomes '_'
//   record file  base path + #104 + the decimal id + #102
// Every path goes through javax_microedition_io_File (ASCII capitals
// lowered) and the file-system stand-in. A base path that does not lie
// inside the install folder names no store: it is never found nor created,
// so no name from the data can place files elsewhere.
//
// Every open makes a new, independent object (no table of open stores).
// Ids are never reused: a new record gets lastRecordId + 1.
//
// Writes replace a file in one step (platform::replaceFileLogical): a failed
// or interrupted write leaves the old contents. A record or index that
// cannot be written raises javax_microedition_rms_RecordStoreException
// (#103). Deleting a record cuts its file to length 0 and leaves it in place.
//
// Exceptions are pending exceptions: a throwing operation returns 0, false
// or null at once.

#include <cstdint>

#include "core/object.h"

class ByteArray;
class ObjectArray;
class String;
class java_io_DataOutputStream;
class java_io_InputStream;
class java_util_Vector;
class javax_microedition_io_File;
class javax_microedition_rms_RecordEnumerationImpl;

// The string constants that shape the stores' file names and messages.
namespace rmsconst {
constexpr int32_t kVendorAndSuite = 1;  // also begins the enumeration's id messages
constexpr int32_t kFullMessage = 99;
constexpr int32_t kFolderSeparator = 100;
constexpr int32_t kFilePrefix = 101;
constexpr int32_t kFileSuffix = 102;
constexpr int32_t kWriteFailedMessage = 103;
constexpr int32_t kIdSeparator = 104;
}  // namespace rmsconst

class javax_microedition_rms_RecordStore : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_rms_RecordStore;

  // Slot 6: the sum of getRecordSize over the ids (ids whose size query
  // throws a store exception are skipped).
  virtual int32_t getSize();

  void initFields();
  // recordIds = Vector(10, 0), openFlag = 1, path = basePath.
  void construct(String* basePath);

  // ---- Opening, listing, deleting ---------------------------------------
  // openRecordStoreWithAuthMode(name, create, 0, true).
  static javax_microedition_rms_RecordStore* openRecordStore(String* name, bool create);
  // openRecordStoreImpl(name, #1, #1, create); authmode and writable are
  // ignored.
  static javax_microedition_rms_RecordStore* openRecordStoreWithAuthMode(String* name, bool create,
                                                                        int32_t authmode, bool writable);
  // openRecordStoreImpl(name, vendor, suite, false).
  static javax_microedition_rms_RecordStore* openRecordStoreOfSuite(String* name, String* vendor, String* suite);
  // A missing index with create false (or a base path outside the install
  // folder) throws javax_microedition_rms_RecordStoreNotFoundException with
  // the base path as message. An existing index is read up to its end or its
  // first fault (a short or empty file keeps the ids read before it). A new
  // store writes nothing until its first saveIndex.
  // A store whose files are there but cannot be read (the index, or the file
  // of a listed record, will not open; the index fails part-way with a read
  // error; the folder cannot be searched) is not opened, whatever create
  // says: javax_microedition_rms_RecordStoreException with the path of that
  // file as message, and nothing is written.
  static javax_microedition_rms_RecordStore* openRecordStoreImpl(String* name, String* vendor, String* suite,
                                                                bool create);
  // The names of the install folder's stores: always an empty array, since
  // the platform offers no listing.
  static ObjectArray* listRecordStores();
  // Opens the store (create false: a missing one throws), deletes every
  // record from the last to the first, then cuts the index file to length
  // 0. The files stay: the store opens again, empty, with next id 1.
  static void deleteRecordStore(String* name);
  // Native: 2147483647.
  static int32_t getSizeAvailable();

  // ---- Records ----------------------------------------------------------
  int32_t getNumRecords();
  // lastRecordId + 1, past any id the list holds (only a damaged index
  // lists one there).
  int32_t getNextRecordID();
  // An id not in the list throws javax_microedition_rms_InvalidRecordIDException
  // (the decimal id) from getRecord, getRecordInto, getRecordSize and
  // setRecord.
  // A new array of the record file's bytes; null when the file is missing.
  ByteArray* getRecord(int32_t id);
  // The record's bytes into buffer from offset; its size (0 when the file is
  // missing or cannot be read). A record longer than the buffer from offset
  // throws java_lang_ArrayIndexOutOfBoundsException, and a read error of the
  // file javax_microedition_rms_RecordStoreException (its path); the buffer
  // is then left untouched, as it is by every read that fails part-way.
  int32_t getRecordInto(int32_t id, ByteArray* buffer, int32_t offset);
  // The record file's size (0 when missing).
  int32_t getRecordSize(int32_t id);
  // Gives the new id, lastRecordId + 1. The record bytes are
  // data[offset..offset+numBytes) (a null data gives an empty record; a
  // range outside data throws java_lang_ArrayIndexOutOfBoundsException).
  // When the record or the index cannot be written the store forgets the id
  // (lastRecordId included) and the exception stays pending.
  int32_t addRecord(ByteArray* data, int32_t offset, int32_t numBytes);
  // Replaces the record's bytes, then rewrites the index. A record that
  // cannot be written keeps its old bytes and leaves the index alone.
  void setRecord(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes);
  // Removes the last occurrence of id from the list, cuts its file to length
  // 0 and rewrites the index. An unknown id, and every exception on the way,
  // is ignored.
  void deleteRecord(int32_t id);
  // Puts id back into the list when the list lacks it (lastRecordId becomes
  // at least id); with onlyWithFile, only when the record's file is there.
  // For a program that keeps a record under a fixed id and finds it missing
  // from a damaged index: setRecord can then write it, and nothing the index
  // lists is touched. A record file that is there but cannot be read is
  // never listed: javax_microedition_rms_RecordStoreException (its path).
  // Whether id is listed afterwards. Nothing is written.
  bool restoreRecordId(int32_t id, bool onlyWithFile);
  // saveIndex; the store stays usable.
  void closeRecordStore();
  // Rewrites the index file; any failure throws
  // javax_microedition_rms_RecordStoreException (#103).
  void saveIndex();
  // An enumeration over this store's live id list; the arguments (a
  // RecordFilter, a RecordComparator, keepUpdated) are ignored.
  javax_microedition_rms_RecordEnumerationImpl* enumerateRecords(Object* filter, Object* comparator,
                                                                 bool keepUpdated);
  String* getName() { return path; }   // the base path
  int32_t isOpen() { return openFlag; }

  // ---- Internal operations ------------------------------------------------
  // The id addRecord gives next (getNextRecordID).
  int32_t nextFreeId();
  // Whether id is in the list (every element is compared).
  bool hasRecord(int32_t id);
  // The id at position i of the list.
  int32_t idAt(int32_t i);
  javax_microedition_io_File* getRecordFile(int32_t id);
  // getRecord without the id check.
  ByteArray* readRecord(int32_t id);
  int32_t readRecordFile(int32_t id, ByteArray* buffer, int32_t offset);
  // False, with an exception pending, when the record was not written.
  bool writeRecordFile(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes);
  // lastRecordId, the count, then every id, each as a big-endian int.
  void writeIndex(java_io_DataOutputStream* out);
  void deleteStoreFiles();
  static java_io_InputStream* openIndexInput(String* filePath);
  static bool fileExists(String* filePath);
  static bool deleteFile(String* filePath);

  String* path;
  java_util_Vector* recordIds;  // of java_lang_Integer
  int32_t lastRecordId;
  int32_t openFlag;

 private:
  // Reads the index file; every exception on the way is dropped (a short
  // index keeps what was read). lastRecordId becomes at least the largest
  // id listed. False when the file did not open or failed
  // with a read error.
  bool readIndex();
  // False, with RecordStoreException (#103) pending, when it was not written.
  bool writeIndexFile();
};
