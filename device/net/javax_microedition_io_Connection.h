#pragma once
// The connection interfaces. Every connection object keeps two interface
// sub-objects after its header:
//   - the first answers Connection (72), InputConnection (78) and the kind's
//     own interfaces (ContentConnection 75 and HttpConnection 77 for HTTP;
//     SocketConnection 81 and StreamConnection 82 for sockets); its table
//     begins close, openInputStream, openDataInputStream;
//   - the second answers OutputConnection (79); its table is close,
//     openOutputStream, openDataOutputStream.
// A caller asks the object's queryInterface (slot 5) and calls the entries
// on the sub-object it gets. Stream operations leave exceptions pending.

#include <cstdint>

#include "core/class_ids.h"

class String;
class java_io_InputStream;
class java_io_OutputStream;
class java_io_DataInputStream;
class java_io_DataOutputStream;

class javax_microedition_io_Connection {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_io_Connection;
  virtual void close() = 0;  // entry 0
};

class javax_microedition_io_InputConnection : public javax_microedition_io_Connection {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_io_InputConnection;
  virtual java_io_InputStream* openInputStream() = 0;          // entry 1
  virtual java_io_DataInputStream* openDataInputStream() = 0;  // entry 2
};

class javax_microedition_io_OutputConnection : public javax_microedition_io_Connection {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_io_OutputConnection;
  virtual java_io_OutputStream* openOutputStream() = 0;          // entry 1
  virtual java_io_DataOutputStream* openDataOutputStream() = 0;  // entry 2
};

// StreamConnection (82) shares the first sub-object: entries 0 to 2 above.

class javax_microedition_io_ContentConnection : public javax_microedition_io_InputConnection {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_io_ContentConnection;
  virtual String* getType() = 0;      // entry 3
  virtual String* getEncoding() = 0;  // entry 4
  virtual int64_t getLength() = 0;    // entry 5
};

class javax_microedition_io_HttpConnection : public javax_microedition_io_ContentConnection {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_io_HttpConnection;
  virtual String* getURL() = 0;                                            // entry 6
  virtual String* getProtocol() = 0;                                       // entry 7
  virtual String* getHost() = 0;                                           // entry 8
  virtual String* getFile() = 0;                                           // entry 9
  virtual String* getRef() = 0;                                            // entry 10
  virtual String* getQuery() = 0;                                          // entry 11
  virtual int32_t getPort() = 0;                                           // entry 12
  virtual String* getRequestMethod() = 0;                                  // entry 13
  virtual void setRequestMethod(String* method) = 0;                       // entry 14
  virtual String* getRequestProperty(String* key) = 0;                     // entry 15
  virtual void setRequestProperty(String* key, String* value) = 0;         // entry 16
  virtual int32_t getResponseCode() = 0;                                   // entry 17
  virtual String* getResponseMessage() = 0;                                // entry 18
  virtual int64_t getExpiration() = 0;                                     // entry 19
  virtual int64_t getDate() = 0;                                           // entry 20
  virtual int64_t getLastModified() = 0;                                   // entry 21
  virtual String* getHeaderField(int32_t n) = 0;                           // entry 22
  virtual String* getHeaderField(String* name) = 0;                        // entry 23
  virtual int32_t getHeaderFieldInt(String* name, int32_t def) = 0;        // entry 24
  virtual int64_t getHeaderFieldDate(String* name, int64_t def) = 0;       // entry 25
  virtual String* getHeaderFieldKey(int32_t n) = 0;                        // entry 26
};

class javax_microedition_io_SocketConnection : public javax_microedition_io_InputConnection {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_io_SocketConnection;
  virtual void setSocketOption(int8_t option, int32_t value) = 0;  // entry 3
  virtual int32_t getSocketOption(int8_t option) = 0;              // entry 4
  virtual String* getLocalAddress() = 0;                           // entry 5
  virtual int32_t getLocalPort() = 0;                              // entry 6
  virtual String* getAddress() = 0;                                // entry 7
  virtual int32_t getPort() = 0;                                   // entry 8
};
