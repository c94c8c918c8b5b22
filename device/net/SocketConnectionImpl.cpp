/*
 * Implements socket connections and their two streams. construct splits the URL, creates a
 * WinSocketClient and connects it while the thread is parked. The open methods hand out
 * NetInputStream and NetOutputStream objects that reach the client only through the connection's
 * client field. Each blocking client call (connect, receive, send) runs through runParkedHolding,
 * which holds the client for the call's length. When a stream's connection is gone or has no
 * client, clientOf gives null and the stream operation throws java_io_IOException.
 */
#include "device/net/SocketConnectionImpl.h"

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
#include "device/io/java_io_DataInputStream.h"
#include "device/io/java_io_DataOutputStream.h"
#include "device/net/WinSocketClient.h"
#include "device/net/connection_url.h"
#include "device/net/net_text.h"

namespace {

// The host as the socket service takes it: one byte per character. A host
// that this cannot carry (a NUL, a character above 0xFF) has no narrow
// form: it would name another host.
bool narrowHost(String* host, std::string* out) {
  if (isNullOrCollected(host)) return false;
  for (int32_t i = 0; i < host->length(); ++i) {
    char16_t c = host->units[i];
    if (c == 0 || c > 0xFF) return false;
  }
  *out = nettext::narrowOf(host);
  return true;
}

// Null when the stream has no connection or the connection has been collected, so a stream never
// reaches a client through a dead owner.
WinSocketClient* clientOf(SocketConnectionImpl* connection) {
  return isNullOrCollected(connection) ? nullptr : connection->client;
}

}  // namespace

// ---- SocketConnectionImpl ---------------------------------------------------

void SocketConnectionImpl::initFields() {
  // Every field starts empty; the seven string fields are then registered by address so the
  // collector traces them.
  client = nullptr;
  url = scheme = host = path = query = reference = spare = nullptr;
  mode = 0;
  timeouts = 0;
  port = 0;
  // The addresses live in the object itself, in the order url, scheme, host, path, query,
  // reference, spare, and their count must equal kReferenceFields.
  const void* fields[kReferenceFields] = {&url, &scheme, &host, &path, &query, &reference, &spare};
  std::memcpy(referenceFieldAddresses, fields, sizeof fields);
  registerReferenceFields(this, referenceFieldAddresses, kReferenceFields);
}

void SocketConnectionImpl::construct(String* address, int32_t accessMode, bool timeoutsFlag) {
  initFields();
  Object::construct();
  url = address;
  mode = accessMode;
  timeouts = timeoutsFlag ? 1 : 0;
  // The parsed parts are stored before any client exists, so getPort answers even when no client
  // could be created.
  ParseConnectionURL(url, &scheme, &host, &port, &path, &query, &reference);
  client = new (std::nothrow) WinSocketClient();
  // Without a client, every later stream operation finds none through clientOf and throws
  // java_io_IOException.
  if (!client) return;
  std::string name;
  bool nameOk = narrowHost(host, &name);
  int32_t target = port;
  WinSocketClient* c = client;
  // A host with no narrow form is passed as null rather than as a truncated name.
  const char* narrow = nameOk ? name.c_str() : nullptr;
  // The create and connect calls may block, so they run parked while holding the client. Their
  // results are not checked: a failure shows only when a stream uses the client.
  runParkedHolding(c, [c, narrow, target] {
    c->Create(2);
    c->Connect(narrow, target);
  });
}

void SocketConnectionImpl::finalize() {
  // Closed and deleted now, or (at teardown, with a call still in flight on
  // another thread) by that call when it returns.
  SharedClient::release(client);
  // Nulled after release so no later call on this connection reaches the released client.
  client = nullptr;
  Object::finalize();
}

void* SocketConnectionImpl::queryInterface(int32_t interfaceId) {
  // Connection, InputConnection, SocketConnection and StreamConnection all resolve to the first
  // sub-object, OutputConnection to the second; any other id gives null.
  switch (interfaceId) {
    case cid::javax_microedition_io_Connection:
    case cid::javax_microedition_io_InputConnection:
    case cid::javax_microedition_io_SocketConnection:
    case cid::javax_microedition_io_StreamConnection:
      return static_cast<javax_microedition_io_SocketConnection*>(this);
    case cid::javax_microedition_io_OutputConnection:
      return static_cast<javax_microedition_io_OutputConnection*>(this);
    default:
      return nullptr;
  }
}

void SocketConnectionImpl::close() {
  // Closes the socket but keeps the client object, so streams still find it and fail inside its
  // calls rather than on a null.
  if (client) client->Close();
}

java_io_InputStream* SocketConnectionImpl::openInputStream() {
  NetInputStream* in = newInstance<NetInputStream>();
  if (in) in->setClient(this);
  return in;
}

java_io_DataInputStream* SocketConnectionImpl::openDataInputStream() {
  java_io_InputStream* in = openInputStream();
  // If creating the inner stream threw, that exception stays pending and null is returned instead
  // of a wrapper.
  if (testPendingException(1)) return nullptr;
  return newInstance<java_io_DataInputStream>(in);
}

java_io_OutputStream* SocketConnectionImpl::openOutputStream() {
  NetOutputStream* out = newInstance<NetOutputStream>();
  if (out) out->setClient(this);
  return out;
}

java_io_DataOutputStream* SocketConnectionImpl::openDataOutputStream() {
  java_io_OutputStream* out = openOutputStream();
  if (testPendingException(1)) return nullptr;
  return newInstance<java_io_DataOutputStream>(out);
}

// Fixed answers: options are ignored and addresses are unknown; only getPort reports the parsed
// URL's port.
void SocketConnectionImpl::setSocketOption(int8_t, int32_t) {}
int32_t SocketConnectionImpl::getSocketOption(int8_t) { return 0; }
String* SocketConnectionImpl::getLocalAddress() { return nullptr; }
int32_t SocketConnectionImpl::getLocalPort() { return 0; }
String* SocketConnectionImpl::getAddress() { return nullptr; }
int32_t SocketConnectionImpl::getPort() { return port; }

// ---- NetInputStream -----------------------------------------------------------

void NetInputStream::initFields() {
  buf = nullptr;
  pos = 0;
  markPos = 0;
  count = 0;
  connection = nullptr;
  // Both buf and connection are traced, so a live stream keeps its connection, and with it the
  // client, alive.
  registerReferenceFields(this, {&buf, &connection});
}

void NetInputStream::construct() {
  initFields();
  java_io_InputStream::construct();
}

void NetInputStream::setClient(SocketConnectionImpl* owner) { connection = owner; }

int32_t NetInputStream::read() {
  // Locked on the stream, so two readers never refill the buffer at once.
  Synchronized guard(this);
  // Buffered bytes come out as 0..255; a stored byte of -1 reads as 255.
  if (pos < count) return static_cast<uint8_t>(buf->elements()[pos++]);

  WinSocketClient* client = clientOf(connection);
  if (!client) {
    throwNew<java_io_IOException>();
    return 0;
  }
  // The first read (no buffer yet) or a buffer of any other size gets a fresh kReceiveBytes array,
  // and all positions restart at zero.
  if (streamkit::byteCount(buf) != kReceiveBytes) {
    ByteArray* fresh = newByteArray(kReceiveBytes);
    if (streamkit::byteCount(fresh) != kReceiveBytes) {
      throwNew<java_io_IOException>();
      return 0;
    }
    buf = fresh;
    pos = count = markPos = 0;
  }
  // The receive writes into native memory rather than the managed array, because the array may
  // move while the receive waits parked.
  std::unique_ptr<int8_t[]> received(new (std::nothrow) int8_t[kReceiveBytes]);
  if (!received) {
    throwNew<java_io_IOException>();
    return 0;
  }
  int8_t* into = received.get();
  // Waits with no time limit while holding the client. A negative count is an error and zero means
  // the peer closed.
  const int32_t n = runParkedHolding(client, [client, into] { return client->Recv(into, kReceiveBytes, 0); });
  if (n < 0) {
    throwNew<java_io_IOException>();
    return 0;
  }
  if (n == 0) return -1;
  // The buffer's storage is read afresh: it may have moved while the
  // receive waited.
  std::memcpy(buf->elements(), received.get(), static_cast<size_t>(n));
  // Mark and position restart at the new data. For example, n = 300 leaves count 300 and pos 1
  // once this call returns the first byte.
  pos = 0;
  markPos = 0;
  count = n;
  return static_cast<uint8_t>(buf->elements()[pos++]);
}

// ---- NetOutputStream ----------------------------------------------------------

void NetOutputStream::initFields() {
  buf = nullptr;
  count = 0;
  closed = false;
  connection = nullptr;
  registerReferenceFields(this, {&buf, &connection});
}

void NetOutputStream::construct() {
  initFields();
  java_io_OutputStream::construct();
}

void NetOutputStream::setClient(SocketConnectionImpl* owner) { connection = owner; }

bool NetOutputStream::sendAll(const int8_t* bytes, int32_t n) {
  WinSocketClient* client = clientOf(connection);
  // One Send may take only part of the bytes, so the loop resends the rest. For example, n = 10
  // with a first send of 6 sends the last 4 next. A result of 0 or less fails the whole call, and
  // n = 0 sends nothing and succeeds.
  const bool ok = client && runParkedHolding(client, [client, bytes, n] {
    for (int32_t done = 0; done < n;) {
      int32_t sent = client->Send(bytes + done, n - done, 0);
      if (sent <= 0) return false;
      done += sent;
    }
    return true;
  });
  if (!ok) throwNew<java_io_IOException>();
  return ok;
}

void NetOutputStream::write(int32_t b) {
  // Only the low 8 bits are sent: write(0x141) sends 0x41.
  int8_t byte = static_cast<int8_t>(b);
  sendAll(&byte, 1);
}

void NetOutputStream::writeBytesRange(ByteArray* b, int32_t off, int32_t len) {
  // An invalid range returns without sending anything.
  if (!streamkit::checkByteRange(b, off, len)) return;
  buf = b;
  // A native copy: the send may wait while the array's storage moves.
  std::vector<int8_t> bytes(b->elements() + off, b->elements() + off + len);
  sendAll(bytes.data(), len);
}
