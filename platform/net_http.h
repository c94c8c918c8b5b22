#pragma once
// The device's data-connection manager and HTTP library on the host: a small
// HTTP/1.0 client over the socket service (platform/net_socket.h).
//
// Connection manager: a request always connects (nothing is dialled here);
// tests can make the next attempts fail. Mapping a URL to a destination
// network never contacts the URL: every URL maps to the Internet network.
//
// HTTP library: handles for a session, a server connection and a request.
// A request is sent as
//   GET <object> HTTP/1.0 CRLF
//   Host: <host> CRLF
//   User-Agent: <agent> CRLF
//   Accept: <type> CRLF            (when one accepted type is given)
//   Pragma: no-cache CRLF          (with kHttpFlagPragmaNoCache)
//   <extra header lines, each ending in CRLF>
//   CRLF
// and the connection is closed by the server after the response (HTTP/1.0):
// the body is everything that follows the header block. The header block is
// at most kMaxResponseHeaderBytes; its lines are handed out with CRLF ends.
// The object name, the host, the agent and the accepted type must not hold
// CR, LF or NUL, and the extra headers no NUL: such a request is refused.
// Texts go on the wire as UTF-8; response bytes come back as the UTF-16
// units of the same values (ISO-8859-1).
//
// A request can be cancelled from another thread (httpCancelRequest), as
// closing its handle there does on the device: a wait in flight on it ends
// at once, and that call and every later one that sends or reads on the
// request fail with kHttpErrorCancelled. The handle itself stays until internetCloseHandle.
//
// Failures set the calling thread's last error (lastHttpError).
// A request has one deadline, kHttpRequestDeadlineMs from the start of
// httpSendRequest: connecting, sending and every receive of the headers
// and the body wait at most until then (and no single wait longer than
// kNetTimeoutMs); past it the step fails with kHttpErrorTimeout. The header
// block is scanned once, as its bytes arrive.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net_socket.h"

namespace platform {

// ---- Connection manager -----------------------------------------------------

struct NetGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
bool operator==(const NetGuid& a, const NetGuid& b);

// The Internet destination network.
extern const NetGuid kDestNetInternet;

constexpr uint32_t kConnMgrParamGuidDestNet = 0x1;
constexpr uint32_t kConnMgrPriorityUserInteractive = 0x8000;
constexpr uint32_t kConnMgrStatusConnected = 0x10;
constexpr uint32_t kConnMgrStatusFailed = 0x20;  // what a failing attempt reports here

struct ConnMgrConnectionInfo {
  uint32_t size;
  uint32_t params;
  uint32_t flags;
  uint32_t priority;
  int32_t exclusive;
  int32_t disabled;
  NetGuid destination;
  void* window;
  uint32_t message;
  intptr_t messageParam;
  uint32_t maxCost;
  uint32_t minReceiveBandwidth;
  uint32_t maxConnectionLatency;
};

using ConnMgrHandle = uintptr_t;

// 0 and a connected status, or a negative result when the attempt fails.
int32_t connMgrEstablishConnectionSync(const ConnMgrConnectionInfo* info, ConnMgrHandle* connection,
                                       uint32_t timeoutMs, uint32_t* status);
// The destination network of a URL; never contacts it.
int32_t connMgrMapUrl(std::u16string_view url, NetGuid* network);
int32_t connMgrReleaseConnection(ConnMgrHandle connection, int32_t cacheSeconds);

// Tests: the next `count` connection attempts fail.
void setConnMgrFailures(int32_t count);
// Tests: attempts made, connections open now.
int32_t connMgrAttempts();
int32_t connMgrOpenConnections();
void resetConnMgrCounters();

// ---- HTTP library ------------------------------------------------------------

constexpr uint16_t kHttpDefaultPort = 80;
constexpr uint32_t kHttpServiceHttp = 3;
constexpr uint32_t kHttpFlagNoCacheWrite = 0x04000000;
constexpr uint32_t kHttpFlagKeepConnection = 0x00400000;
constexpr uint32_t kHttpFlagPragmaNoCache = 0x00000100;
constexpr uint32_t kHttpQueryRawHeadersCrlf = 22;
constexpr int32_t kMaxResponseHeaderBytes = 64 * 1024;
constexpr int32_t kErrorInsufficientBuffer = 122;
// The whole request's time, connection to the body's last byte.
constexpr uint32_t kHttpRequestDeadlineMs = 60000;
// Last-error codes of the library (besides the socket service's errno values).
constexpr int32_t kHttpErrorInvalidHandle = 6;
constexpr int32_t kHttpErrorInvalidParameter = 87;
constexpr int32_t kHttpErrorBadResponse = 12152;
constexpr int32_t kHttpErrorNameNotResolved = 12007;
constexpr int32_t kHttpErrorCannotConnect = 12029;
constexpr int32_t kHttpErrorUnsupportedScheme = 12006;
constexpr int32_t kHttpErrorTimeout = 12002;
constexpr int32_t kHttpErrorCancelled = 12017;

// Tests: the deadline of the requests sent from now on (0 restores
// kHttpRequestDeadlineMs).
void setHttpRequestDeadlineMs(uint32_t ms);
uint32_t httpRequestDeadlineMs();

struct HttpHandle;

// The host of a URL "scheme://[user@]host[:port][/...]" (scheme http only);
// false for any other URL.
bool httpCrackUrlHost(std::u16string_view url, std::u16string* host);

HttpHandle* internetOpen(std::u16string_view agent, uint32_t accessType, uint32_t flags);
// Remembers the server; nothing is contacted before a request is sent.
HttpHandle* internetConnect(HttpHandle* session, std::u16string_view host, uint16_t port, uint32_t service,
                            uint32_t flags);
// acceptType: the one accepted type, or null for none.
HttpHandle* httpOpenRequest(HttpHandle* connect, std::u16string_view verb, std::u16string_view objectName,
                            std::u16string_view version, const std::u16string* acceptType, uint32_t flags);
// Resolves, connects, sends the request and reads the response headers.
bool httpSendRequest(HttpHandle* request, std::u16string_view headers);
// The raw response headers (query kHttpQueryRawHeadersCrlf only), NUL-
// terminated. *bytes is the buffer's size in bytes; when the text does not
// fit (or buffer is null) the call fails with kErrorInsufficientBuffer and
// *bytes becomes the size needed. wide: UTF-16 units, else one byte each.
bool httpQueryInfo(HttpHandle* request, uint32_t query, void* buffer, uint32_t* bytes, bool wide);
// The bytes of the body that can be read now (waiting for some when none is
// buffered); 0 at the end of the body. False on an error, or when the
// request's deadline passes first (kHttpErrorTimeout).
bool internetQueryDataAvailable(HttpHandle* request, uint32_t* available);
bool internetReadFile(HttpHandle* request, void* buffer, uint32_t toRead, uint32_t* read);
bool internetCloseHandle(HttpHandle* handle);
// Cancels request from any thread (see above). The caller makes sure the
// handle is not closed meanwhile.
void httpCancelRequest(HttpHandle* request);

int32_t lastHttpError();

// Where a request's bytes travel. The default opens a TCP connection to the
// resolved server; the fuzz target and tests can serve a response from
// memory instead. Each call waits at most timeoutMs (failing with
// kHttpErrorTimeout when that is not enough).
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual bool open(std::string_view host, uint16_t port, int32_t timeoutMs) = 0;
  // All of the bytes, or false.
  virtual bool sendAll(const char* bytes, size_t length, int32_t timeoutMs) = 0;
  // Bytes received, 0 at the end, -1 on an error or when none came in time.
  virtual int32_t receive(char* bytes, int32_t length, int32_t timeoutMs) = 0;
  // Called from another thread: ends the wait of a call in flight and makes
  // the later ones end at once (their results do not count: the request
  // fails as cancelled). Nothing to do for a transport that never waits.
  virtual void cancel() {}
};
using HttpTransportFactory = std::unique_ptr<HttpTransport> (*)();
void setHttpTransportFactory(HttpTransportFactory factory);
void resetHttpTransportFactory();

}  // namespace platform
