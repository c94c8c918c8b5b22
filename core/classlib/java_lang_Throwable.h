#pragma once
// java_lang_Throwable and the exception classes of the class library and the
// device profile. Every member of the family has the same two reference
// fields (message, stack trace) and the same virtual operations (slot 3
// gives the message); the classes differ only in class id and superclass.
//
// Constructors: construct() sets the message to string constant 1,
// construct(message) to the given String (not offered by the classes that
// have no message constructor). Each runs the field initialiser of its class
// and then its superclass's constructor, so every class of the chain up to
// java_lang_Throwable initialises the fields before the message is set.
//
// printStackTrace is not here yet: it writes to java_lang_System.err through
// java_io_PrintStream.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Throwable : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Throwable;

  String* toString() override;  // slot 3: the message itself

  // Zeroes and registers the two reference fields.
  void initFields();
  void construct();
  void construct(String* text);

  String* getMessage() { return message; }
  // Prints the stack-trace text on java_lang_System.err, then a line end.
  // Defined with the print streams, in the device layer.
  void printStackTrace();

  String* message;
  String* stackTrace;  // "stacktrace:\n" and the method names, set by a throw
};

// One member of the family: class id Id, superclass Super.
template <uint16_t Id, class Super, bool HasMessageConstructor = true>
class ThrowableSubclass : public Super {
 public:
  static constexpr uint16_t kClassId = Id;
  void construct() {
    this->initFields();
    Super::construct();
  }
  void construct(String* text) requires HasMessageConstructor {
    this->initFields();
    Super::construct(text);
  }
};

constexpr bool kNoMessageConstructor = false;

class java_lang_Error : public ThrowableSubclass<cid::java_lang_Error, java_lang_Throwable> {};
class java_lang_Exception : public ThrowableSubclass<cid::java_lang_Exception, java_lang_Throwable> {};
class java_lang_RuntimeException : public ThrowableSubclass<cid::java_lang_RuntimeException, java_lang_Exception> {};
class java_lang_ArithmeticException
    : public ThrowableSubclass<cid::java_lang_ArithmeticException, java_lang_RuntimeException> {};
class java_lang_ArrayStoreException
    : public ThrowableSubclass<cid::java_lang_ArrayStoreException, java_lang_RuntimeException> {};
class java_lang_IllegalArgumentException
    : public ThrowableSubclass<cid::java_lang_IllegalArgumentException, java_lang_RuntimeException> {};
class java_lang_NumberFormatException
    : public ThrowableSubclass<cid::java_lang_NumberFormatException, java_lang_IllegalArgumentException> {};
class java_lang_IllegalStateException
    : public ThrowableSubclass<cid::java_lang_IllegalStateException, java_lang_RuntimeException> {};
class java_lang_IndexOutOfBoundsException
    : public ThrowableSubclass<cid::java_lang_IndexOutOfBoundsException, java_lang_RuntimeException> {};
class java_lang_NullPointerException
    : public ThrowableSubclass<cid::java_lang_NullPointerException, java_lang_RuntimeException> {};
class java_util_EmptyStackException
    : public ThrowableSubclass<cid::java_util_EmptyStackException, java_lang_RuntimeException, kNoMessageConstructor> {
};
class java_util_NoSuchElementException
    : public ThrowableSubclass<cid::java_util_NoSuchElementException, java_lang_RuntimeException> {};
class java_lang_InterruptedException
    : public ThrowableSubclass<cid::java_lang_InterruptedException, java_lang_Exception> {};
class java_lang_ClassNotFoundException
    : public ThrowableSubclass<cid::java_lang_ClassNotFoundException, java_lang_Exception> {};
class java_io_IOException : public ThrowableSubclass<cid::java_io_IOException, java_lang_Exception> {};
class java_io_EOFException
    : public ThrowableSubclass<cid::java_io_EOFException, java_io_IOException, kNoMessageConstructor> {};
class java_io_UTFDataFormatException
    : public ThrowableSubclass<cid::java_io_UTFDataFormatException, java_io_IOException, kNoMessageConstructor> {};
class javax_microedition_io_ConnectionNotFoundException
    : public ThrowableSubclass<cid::javax_microedition_io_ConnectionNotFoundException, java_io_IOException> {};
class javax_microedition_media_MediaException
    : public ThrowableSubclass<cid::javax_microedition_media_MediaException, java_lang_Exception> {};
class javax_microedition_rms_RecordStoreException
    : public ThrowableSubclass<cid::javax_microedition_rms_RecordStoreException, java_lang_Exception> {};
class javax_microedition_rms_InvalidRecordIDException
    : public ThrowableSubclass<cid::javax_microedition_rms_InvalidRecordIDException,
                               javax_microedition_rms_RecordStoreException> {};
class javax_microedition_rms_RecordStoreFullException
    : public ThrowableSubclass<cid::javax_microedition_rms_RecordStoreFullException,
                               javax_microedition_rms_RecordStoreException> {};
class javax_microedition_rms_RecordStoreNotFoundException
    : public ThrowableSubclass<cid::javax_microedition_rms_RecordStoreNotFoundException,
                               javax_microedition_rms_RecordStoreException> {};
class javax_microedition_rms_RecordStoreNotOpenException
    : public ThrowableSubclass<cid::javax_microedition_rms_RecordStoreNotOpenException,
                               javax_microedition_rms_RecordStoreException> {};

class java_lang_ArrayIndexOutOfBoundsException
    : public ThrowableSubclass<cid::java_lang_ArrayIndexOutOfBoundsException, java_lang_IndexOutOfBoundsException> {
 public:
  using ThrowableSubclass::construct;
  // The message is string constant 217 followed by the index in decimal.
  void constructWithIndex(int32_t index);
};
