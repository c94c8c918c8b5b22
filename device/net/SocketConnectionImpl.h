#pragma once
// Socket connections ("socket://host:port"): SocketConnectionImpl connects
// one WinSocketClient to the URL's host and port as it is created and hands
// out streams that receive and send through it. Socket options and
// addresses are not supported: their operations give fixed answers.
//
// The connection carries the class id of Object (0); the collector traces
// it by its own type's reference list. Its streams hold a reference to the
// connection (never the client itself), so the client lives as long as any
// stream that uses it; close closes the socket, after which the streams
// fail with java_io_IOException. A close on one thread ends a receive or
// send in flight on another at once, which fails the same way. A receive or send in flight holds the
// client as well (device/net/shared_client.h), so teardown never frees it
// under a thread that still waits in it. A receive waits until the peer
// sends or closes, without a time limit.

#include <cstdint>

#include "core/object.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/net/javax_microedition_io_Connection.h"

class String;
class WinSocketClient;

class SocketConnectionImpl : public Object,
                             public javax_microedition_io_SocketConnection,
                             public javax_microedition_io_OutputConnection {
 public:
  static constexpr uint16_t kClassId = cid::Object;
  static constexpr int32_t kReferenceFields = 7;

  void finalize() override;                         // slot 0: close, then the client is deleted
  void* queryInterface(int32_t interfaceId) override;  // slot 5

  // First sub-object (Connection, InputConnection, SocketConnection,
  // StreamConnection).
  void close() override;
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  void setSocketOption(int8_t option, int32_t value) override;  // nothing
  int32_t getSocketOption(int8_t option) override;              // 0
  String* getLocalAddress() override;                           // null
  int32_t getLocalPort() override;                              // 0
  String* getAddress() override;                                // null
  int32_t getPort() override;                                   // the URL's port
  // Second sub-object (OutputConnection).
  java_io_OutputStream* openOutputStream() override;
  java_io_DataOutputStream* openDataOutputStream() override;

  void initFields();
  // Splits url, creates the client and connects it to host and port. Never
  // fails: a failed connection shows in the client's message box and makes
  // the streams fail later.
  void construct(String* url, int32_t mode, bool timeouts);

  WinSocketClient* client;  // owned; deleted by the finaliser
  String* url;
  int32_t mode;
  uint8_t timeouts;
  String* scheme;
  String* host;
  int32_t port;
  String* path;
  String* query;
  String* reference;
  const void* referenceFieldAddresses[kReferenceFields];
  String* spare;  // the seventh registered reference; stays null
};

// The input stream of a socket connection: a byte-array stream whose
// buffer holds what the last receive brought. read serves the buffer and,
// when it is used up, receives anew into it (up to kReceiveBytes): 0 bytes
// (the peer closed) give -1, an error throws java_io_IOException. The other
// slots are the byte-array stream's and read only what is buffered.
class NetInputStream : public java_io_ByteArrayInputStream {
 public:
  static constexpr int32_t kReceiveBytes = 1048576;

  int32_t read() override;                                // slot 8
  virtual void setClient(SocketConnectionImpl* owner);  // slot 15: the connection whose client it reads

  void initFields();
  void construct();

  SocketConnectionImpl* connection;
};

// The output stream of a socket connection: every byte written is sent,
// looping until the peer has taken all of it; an error throws
// java_io_IOException. close, flush, reset and size are the byte-array
// stream's.
class NetOutputStream : public java_io_ByteArrayOutputStream {
 public:
  void write(int32_t b) override;                                          // slot 8: sends one byte
  void writeBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 9
  virtual void setClient(SocketConnectionImpl* owner);                    // slot 13

  void initFields();
  void construct();

  SocketConnectionImpl* connection;

 private:
  // Sends all n bytes; false (java_io_IOException pending) on an error.
  bool sendAll(const int8_t* bytes, int32_t n);
};
