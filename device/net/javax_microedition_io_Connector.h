#pragma once
// javax_microedition_io_Connector: opens connections by URL. Two kinds
// exist: "http..." URLs give an HttpConnectionImpl, "socket..." URLs a
// SocketConnectionImpl (case-sensitive prefix tests); any other URL gives
// null without an exception. The scheme "https" is refused (null): it
// would go out in clear text. A null URL, or one without "://", is reported
// ("ParseConnectionURL" and the stack trace) and gives null too.
//
// The stream operations open a connection (which they do not close or hand
// out) and give its stream; when no connection could be opened they throw
// java_io_IOException and give null.

#include <cstdint>

class Object;
class String;
class java_io_DataInputStream;
class java_io_DataOutputStream;

class javax_microedition_io_Connector {
 public:
  static constexpr int32_t READ = 1;
  static constexpr int32_t WRITE = 2;
  static constexpr int32_t READ_WRITE = 3;

  static Object* open(String* name);  // open(name, READ_WRITE)
  static Object* open(String* name, int32_t mode);
  static java_io_DataInputStream* openDataInputStream(String* name);
  static java_io_DataOutputStream* openDataOutputStream(String* name);
  static java_io_DataInputStream* openInputStream(String* name);    // openDataInputStream
  static java_io_DataOutputStream* openOutputStream(String* name);  // openDataOutputStream

  // The connection of url's kind, or null.
  static Object* openNative(String* url, int32_t mode, bool timeouts);
};
