/*
 * Wraps the platform's HTTP calls in a client that connects to one host, sends GET requests with
 * stored headers and keeps the parsed response: status code, message, header fields and body.
 * Every public operation takes m_lock through lockParked and works through the Locked helpers, so
 * SendByGet holds m_lock across its network waits. Close reaches a request in flight through a
 * second lock, m_flightLock: it counts itself in m_closesWaiting and cancels the published
 * request, which then fails and closes its own handles. Connect must precede SendByGet, and any
 * failure in either closes every handle, so the next request needs a new Connect.
 */
#include "device/net/WinInetHttpClient.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "device/net/net_text.h"

namespace {

// The address the connection manager maps for its second attempt. Mapping
// never contacts it.
constexpr std::u16string_view kProbeUrl = u"http://www.example.com/";
// With turns counted from 0, ReadResponseHeader makes at most nine queries before giving up.
constexpr int32_t kMaxHeaderQueryTurns = 8;

// Only ASCII letters are folded; every other unit compares as it is.
char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

bool hasLineBreakOrNul(std::u16string_view text) {
  // The explicit length 3 keeps the NUL in the set; a view built from the literal alone would stop
  // before it.
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// The text without one trailing '\r'.
std::u16string_view withoutCarriageReturn(std::u16string_view text) {
  if (!text.empty() && text.back() == u'\r') text.remove_suffix(1);
  return text;
}

// C-style reading of a decimal number: leading blanks, a sign, digits; 0
// without digits; clamped to int32.
int32_t decimalValue(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Accumulation stops at INT32_MAX + 1, so long digit runs never overflow and "-2147483648"
    // still comes out exact. For example, "99999999999" gives 2147483647 and "+12x" gives 12.
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), static_cast<int64_t>(INT32_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A text for the debug log: the low 7 bits of each unit.
std::string narrowForLog(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c & 0x7F);
  return out;
}

// A Content-Length value: digits only (blanks around them allowed), at most
// limit. Nothing for anything else.
std::optional<uint32_t> contentLength(std::u16string_view text, uint32_t limit) {
  // Only spaces and tabs are trimmed. The check after each digit keeps value at most limit times
  // ten plus nine, so the 64-bit sum cannot overflow. For example, " 42 " gives 42, while "4 2" or
  // "-1" gives nothing.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

// Orders keys by ASCII-folded units, with a shorter key before a longer one it prefixes, so
// "content-type" and "Content-Type" are the same key.
bool WinInetHttpClient::CaseInsensitiveLess::operator()(const std::u16string& a, const std::u16string& b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = lowerAscii(a[i]);
    char16_t y = lowerAscii(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

WinInetHttpClient::WinInetHttpClient()
    : m_connection(0),
      m_session(nullptr),
      m_connect(nullptr),
      m_request(nullptr),
      m_port(0),
      m_responseContentBufferSize(0),
      m_responseCode(-1),
      m_showErrors(false),
      m_errorText{},
      m_lastError(0) {}

WinInetHttpClient::~WinInetHttpClient() {
  // The last holder is gone: nothing else can hold or wait for the lock.
  std::lock_guard<std::mutex> guard(m_lock);
  closeLocked();
}

std::mutex& WinInetHttpClient::lockParked() const {
  auto* self = const_cast<WinInetHttpClient*>(this);
  // The returned mutex is already locked, and every caller adopts it with std::adopt_lock. The
  // parked wait takes and drops the lock, so it is never held across the park itself.
  while (!m_lock.try_lock()) {
    // Waits out the holder as a safe region, then tries again outside it.
    runParkedHolding(self, [this] { std::lock_guard<std::mutex> turn(m_lock); });
  }
  return m_lock;
}

void WinInetHttpClient::showBox(const char* title, const char* format, ...) {
  // Nothing is formatted or shown unless m_showErrors is set.
  if (!m_showErrors) return;
  char text[kErrorTextChars];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  size_t i = 0;
  // Widens the narrow text unit by unit into m_errorText, stopping one short of its size so the
  // terminating 0 always fits.
  for (; text[i] && i + 1 < kErrorTextChars; ++i) m_errorText[i] = static_cast<unsigned char>(text[i]);
  m_errorText[i] = 0;
  nettext::messageBox(std::u16string_view(m_errorText, i), title);
}

void WinInetHttpClient::copyOut(std::u16string_view text, char16_t* buffer, uint32_t capacity) {
  // Copies at most capacity units and adds a terminating 0 only when room remains; a text exactly
  // capacity units long arrives unterminated.
  size_t n = std::min<size_t>(text.size(), capacity);
  std::copy_n(text.data(), n, buffer);
  if (n < capacity) buffer[n] = 0;
}

// ---- Simple operations ----------------------------------------------------

void WinInetHttpClient::SetListener(HttpProgressListener* listener) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  m_listener = listener;
}

void WinInetHttpClient::ClearListener() {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  m_listener = nullptr;
}

void WinInetHttpClient::Reset() {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  resetLocked();
}

void WinInetHttpClient::resetLocked() {
  // Beyond clearing the response, this drops the last error and every stored request header.
  m_lastErrorText.reset();
  m_lastError = 0;
  m_requestHeaders.clear();
  clearResponseLocked();
}

int32_t WinInetHttpClient::ClearResponse() {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  clearResponseLocked();
  // Always -1, the same value m_responseCode holds after clearing.
  return -1;
}

void WinInetHttpClient::clearResponseLocked() {
  // Only response state is cleared; request headers and the connection survive, which is what
  // SendByGet needs at its start.
  m_responseHeaders.clear();
  m_responseHeaderText.reset();
  m_responseMessage.reset();
  m_responseContent.reset();
  m_responseCode = -1;
  m_responseContentBufferSize = 0;
}

void WinInetHttpClient::Close() {
  // A request in flight on another thread holds the lock through its
  // waits: cancelled first, it fails at once and closes its own handles.
  {
    std::lock_guard<std::mutex> flight(m_flightLock);
    ++m_closesWaiting;
    // Counting first makes publishRequest refuse new requests until this close is done. Cancelling
    // makes a waiting request give up, so its hold on m_lock ends.
    if (m_inFlight) platform::httpCancelRequest(m_inFlight);
  }
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  closeLocked();
  std::lock_guard<std::mutex> flight(m_flightLock);
  --m_closesWaiting;
}

bool WinInetHttpClient::publishRequest(platform::HttpHandle* request) {
  std::lock_guard<std::mutex> flight(m_flightLock);
  // A close already under way wins: the request is never published and SendByGet gives up.
  if (m_closesWaiting > 0) return false;
  m_inFlight = request;
  return true;
}

bool WinInetHttpClient::unpublishRequest() {
  std::lock_guard<std::mutex> flight(m_flightLock);
  m_inFlight = nullptr;
  // True when a close arrived while the request was published, which makes SendByGet fail even
  // though its reads returned.
  return m_closesWaiting > 0;
}

void WinInetHttpClient::closeLocked() {
  resetLocked();
  m_hostName.reset();
  unpublishRequest();
  // Handles close from the request out to the session, and each is nulled so a second close does
  // nothing.
  for (platform::HttpHandle** handle : {&m_request, &m_connect, &m_session}) {
    if (*handle) platform::internetCloseHandle(*handle);
    *handle = nullptr;
  }
  if (m_connection) platform::connMgrReleaseConnection(m_connection, kConnMgrCacheSeconds);
  m_connection = 0;
  m_listener = nullptr;
}

void WinInetHttpClient::SetRequestHeader(std::u16string_view name, std::u16string_view value) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  // An empty name or value is dropped without notice.
  if (name.empty() || value.empty()) return;
  m_requestHeaders.emplace(std::u16string(name), std::u16string(value));
}

bool WinInetHttpClient::GetRequestHeader(std::u16string_view name, char16_t* buffer, uint32_t capacity) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  if (!buffer || capacity == 0) return false;
  auto it = m_requestHeaders.find(std::u16string(name));
  if (it == m_requestHeaders.end()) return false;
  copyOut(it->second, buffer, capacity);
  return true;
}

bool WinInetHttpClient::GetResponseHeader(std::u16string_view name, char16_t* buffer, uint32_t capacity) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  if (!buffer || capacity == 0) return false;
  auto it = m_responseHeaders.find(std::u16string(name));
  if (it == m_responseHeaders.end()) return false;
  copyOut(it->second, buffer, capacity);
  return true;
}

bool WinInetHttpClient::GetResponseMessage(char16_t* buffer, uint32_t capacity) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  // capacity must hold the whole message; a shorter buffer gets nothing rather than a cut text.
  // The header and body getters below follow the same rule.
  if (!m_responseMessage || !buffer || capacity == 0 || capacity < m_responseMessage->size()) return false;
  copyOut(*m_responseMessage, buffer, capacity);
  return true;
}

bool WinInetHttpClient::GetResponseHeaders(char16_t* buffer, uint32_t capacity) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  if (!m_responseHeaderText || !buffer || capacity == 0 || capacity < m_responseHeaderText->size()) return false;
  copyOut(*m_responseHeaderText, buffer, capacity);
  return true;
}

bool WinInetHttpClient::GetResponseContent(uint8_t* buffer, uint32_t capacity) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  // Copies m_responseContentBufferSize bytes, which after a completed request is the body's length
  // without the 0 added for text.
  if (!m_responseContent || !buffer || capacity == 0 || capacity < m_responseContentBufferSize) return false;
  std::memcpy(buffer, m_responseContent->data(), m_responseContentBufferSize);
  return true;
}

int32_t WinInetHttpClient::GetResponseCode() {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  return m_responseCode;
}

uint32_t WinInetHttpClient::GetResponseContentLength() {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  return m_responseContentBufferSize;
}

void WinInetHttpClient::SetError(uint32_t code) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  m_lastError = code;
}

void WinInetHttpClient::SetError(uint32_t code, std::u16string_view text) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  m_lastError = code;
  m_lastErrorText = std::u16string(text);
}

std::vector<std::u16string> WinInetHttpClient::Split(std::u16string_view text, std::u16string_view delimiter) {
  std::vector<std::u16string> pieces;
  // Each delimiter yields a piece, even at the ends: "a\nb\n" split on "\n" gives "a", "b" and an
  // empty piece. The result is never empty.
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  for (size_t at; (at = text.find(delimiter, start)) != std::u16string_view::npos; start = at + delimiter.size()) {
    pieces.emplace_back(text.substr(start, at - start));
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

void WinInetHttpClient::TrimRight(std::u16string& text, char16_t ch) {
  while (!text.empty() && text.back() == ch) text.pop_back();
}

size_t WinInetHttpClient::TrimLeft(std::u16string_view text, char16_t ch) {
  // Returns how many leading ch units there are, not a trimmed text.
  size_t i = 0;
  while (i < text.size() && text[i] == ch) ++i;
  return i;
}

// ---- Connecting -------------------------------------------------------------

bool WinInetHttpClient::OpenConnMgr() {
  // A connection already established is reused.
  if (m_connection) return true;
  platform::ConnMgrConnectionInfo info{};
  info.size = sizeof info;
  info.params = platform::kConnMgrParamGuidDestNet;
  info.flags = 0;
  info.priority = platform::kConnMgrPriorityUserInteractive;
  info.exclusive = 0;
  info.disabled = 0;
  info.destination = platform::kDestNetInternet;

  uint32_t status = 0;
  int32_t result = platform::connMgrEstablishConnectionSync(&info, &m_connection, kConnMgrTimeoutMs, &status);
  if (result >= 0 && status == platform::kConnMgrStatusConnected) return true;
  showBox("WinInetHttpClient::OpenConnMgr", "First attempt fail: %d\n dwStatus: %d", platform::lastHttpError(),
          static_cast<int>(status));

  // The second attempt uses the network the connection manager maps kProbeUrl to; if mapping
  // fails, it retries with the internet destination unchanged.
  platform::NetGuid network = platform::kDestNetInternet;
  if (platform::connMgrMapUrl(kProbeUrl, &network) >= 0) info.destination = network;
  m_connection = 0;
  status = 0;
  result = platform::connMgrEstablishConnectionSync(&info, &m_connection, kConnMgrTimeoutMs, &status);
  if (result >= 0 && status == platform::kConnMgrStatusConnected) return true;
  showBox("WinInetHttpClient::OpenConnMgr", "Last attempt fail: %d\n dwStatus: %d", platform::lastHttpError(),
          static_cast<int>(status));
  m_connection = 0;
  m_lastError = static_cast<uint32_t>(platform::lastHttpError());
  return false;
}

bool WinInetHttpClient::Connect(std::u16string_view url) {
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  // Everything from an earlier connection is dropped first, including stored request headers and
  // the response.
  closeLocked();
  m_hostName.emplace();
  platform::httpCrackUrlHost(url, &*m_hostName);  // a URL that does not crack leaves the name empty

  if (!OpenConnMgr()) return false;
  // Requests always go to the default HTTP port, whatever port the URL names.
  m_port = platform::kHttpDefaultPort;

  m_session = platform::internetOpen(u"CeHttp", 0, 0);
  if (!m_session) {
    uint32_t error = static_cast<uint32_t>(platform::lastHttpError());
    showBox("WinInetHttpClient::Connect", "InternetOpen failed: %u", error);
    m_lastError = error;
    closeLocked();
    return false;
  }
  m_connect = platform::internetConnect(m_session, *m_hostName, m_port, platform::kHttpServiceHttp, 0);
  if (!m_connect) {
    uint32_t error = static_cast<uint32_t>(platform::lastHttpError());
    showBox("WinInetHttpClient::Connect", "InternetConnect failed: %u", error);
    m_lastError = error;
    closeLocked();
    return false;
  }
  return true;
}

// ---- Requests -----------------------------------------------------------------

int32_t WinInetHttpClient::SendByGet(std::u16string_view path, std::u16string_view query) {
  // Holds m_lock from start to end, network waits included; a Close on another thread reaches the
  // request through m_flightLock instead.
  std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
  clearResponseLocked();

  std::optional<std::u16string> acceptType;
  // Accept goes to the platform as the accept type and is removed from the stored headers. It is
  // therefore not sent twice, and it is gone for the next request unless set again.
  if (auto it = m_requestHeaders.find(u"Accept"); it != m_requestHeaders.end()) {
    acceptType = it->second;
    m_requestHeaders.erase(it);
  }

  // Nothing of the request may break its lines.
  bool bad = hasLineBreakOrNul(path) || hasLineBreakOrNul(query) || (acceptType && hasLineBreakOrNul(*acceptType));
  for (const auto& [name, value] : m_requestHeaders) bad = bad || hasLineBreakOrNul(name) || hasLineBreakOrNul(value);
  if (bad) {
    // Every failure closes all handles, so the client must Connect again before another request.
    closeLocked();
    return -1;
  }

  // Path and query are joined with no separator, so any '?' must already lead the query.
  std::u16string objectName(path);
  objectName += query;
  if (m_showErrors) {
    showBox("WinInetHttpClient::SendByGet", "finalUrl: %s%s", narrowForLog(m_hostName.value_or(u"")).c_str(),
            narrowForLog(objectName).c_str());
  }

  m_request = platform::httpOpenRequest(
      m_connect, u"GET", objectName, u"HTTP/1.0", acceptType ? &*acceptType : nullptr,
      platform::kHttpFlagNoCacheWrite | platform::kHttpFlagKeepConnection | platform::kHttpFlagPragmaNoCache);
  if (!m_request) {
    m_lastError = static_cast<uint32_t>(platform::lastHttpError());
    closeLocked();
    return -1;
  }
  // From here on a Close on another thread cancels the request.
  if (!publishRequest(m_request)) {
    closeLocked();
    return -1;
  }

  std::u16string headers;
  // Each header is sent as "name:value\r\n", with no space after the colon.
  for (const auto& [name, value] : m_requestHeaders) {
    headers += name;
    headers += u':';
    headers += value;
    headers += u"\r\n";
  }
  // Joined headers longer than kMaxRequestHeaderChars fail the request before anything is sent.
  if (headers.size() > static_cast<size_t>(kMaxRequestHeaderChars) || !platform::httpSendRequest(m_request, headers)) {
    closeLocked();
    return -1;
  }
  if (!ReadResponseHeader()) {
    closeLocked();
    return -1;
  }
  ParseResponseHeader();
  // A cancelled wait for more body looks like the body's end: a Close that
  // came while the request ran fails it all the same.
  if (!ReadResponseContent() || unpublishRequest()) {
    closeLocked();
    return -1;
  }
  // On success only the request handle closes; the session and connect handles stay for the next
  // request.
  platform::internetCloseHandle(m_request);
  m_request = nullptr;
  return m_responseCode;
}

bool WinInetHttpClient::ReadResponseHeader() {
  m_responseHeaderText.reset();
  uint32_t size = 0;
  // This first query passes no buffer and only learns the needed size.
  platform::httpQueryInfo(m_request, platform::kHttpQueryRawHeadersCrlf, nullptr, &size, false);

  // One unit beyond size, zero-filled, so the text stays terminated even if the query fills the
  // rest.
  std::vector<char16_t> text(static_cast<size_t>(size) + 1, 0);
  for (int32_t turn = 0;; ++turn) {
    if (platform::httpQueryInfo(m_request, platform::kHttpQueryRawHeadersCrlf, text.data(), &size, true)) break;
    int32_t error = platform::lastHttpError();
    if (error != platform::kErrorInsufficientBuffer || turn >= kMaxHeaderQueryTurns) {
      showBox("WinInetHttpClient::ReadResponseHeader", "HttpQueryInfo failed, error = %d (0x%x)\n", error,
              static_cast<unsigned>(error));
      m_lastError = static_cast<uint32_t>(error);
      return false;
    }
    // size is what the failed query asked for, in bytes; the new buffer
    // holds that many units and more.
    size = static_cast<uint32_t>(std::min<double>(size * 1.25 + 1.0, UINT32_MAX / 4));
    // For example, size 400 becomes a 501-unit buffer. The cap keeps the buffer's byte size within
    // 32 bits.
    text.assign(size, 0);
  }
  size_t length = 0;
  while (length < text.size() && text[length] != 0) ++length;
  m_responseHeaderText.emplace(text.data(), length);
  return true;
}

void WinInetHttpClient::ParseResponseHeader() {
  // Without header text, the earlier parse, if any, is left as it was.
  if (!m_responseHeaderText) return;
  m_responseMessage.reset();
  m_responseCode = -1;
  m_responseHeaders.clear();

  // Lines keep their '\r'. For example, the status line "HTTP/1.0 404 Not Found\r" gives code 404
  // and message "Not Found".
  std::vector<std::u16string> lines = Split(*m_responseHeaderText, u"\n");
  std::vector<std::u16string> words = Split(lines[0], u" ");
  // A status line of one word leaves the code at -1; a second word without digits gives 0.
  if (words.size() > 1) m_responseCode = decimalValue(words[1]);
  std::u16string message;
  for (size_t i = 2; i < words.size(); ++i) {
    if (i > 2) message += u' ';
    message += words[i];
  }
  m_responseMessage.emplace(withoutCarriageReturn(message));

  // Lines without a colon, such as the blank last line, are skipped.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::u16string_view line = lines[i];
    size_t colon = line.find(u':');
    if (colon == std::u16string_view::npos) continue;
    std::u16string_view value = line.substr(colon + 1);
    // Only one space after the colon is dropped, so "Content-Length:  42" keeps " 42", which
    // contentLength still accepts.
    if (!value.empty() && value.front() == u' ') value.remove_prefix(1);
    m_responseHeaders.emplace(std::u16string(line.substr(0, colon)), std::u16string(withoutCarriageReturn(value)));
  }
}

bool WinInetHttpClient::ReadResponseContent() {
  m_responseContentBufferSize = 0;
  // The request is HTTP/1.0, which has no transfer codings: a reply that
  // uses one (chunked) frames its body in a way this client does not read.
  if (auto coding = m_responseHeaders.find(u"Transfer-Encoding"); coding != m_responseHeaders.end()) {
    debugLog("WinInetHttpClient::ReadResponseContent: a reply with Transfer-Encoding %s to an HTTP/1.0 request is "
             "refused",
             narrowForLog(coding->second).c_str());
    return false;
  }
  auto lengthField = m_responseHeaders.find(u"Content-Length");
  // Without Content-Length, the size stays 0 and the check below returns before any body is read.
  if (lengthField == m_responseHeaders.end()) {
    showBox("WinInetHttpClient::ReadResponseContent", "Could not find Content-Length property.");
  } else {
    showBox("WinInetHttpClient::ReadResponseContent", "Content-Length: %s", narrowForLog(lengthField->second).c_str());
    std::optional<uint32_t> declared = contentLength(lengthField->second, kMaxResponseContentBytes);
    // A malformed Content-Length, or one above kMaxResponseContentBytes, fails the request.
    if (!declared) return false;
    m_responseContentBufferSize = *declared;
  }
  showBox("WinInetHttpClient::ReadResponseContent", "m_responseContentBufferSize: %d",
          static_cast<int>(m_responseContentBufferSize));
  // A missing or zero Content-Length ends here: the request succeeds with no stored body.
  if (m_responseContentBufferSize == 0) return true;

  // The body keeps room for the 0 byte a text body gets after it.
  const uint32_t declared = m_responseContentBufferSize;
  m_responseContent.emplace();
  m_responseContent->reserve(static_cast<size_t>(declared) + 1);
  uint32_t received = 0;
  uint32_t available = 0;
  std::vector<uint8_t> piece;
  // The body runs to the server's end of the connection. A failed wait for
  // more (an error, the request's deadline) ends it too, but only once the
  // declared length is in.
  bool ended = false;
  // Reads until the availability query fails or a read returns 0 bytes.
  while (platform::internetQueryDataAvailable(m_request, &available)) {
    piece.resize(static_cast<size_t>(available) + 1);
    uint32_t read = 0;
    if (!platform::internetReadFile(m_request, piece.data(), available, &read)) {
      int32_t error = platform::lastHttpError();
      showBox("WinInetHttpClient::ReadResponseContent", "InternetReadFile failed, error = %d (0x%x)\n", error,
              static_cast<unsigned>(error));
      m_responseContent.reset();
      return false;
    }
    if (read == 0) {
      ended = true;
      break;
    }
    uint64_t total = static_cast<uint64_t>(received) + read;
    // Data beyond the declared length is kept, up to kMaxResponseContentBytes in total.
    if (total > kMaxResponseContentBytes) {
      m_responseContent.reset();
      return false;
    }
    if (total > m_responseContentBufferSize) {
      // The capacity the listener is told about (the stored body grows as
      // needed).
      m_responseContentBufferSize = static_cast<uint32_t>(
          std::min<uint64_t>(3ull * m_responseContentBufferSize + total, UINT32_MAX));
    }
    m_responseContent->insert(m_responseContent->end(), piece.begin(), piece.begin() + read);
    received = static_cast<uint32_t>(total);
    if (m_listener) {
      m_listener->onProgress(static_cast<int32_t>(received), static_cast<int32_t>(m_responseContentBufferSize));
    }
  }
  // Fewer bytes than declared fail the request, however the body ended.
  if (received < declared) {
    debugLog("WinInetHttpClient::ReadResponseContent: the body ended after %u of its %u bytes (%s)", received,
             declared, ended ? "the server closed" : "the wait for more failed");
    m_responseContentBufferSize = 0;
    m_responseContent.reset();
    return false;
  }
  // The stored size becomes the received count, dropping the capacity shown to the listener.
  m_responseContentBufferSize = received;

  auto type = m_responseHeaders.find(u"Content-Type");
  // The 0 byte is added only when Content-Type equals "text", ignoring case, and it is not counted
  // in m_responseContentBufferSize.
  if (type != m_responseHeaders.end() && equalsIgnoreCase(type->second, u"text")) m_responseContent->push_back(0);
  return m_responseContent.has_value();
}
