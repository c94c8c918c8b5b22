/*
 * Simulates a connection manager, gives a pluggable byte transport that another thread can cancel,
 * and builds a small HTTP/1.x client on it. The connection manager only counts attempts and open
 * connections and can be told to fail a given number of upcoming attempts. HTTP handles are used
 * in a fixed order: internetOpen makes a session, internetConnect a connection from it,
 * httpOpenRequest a request, and httpSendRequest sends it and reads up to the end of the response
 * headers. internetQueryDataAvailable and internetReadFile then pull the body in chunks. Each
 * child handle copies what it needs from its parent, and errors are kept per thread for
 * lastHttpError.
 */
#include "platform/net_http.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include <sys/socket.h>

namespace platform {

// ---- Connection manager -----------------------------------------------------

const NetGuid kDestNetInternet = {0x6e1c4a12u, 0x3b77, 0x4d0f, {0x9a, 0x52, 0x1e, 0x80, 0x44, 0xc6, 0x0b, 0x21}};

// data4 is compared byte by byte over its whole array with memcmp.
bool operator==(const NetGuid& a, const NetGuid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

namespace {
// The number of upcoming establish calls that will fail; setConnMgrFailures sets it.
std::atomic<int32_t> g_connMgrFailures{0};
std::atomic<int32_t> g_connMgrAttempts{0};
std::atomic<int32_t> g_connMgrOpen{0};
// Starts at 1, so 0 never names a connection; connMgrReleaseConnection rejects 0.
std::atomic<uintptr_t> g_connMgrNextHandle{1};
// Thread-local, so each thread reads the error of its own last failing call.
thread_local int32_t t_httpError = 0;

// Returns false, so a bool function can record a code and fail in one statement.
bool setError(int32_t code) {
  t_httpError = code;
  return false;
}
}  // namespace

int32_t connMgrEstablishConnectionSync(const ConnMgrConnectionInfo* info, ConnMgrHandle* connection, uint32_t,
                                       uint32_t* status) {
  // Counted before the parameter check, so rejected calls also count as attempts.
  g_connMgrAttempts.fetch_add(1);
  if (!info || !connection || !status || info->size != sizeof(ConnMgrConnectionInfo)) {
    setError(kHttpErrorInvalidParameter);
    return -1;
  }
  int32_t failures = g_connMgrFailures.load();
  // Takes one failure only while the count is positive; a failed exchange reloads failures and
  // retries. With a count of 2, the first call sees 2 and leaves 1, the second sees 1 and leaves
  // 0, and both fail; the third sees 0 and connects.
  while (failures > 0 && !g_connMgrFailures.compare_exchange_weak(failures, failures - 1)) {
  }
  if (failures > 0) {
    *status = kConnMgrStatusFailed;
    setError(kHttpErrorCannotConnect);
    return -1;
  }
  *connection = g_connMgrNextHandle.fetch_add(1);
  *status = kConnMgrStatusConnected;
  g_connMgrOpen.fetch_add(1);
  return 0;
}

// The URL is ignored; every URL maps to the same network.
int32_t connMgrMapUrl(std::u16string_view, NetGuid* network) {
  if (!network) return -1;
  *network = kDestNetInternet;
  return 0;
}

int32_t connMgrReleaseConnection(ConnMgrHandle connection, int32_t) {
  if (connection == 0) return -1;
  g_connMgrOpen.fetch_sub(1);
  return 0;
}

void setConnMgrFailures(int32_t count) { g_connMgrFailures.store(count); }
int32_t connMgrAttempts() { return g_connMgrAttempts.load(); }
int32_t connMgrOpenConnections() { return g_connMgrOpen.load(); }
// The handle counter is not reset, so handles stay distinct across resets.
void resetConnMgrCounters() {
  g_connMgrFailures.store(0);
  g_connMgrAttempts.store(0);
  g_connMgrOpen.store(0);
}

// ---- Transports ----------------------------------------------------------------

namespace {

class SocketTransport : public HttpTransport {
 public:
  // Also closes a socket that cancel only shut down.
  ~SocketTransport() override {
    SocketHandle s = m_socket.load();
    closeSocket(s);
  }
  // Tries name resolution first and falls back to a dotted numeric address.
  bool open(std::string_view host, uint16_t port, int32_t timeoutMs) override {
    NetEndpoint to{};
    if (!resolveHost(host, port, &to)) {
      uint32_t numeric = parseDottedAddress(host);
      if (numeric == kNoAddress) return setError(kHttpErrorNameNotResolved);
      to = NetEndpoint{numeric, port};
    }
    SocketHandle s = openTcpSocket();
    m_socket.store(s);
    // A cancel either sees the socket (and shuts it down) or is seen here.
    if (m_cancelled.load()) return setError(kHttpErrorCancelled);
    // An invalid socket from openTcpSocket is reported through lastNetError, like a failed
    // connect. Only ETIMEDOUT counts as a timeout.
    if (s == kInvalidSocket || !connectSocket(s, to, timeoutMs)) {
      return setError(lastNetError() == ETIMEDOUT ? kHttpErrorTimeout : kHttpErrorCannotConnect);
    }
    return true;
  }
  // Shutting the socket down ends a wait on it at once; the descriptor
  // stays open (no other socket can take its number) until the transport
  // goes.
  void cancel() override {
    m_cancelled.store(true);
    SocketHandle s = m_socket.load();
    if (s != kInvalidSocket) shutdownSocket(s, kShutdownBoth);
  }
  bool sendAll(const char* bytes, size_t length, int32_t timeoutMs) override {
    // One deadline covers the whole send, and each wait gets only what is left of it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (length > 0) {
      if (!waitFor(false, msUntil(end))) return false;
      // Chunks are at most 64 KiB, so their length fits the int32_t that sendSocket takes.
      int32_t chunk = static_cast<int32_t>(std::min<size_t>(length, 1 << 16));
      int32_t n = sendSocket(m_socket.load(), bytes, chunk, MSG_DONTWAIT);
      // A send that would block goes back to waiting with the remaining time rather than failing.
      if (n < 0 && (lastNetError() == EAGAIN || lastNetError() == EWOULDBLOCK)) continue;
      if (n <= 0) return setError(lastNetError());
      bytes += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }
  // Returns -1 on a timeout or error (with the error set), 0 once the peer has closed, else the
  // bytes read.
  int32_t receive(char* bytes, int32_t length, int32_t timeoutMs) override {
    if (!waitFor(true, timeoutMs)) return -1;
    int32_t n = recvSocket(m_socket.load(), bytes, length, 0);
    if (n < 0) setError(lastNetError());
    return n;
  }

 private:
  static int32_t msUntil(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    // A deadline that has passed gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
  }
  // False (with the last error set) when the socket did not become ready
  // in time.
  bool waitFor(bool reading, int32_t timeoutMs) {
    int32_t ready = waitSocket(m_socket.load(), reading, timeoutMs);
    // waitSocket's 0 means it timed out; a negative value means a socket error.
    if (ready > 0) return true;
    return setError(ready == 0 ? kHttpErrorTimeout : lastNetError());
  }

  // Written by the request's thread, read by a cancel on another.
  std::atomic<SocketHandle> m_socket{kInvalidSocket};
  std::atomic<bool> m_cancelled{false};
};

std::unique_ptr<HttpTransport> socketTransport() { return std::make_unique<SocketTransport>(); }

// An atomic function pointer, so the factory can be swapped while another thread is sending.
std::atomic<HttpTransportFactory> g_transportFactory{socketTransport};

}  // namespace

void setHttpTransportFactory(HttpTransportFactory factory) {
  // A null factory puts the socket transport back.
  g_transportFactory.store(factory ? factory : socketTransport);
}
void resetHttpTransportFactory() { g_transportFactory.store(socketTransport); }

// ---- HTTP library ------------------------------------------------------------

struct HttpHandle {
  // isLive checks the kind, so one kind of handle cannot stand in for another.
  enum class Kind { Session, Connect, Request };
  static constexpr uint32_t kMagic = 0x48747470;  // a live handle

  // Cleared by internetCloseHandle before the delete.
  uint32_t magic = kMagic;
  Kind kind;
  std::u16string agent;
  std::u16string host;
  uint16_t port = 0;
  // Request:
  std::u16string verb, objectName, version, acceptType;
  // Tells an empty accept type apart from none, because only a given one adds an Accept line.
  bool hasAcceptType = false;
  uint32_t flags = 0;
  // Set by the first httpSendRequest; any later send on the handle is rejected.
  bool sent = false;
  // Set by httpCancelRequest, possibly from another thread while a send or read is blocked.
  std::atomic<bool> cancelled{false};
  std::mutex transportLock;  // transport's creation against a cancel
  std::unique_ptr<HttpTransport> transport;
  std::string rawHeaders;  // CRLF line ends, closed by an empty line
  std::string pending;     // body bytes received and not read yet
  // How many bytes of pending were already handed out by internetReadFile.
  size_t pendingPos = 0;
  // Set when the transport returned 0 bytes, meaning the peer has closed and the body is over.
  bool atEnd = false;
  std::chrono::steady_clock::time_point deadline;  // of the whole request
};

namespace {

constexpr int32_t kReceiveChunk = 16 * 1024;
// Read at the start of each send, so a change affects only later requests.
std::atomic<uint32_t> g_requestDeadlineMs{kHttpRequestDeadlineMs};

// How long the request's next step may wait: what is left of its deadline,
// at most kNetTimeoutMs; -1 (with kHttpErrorTimeout set) once it has passed.
int32_t stepTimeoutMs(const HttpHandle* request) {
  // For example, 1500 ms left gives 1500 unless kNetTimeoutMs is smaller.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(request->deadline - std::chrono::steady_clock::now())
                  .count();
  if (left <= 0) {
    setError(kHttpErrorTimeout);
    return -1;
  }
  return static_cast<int32_t>(std::min<int64_t>(left, kNetTimeoutMs));
}

// A null, closed or wrong-kind handle fails with kHttpErrorInvalidHandle.
bool isLive(HttpHandle* h, HttpHandle::Kind kind) {
  if (h && h->magic == HttpHandle::kMagic && h->kind == kind) return true;
  return setError(kHttpErrorInvalidHandle);
}

// False (kHttpErrorCancelled) once the request was cancelled.
bool notCancelled(const HttpHandle* request) {
  if (request->cancelled.load()) return setError(kHttpErrorCancelled);
  return true;
}

bool hasLineBreakOrNul(std::u16string_view text) {
  // The explicit length of 3 keeps the NUL in the set; a plain literal would stop before it.
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
void appendUtf8(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // A high surrogate followed by a low one joins into one code point. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as four bytes.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // Uses the 1-, 2-, 3- or 4-byte form of UTF-8, chosen by the code point's range.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// Finds the end of the header block (the position after its empty line) in
// data that grows between calls; every byte is looked at once. Lines may
// end in CRLF or a bare LF.
class HeaderBlockScan {
 public:
  // The end, or npos while the block is incomplete.
  size_t feed(const std::string& data) {
    // m_next and m_lineStart persist between calls, so only new bytes are scanned.
    for (; m_next < data.size(); ++m_next) {
      if (data[m_next] != '\n') continue;
      size_t lineLength = m_next - m_lineStart;
      // Ends at an empty line or a lone CR. For "HTTP/1.0 200 OK\r\n\r\n", the first LF at 16
      // starts a line at 17; the LF at 18 closes the one-byte line "\r", so it returns 19.
      if (lineLength == 0 || (lineLength == 1 && data[m_lineStart] == '\r')) return m_next + 1;
      m_lineStart = m_next + 1;
    }
    return std::string::npos;
  }

 private:
  size_t m_lineStart = 0;
  size_t m_next = 0;
};

// The header block's lines with CRLF ends, closed by an empty line.
std::string normalizedHeaders(std::string_view block) {
  // Drops each line's CR, stops at the first empty line, and writes each line back with CRLF, so
  // bare-LF headers come out as CRLF.
  std::string out;
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find('\n', start);
    if (end == std::string_view::npos) end = block.size();
    std::string_view line = block.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    out.append(line);
    out += "\r\n";
    start = end + 1;
  }
  out += "\r\n";
  return out;
}

}  // namespace

bool httpCrackUrlHost(std::u16string_view url, std::u16string* host) {
  size_t s = url.find(u"://");
  if (s == std::u16string_view::npos || !host) return setError(kHttpErrorInvalidParameter);
  std::u16string_view scheme = url.substr(0, s);
  bool isHttp = scheme.size() == 4;
  // OR-ing with 0x20 lowercases letters, so the scheme matches in any case.
  for (size_t i = 0; isHttp && i < 4; ++i) isHttp = (scheme[i] | 0x20) == u"http"[i];
  if (!isHttp) return setError(kHttpErrorUnsupportedScheme);
  std::u16string_view rest = url.substr(s + 3);
  rest = rest.substr(0, rest.find_first_of(u"/?#"));
  size_t at = rest.rfind(u'@');
  if (at != std::u16string_view::npos) rest = rest.substr(at + 1);
  rest = rest.substr(0, rest.find(u':'));
  host->assign(rest);
  return true;
}

HttpHandle* internetOpen(std::u16string_view agent, uint32_t, uint32_t) {
  // An agent with CR, LF or NUL is refused because it would break the User-Agent line.
  if (hasLineBreakOrNul(agent)) {
    setError(kHttpErrorInvalidParameter);
    return nullptr;
  }
  auto* h = new HttpHandle;
  h->kind = HttpHandle::Kind::Session;
  h->agent.assign(agent);
  return h;
}

HttpHandle* internetConnect(HttpHandle* session, std::u16string_view host, uint16_t port, uint32_t service,
                            uint32_t) {
  if (!isLive(session, HttpHandle::Kind::Session)) return nullptr;
  // The host cannot hold line breaks, NUL, a space, a tab or a slash, since it is copied into the
  // Host line.
  if (service != kHttpServiceHttp || host.empty() ||
      host.find_first_of(std::u16string_view(u"\r\n\0 \t/", 6)) != std::u16string_view::npos) {
    setError(kHttpErrorInvalidParameter);
    return nullptr;
  }
  auto* h = new HttpHandle;
  h->kind = HttpHandle::Kind::Connect;
  h->agent = session->agent;
  h->host.assign(host);
  h->port = port;
  return h;
}

HttpHandle* httpOpenRequest(HttpHandle* connect, std::u16string_view verb, std::u16string_view objectName,
                            std::u16string_view version, const std::u16string* acceptType, uint32_t flags) {
  if (!isLive(connect, HttpHandle::Kind::Connect)) return nullptr;
  if (verb.empty() || hasLineBreakOrNul(verb) || verb.find(u' ') != std::u16string_view::npos ||
      hasLineBreakOrNul(objectName) || hasLineBreakOrNul(version) || (acceptType && hasLineBreakOrNul(*acceptType))) {
    setError(kHttpErrorInvalidParameter);
    return nullptr;
  }
  auto* h = new HttpHandle;
  h->kind = HttpHandle::Kind::Request;
  h->agent = connect->agent;
  h->host = connect->host;
  h->port = connect->port;
  h->verb.assign(verb);
  // An empty object name becomes "/" and an empty version becomes "HTTP/1.0".
  h->objectName.assign(objectName.empty() ? u"/" : objectName);
  h->version.assign(version.empty() ? u"HTTP/1.0" : version);
  if (acceptType) {
    h->hasAcceptType = true;
    h->acceptType = *acceptType;
  }
  h->flags = flags;
  return h;
}

bool httpSendRequest(HttpHandle* request, std::u16string_view headers) {
  if (!isLive(request, HttpHandle::Kind::Request)) return false;
  if (request->sent || headers.find(u'\0') != std::u16string_view::npos) return setError(kHttpErrorInvalidParameter);
  // sent and the deadline are set before anything can fail, so a failed send cannot be retried on
  // the same handle.
  request->sent = true;
  request->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(httpRequestDeadlineMs());

  std::string text;
  appendUtf8(text, request->verb);
  text += ' ';
  appendUtf8(text, request->objectName);
  text += ' ';
  appendUtf8(text, request->version);
  text += "\r\nHost: ";
  appendUtf8(text, request->host);
  // The port is written only when it differs from the default.
  if (request->port != kHttpDefaultPort) text += ":" + std::to_string(request->port);
  text += "\r\nUser-Agent: ";
  appendUtf8(text, request->agent);
  text += "\r\n";
  if (request->hasAcceptType) {
    text += "Accept: ";
    appendUtf8(text, request->acceptType);
    text += "\r\n";
  }
  if (request->flags & kHttpFlagPragmaNoCache) text += "Pragma: no-cache\r\n";
  if (!headers.empty()) {
    appendUtf8(text, headers);
    // Caller headers get a closing CRLF if they lack one; the CRLF after them then ends the header
    // block.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  }
  text += "\r\n";

  std::string host;
  appendUtf8(host, request->host);
  {
    // Creating the transport under the lock a cancel also takes means a cancel either comes first
    // (and is seen here) or finds the transport and cancels it.
    std::lock_guard<std::mutex> guard(request->transportLock);
    if (!notCancelled(request)) return false;
    request->transport = g_transportFactory.load()();
  }
  if (!request->transport) return setError(kHttpErrorCannotConnect);
  int32_t wait = stepTimeoutMs(request);
  bool done = wait >= 0 && request->transport->open(host, request->port, wait);
  // The cancel check comes first, so a step that failed because of a cancel reports
  // kHttpErrorCancelled.
  if (!notCancelled(request) || !done) return false;
  done = (wait = stepTimeoutMs(request)) >= 0 && request->transport->sendAll(text.data(), text.size(), wait);
  if (!notCancelled(request) || !done) return false;

  std::string received;
  std::vector<char> chunk(kReceiveChunk);
  HeaderBlockScan scan;
  size_t end = std::string::npos;
  while ((end = scan.feed(received)) == std::string::npos) {
    if (received.size() >= static_cast<size_t>(kMaxResponseHeaderBytes)) return setError(kHttpErrorBadResponse);
    // want never lets received grow past kMaxResponseHeaderBytes; reaching the cap without an
    // empty line is a bad response.
    int32_t want = std::min<int32_t>(kReceiveChunk, kMaxResponseHeaderBytes - static_cast<int32_t>(received.size()));
    if ((wait = stepTimeoutMs(request)) < 0) return false;
    int32_t n = request->transport->receive(chunk.data(), want, wait);
    if (!notCancelled(request) || n < 0) return false;
    // The peer closing before the header block ends is a bad response.
    if (n == 0) return setError(kHttpErrorBadResponse);
    received.append(chunk.data(), static_cast<size_t>(n));
  }
  request->rawHeaders = normalizedHeaders(std::string_view(received).substr(0, end));
  // Bytes received after the header block are the start of the body and are kept for reading.
  request->pending = received.substr(end);
  request->pendingPos = 0;
  return true;
}

// Only the raw CRLF header block is answered. A short buffer gets the needed size including the
// terminator. For example, 40 header bytes read wide need 82, and on success *bytes is 80, without
// the terminator.
bool httpQueryInfo(HttpHandle* request, uint32_t query, void* buffer, uint32_t* bytes, bool wide) {
  if (!isLive(request, HttpHandle::Kind::Request) || !bytes) return false;
  if (query != kHttpQueryRawHeadersCrlf || !request->sent) return setError(kHttpErrorInvalidParameter);
  const std::string& text = request->rawHeaders;
  uint64_t needed = (static_cast<uint64_t>(text.size()) + 1) * (wide ? 2 : 1);
  if (!buffer || *bytes < needed) {
    *bytes = static_cast<uint32_t>(needed);
    return setError(kErrorInsufficientBuffer);
  }
  if (wide) {
    auto* out = static_cast<char16_t*>(buffer);
    // Each byte is widened alone, not decoded as UTF-8.
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[text.size()] = 0;
    *bytes = static_cast<uint32_t>(text.size() * 2);
  } else {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bytes = static_cast<uint32_t>(text.size());
  }
  return true;
}

bool internetQueryDataAvailable(HttpHandle* request, uint32_t* available) {
  if (!isLive(request, HttpHandle::Kind::Request) || !available) return false;
  if (!request->sent || !request->transport) return setError(kHttpErrorInvalidHandle);
  if (!notCancelled(request)) return false;
  // Refills only when everything pending was handed out and the body has not ended. Each call
  // makes one receive, so a result of 0 with atEnd means the body is finished.
  if (request->pendingPos >= request->pending.size() && !request->atEnd) {
    int32_t wait = stepTimeoutMs(request);
    if (wait < 0) return false;
    std::vector<char> chunk(kReceiveChunk);
    int32_t n = request->transport->receive(chunk.data(), kReceiveChunk, wait);
    // A cancel's end of the connection is no end of the body.
    if (!notCancelled(request) || n < 0) return false;
    // Replaces pending whole, since all of it was already consumed.
    request->pending.assign(chunk.data(), static_cast<size_t>(n));
    request->pendingPos = 0;
    if (n == 0) request->atEnd = true;
  }
  *available = static_cast<uint32_t>(request->pending.size() - request->pendingPos);
  return true;
}

bool internetReadFile(HttpHandle* request, void* buffer, uint32_t toRead, uint32_t* read) {
  if (!isLive(request, HttpHandle::Kind::Request) || !read || (!buffer && toRead > 0)) return false;
  uint32_t available = 0;
  // Can block for the next chunk even when toRead is 0.
  if (!internetQueryDataAvailable(request, &available)) return false;
  // Returns at most what one refill provided; a read of 0 when toRead was positive marks the end
  // of the body.
  uint32_t n = std::min(toRead, available);
  if (n > 0) std::memcpy(buffer, request->pending.data() + request->pendingPos, n);
  request->pendingPos += n;
  *read = n;
  return true;
}

// Closes any kind of handle; zeroing magic first makes isLive reject the handle's address from
// then on.
bool internetCloseHandle(HttpHandle* handle) {
  if (!handle || handle->magic != HttpHandle::kMagic) return setError(kHttpErrorInvalidHandle);
  handle->magic = 0;
  delete handle;
  return true;
}

void httpCancelRequest(HttpHandle* request) {
  if (!isLive(request, HttpHandle::Kind::Request)) return;
  // Holding the same lock as the transport's creation in httpSendRequest means the cancel is never
  // lost between the check and the creation.
  std::lock_guard<std::mutex> guard(request->transportLock);
  request->cancelled.store(true);
  if (request->transport) request->transport->cancel();
}

int32_t lastHttpError() { return t_httpError; }

// Zero restores the default deadline.
void setHttpRequestDeadlineMs(uint32_t ms) { g_requestDeadlineMs.store(ms ? ms : kHttpRequestDeadlineMs); }
uint32_t httpRequestDeadlineMs() { return g_requestDeadlineMs.load(); }

}  // namespace platform
