#pragma once
// HTTP connections ("http://host/path?query"): HttpConnectionImpl keeps the
// parts of its URL, a request method ("GET" at first) and one
// WinInetHttpClient, connected as the connection is created. The first
// operation that needs the response sends one GET request (showing the
// busy animation while it waits); later operations read the stored
// response until the method or a request property is set again. Only GET
// is ever sent; there is no output stream.
//
// The connection carries the class id of Object (0); the collector traces
// it by its own type's reference list.

#include <cstdint>

#include "core/object.h"
#include "device/net/javax_microedition_io_Connection.h"

class String;
class WinInetHttpClient;

class HttpConnectionImpl : public Object,
                           public javax_microedition_io_HttpConnection,
                           public javax_microedition_io_OutputConnection {
 public:
  static constexpr uint16_t kClassId = cid::Object;
  static constexpr int32_t kReferenceFields = 7;
  static constexpr uint32_t kMessageChars = 1024;
  static constexpr uint32_t kHeaderValueChars = 8192;
  // Where the busy animation draws, in physical screen pixels.
  static constexpr int32_t kBusyX = 75;
  static constexpr int32_t kBusyY = 240;

  void finalize() override;                            // slot 0: close, then the client is deleted
  void* queryInterface(int32_t interfaceId) override;  // slot 5
  virtual void sendRequest();                          // slot 6

  // First sub-object (Connection, ContentConnection, HttpConnection,
  // InputConnection).
  // Closes the client. A request in flight on another thread fails at once
  // (its caller sees no response), and close returns once it has.
  void close() override;
  // The body of a 200 response as a byte-array stream; any other status, or
  // no body, throws java_io_IOException.
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  String* getType() override;      // getHeaderField("content-type")
  String* getEncoding() override;  // null
  int64_t getLength() override;    // the body's length (0 without one)
  String* getURL() override;
  String* getProtocol() override;  // a new "http"
  String* getHost() override;
  String* getFile() override;  // the path
  String* getRef() override;   // null
  String* getQuery() override;
  int32_t getPort() override;  // the URL's port (requests go to port 80)
  String* getRequestMethod() override;
  void setRequestMethod(String* m) override;  // re-arms the request
  String* getRequestProperty(String* key) override;  // null
  // Re-arms the request; an empty or null name or value adds nothing.
  void setRequestProperty(String* key, String* value) override;
  int32_t getResponseCode() override;  // -1 when no response was parsed
  // The status text; java_io_IOException when there is none or it is longer
  // than kMessageChars.
  String* getResponseMessage() override;
  int64_t getExpiration() override;   // 0
  int64_t getDate() override;         // 0
  int64_t getLastModified() override;  // 0
  String* getHeaderField(int32_t n) override;  // null
  // The field's value (at most kHeaderValueChars characters), looked up
  // without regard to case; java_io_IOException when it is absent.
  String* getHeaderField(String* name) override;
  int32_t getHeaderFieldInt(String* name, int32_t def) override;   // 0
  int64_t getHeaderFieldDate(String* name, int64_t def) override;  // 0
  String* getHeaderFieldKey(int32_t n) override;                   // null
  // Second sub-object (OutputConnection).
  java_io_OutputStream* openOutputStream() override;          // null
  java_io_DataOutputStream* openDataOutputStream() override;  // a data stream over null

  void initFields();
  // Splits url, creates the client and connects it. Never fails: a failed
  // connection leaves every response empty.
  void construct(String* url, int32_t mode, bool timeouts);

  WinInetHttpClient* client;  // owned; deleted by the finaliser
  String* url;
  int32_t mode;
  uint8_t timeouts;
  String* scheme;
  String* host;
  int32_t port;
  String* path;
  String* query;
  String* reference;
  String* method;
  const void* referenceFieldAddresses[kReferenceFields];
  uint8_t requestSent;
};
