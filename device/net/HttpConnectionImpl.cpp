/*
 * Gives an HTTP connection on top of a native client that construct creates and connects once the
 * URL is parsed. The request is sent lazily by sendRequest. Response queries call it first, and it
 * sends only a GET. It then sets requestSent, which setRequestMethod and setRequestProperty clear
 * so the next query sends again. Calls that may block run under runParkedHolding. A missing client
 * or a failed reply becomes a pending IOException or a fixed value, and many header and date
 * accessors are constant stubs.
 */
#include "device/net/HttpConnectionImpl.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_DataInputStream.h"
#include "device/io/java_io_DataOutputStream.h"
#include "device/net/WinInetHttpClient.h"
#include "device/net/busy_animation.h"
#include "device/net/connection_url.h"
#include "device/net/net_text.h"

void HttpConnectionImpl::initFields() {
  client = nullptr;
  url = scheme = host = path = query = reference = method = nullptr;
  mode = 0;
  timeouts = 0;
  port = 0;
  requestSent = 0;
  // Only the managed String fields are registered; the native client is not among them.
  const void* fields[kReferenceFields] = {&url, &scheme, &host, &path, &query, &reference, &method};
  std::memcpy(referenceFieldAddresses, fields, sizeof fields);
  registerReferenceFields(this, referenceFieldAddresses, kReferenceFields);
}

void HttpConnectionImpl::construct(String* address, int32_t accessMode, bool timeoutsFlag) {
  initFields();
  Object::construct();
  url = address;
  mode = accessMode;
  timeouts = timeoutsFlag ? 1 : 0;
  ParseConnectionURL(url, &scheme, &host, &port, &path, &query, &reference);
  requestSent = 0;
  // The method starts as GET, the only one sendRequest sends.
  method = newStringFromCString("GET");
  // With no client every later call returns early: getResponseCode gives -1 and openInputStream
  // throws IOException.
  client = new (std::nothrow) WinInetHttpClient();
  if (!client) return;
  std::u16string text = nettext::unitsOf(url);
  WinInetHttpClient* c = client;
  runParkedHolding(c, [c, &text] { c->Connect(text); });  // a failure shows only in the empty response
}

void HttpConnectionImpl::finalize() {
  // Closed and deleted now, or (at teardown, with a request still in flight
  // on another thread) by that request when it returns.
  SharedClient::release(client);
  client = nullptr;
  Object::finalize();
}

// Four connection ids share the HttpConnection sub-object; OutputConnection has its own.
void* HttpConnectionImpl::queryInterface(int32_t interfaceId) {
  switch (interfaceId) {
    case cid::javax_microedition_io_Connection:
    case cid::javax_microedition_io_ContentConnection:
    case cid::javax_microedition_io_HttpConnection:
    case cid::javax_microedition_io_InputConnection:
      return static_cast<javax_microedition_io_HttpConnection*>(this);
    case cid::javax_microedition_io_OutputConnection:
      return static_cast<javax_microedition_io_OutputConnection*>(this);
    default:
      return nullptr;
  }
}

void HttpConnectionImpl::sendRequest() {
  // Once sent, later queries reuse the stored response until the method or a property changes.
  if (requestSent == 1 || !client) return;
  // With a method other than GET nothing is sent and requestSent stays 0, so queries read the
  // client's response state without a request.
  if (isNullOrCollected(method) || !method->equalsCStringIgnoreCase("GET")) return;
  std::u16string pathText = nettext::unitsOf(path);
  std::u16string queryText = nettext::unitsOf(query);
  WinInetHttpClient* c = client;
  BusyAnimationThread* busy = startBusyAnimation(new (std::nothrow) BusyAnimationContext(kBusyX, kBusyY));
  // The animation ends inside the safe region, with the request: a thread
  // that teardown stops for good there leaves no animation behind.
  runParkedHolding(c, [c, busy, &pathText, &queryText] {
    c->SendByGet(pathText, queryText);
    stopBusyAnimation(busy);
  });
  // Set even when SendByGet reports -1, so a failed request is not retried by later queries.
  requestSent = 1;
}

void HttpConnectionImpl::close() {
  if (!client) return;
  // A request in flight on another thread is cancelled and waited for.
  WinInetHttpClient* c = client;
  // The client stays allocated after close; finalize releases it.
  runParkedHolding(c, [c] { c->Close(); });
}

java_io_InputStream* HttpConnectionImpl::openInputStream() {
  sendRequest();
  // Any code but 200, including -1 for a failed request, throws IOException.
  if (!client || client->GetResponseCode() != 200) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  uint32_t length = client->GetResponseContentLength();
  // A zero length still allocates one byte, so the body pointer is non-null.
  std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[length > 0 ? length : 1]);
  if (!body || !client->GetResponseContent(body.get(), length)) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  ByteArray* bytes = newByteArray(static_cast<int32_t>(length));
  // The count check covers a failed allocation and a length too big for int32_t.
  if (streamkit::byteCount(bytes) != static_cast<int32_t>(length)) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  std::memcpy(bytes->elements(), body.get(), length);
  return newInstance<java_io_ByteArrayInputStream>(bytes);
}

java_io_DataInputStream* HttpConnectionImpl::openDataInputStream() {
  java_io_InputStream* in = openInputStream();
  // A pending exception from openInputStream is left in place and null returned.
  if (testPendingException(1)) return nullptr;
  return newInstance<java_io_DataInputStream>(in);
}

String* HttpConnectionImpl::getType() {
  // The lower-case header name is passed to the client as written.
  String* name = newStringFromCString("content-type");
  return getHeaderField(name);
}

String* HttpConnectionImpl::getEncoding() { return nullptr; }

int64_t HttpConnectionImpl::getLength() {
  sendRequest();
  // The client's unsigned length widened to 64 bits; 0 without a client.
  return client ? client->GetResponseContentLength() : 0;
}

String* HttpConnectionImpl::getURL() { return url; }
String* HttpConnectionImpl::getProtocol() { return newStringFromCString("http"); }
String* HttpConnectionImpl::getHost() { return host; }
String* HttpConnectionImpl::getFile() { return path; }
String* HttpConnectionImpl::getRef() { return reference; }
String* HttpConnectionImpl::getQuery() { return query; }
int32_t HttpConnectionImpl::getPort() { return port; }
String* HttpConnectionImpl::getRequestMethod() { return method; }

void HttpConnectionImpl::setRequestMethod(String* m) {
  // Setting a new method forces the next query to send again; a non-GET method then sends nothing.
  method = m;
  requestSent = 0;
}

String* HttpConnectionImpl::getRequestProperty(String*) { return nullptr; }

void HttpConnectionImpl::setRequestProperty(String* key, String* value) {
  // The header is set on the client, which sends it with the next request.
  requestSent = 0;
  if (client) client->SetRequestHeader(nettext::unitsOf(key), nettext::unitsOf(value));
}

int32_t HttpConnectionImpl::getResponseCode() {
  sendRequest();
  return client ? client->GetResponseCode() : -1;
}

String* HttpConnectionImpl::getResponseMessage() {
  sendRequest();
  // One unit more than the capacity, zeroed: the text is always terminated.
  std::vector<char16_t> text(kMessageChars + 1, 0);
  // The client is given kMessageChars as capacity, one unit less than the buffer.
  if (!client || !client->GetResponseMessage(text.data(), kMessageChars)) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  return newStringFromWideString(text.data());
}

int64_t HttpConnectionImpl::getExpiration() { return 0; }
int64_t HttpConnectionImpl::getDate() { return 0; }
int64_t HttpConnectionImpl::getLastModified() { return 0; }
String* HttpConnectionImpl::getHeaderField(int32_t) { return nullptr; }

String* HttpConnectionImpl::getHeaderField(String* name) {
  sendRequest();
  std::vector<char16_t> value(kHeaderValueChars + 1, 0);
  // A null or collected name, a missing client or a failed lookup all throw IOException.
  if (!client || isNullOrCollected(name) ||
      !client->GetResponseHeader(nettext::unitsOf(name), value.data(), kHeaderValueChars)) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  return newStringFromWideString(value.data());
}

int32_t HttpConnectionImpl::getHeaderFieldInt(String*, int32_t) { return 0; }
int64_t HttpConnectionImpl::getHeaderFieldDate(String*, int64_t) { return 0; }
String* HttpConnectionImpl::getHeaderFieldKey(int32_t) { return nullptr; }

java_io_OutputStream* HttpConnectionImpl::openOutputStream() { return nullptr; }

java_io_DataOutputStream* HttpConnectionImpl::openDataOutputStream() {
  // openOutputStream returns null, so the DataOutputStream wraps null.
  return newInstance<java_io_DataOutputStream>(openOutputStream());
}
