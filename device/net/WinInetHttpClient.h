#pragma once
// WinInetHttpClient: the HTTP client over the device's connection manager
// and HTTP library (platform/net_http.h). It makes sure a data connection
// exists, opens a session ("CeHttp") and a connection to the URL's host on
// port 80 (whatever port the URL names), sends one HTTP/1.0 GET request at a
// time, splits the raw response headers into a status code, a status text
// and a map of fields, and reads the body into one growing buffer.
//
// A response is trusted for nothing:
// - Content-Length must be decimal digits (blanks around them allowed) and
//   at most kMaxResponseContentBytes; a body that grows beyond that limit,
//   or any other length, fails the request.
// - A body shorter than its Content-Length fails the request, whether the
//   server closed early, the connection broke or the request's deadline
//   (platform::kHttpRequestDeadlineMs) passed.
// - A reply with a Transfer-Encoding (chunked) fails the request: the
//   request is HTTP/1.0, which has no transfer codings.
// - Line ends are stripped only where a '\r' really ends the line.
// - A status line without a code leaves the code at -1.
// The request is checked too: CR, LF or NUL in the path, the query or a
// request header's name or value fails it, and so do extra header lines
// that do not fit kMaxRequestHeaderChars characters. Extra headers are sent
// one "name:value" per line.
//
// Every failure inside Connect or SendByGet ends in Close, which drops the
// response, both header maps and every handle. Nothing connects again
// afterwards.
//
// The client may be closed from another thread while a request runs: every
// operation holds the client's lock while it runs (a request through all
// its waits), and Close first cancels the request in flight, which then
// fails at once (-1) and closes its own handles, before Close takes the
// lock. Nothing a request still uses is freed under it. A managed thread
// that finds the lock taken waits for it parked (lockParked), so a getter
// called during a request never holds up a collection.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/net/HttpClient.h"
#include "device/net/shared_client.h"
#include "platform/net_http.h"

class WinInetHttpClient : public HttpClient, public SharedClient {
 public:
  static constexpr int32_t kErrorTextChars = 261;
  static constexpr int32_t kMaxRequestHeaderChars = 255;
  static constexpr uint32_t kMaxResponseContentBytes = 16u << 20;
  static constexpr uint32_t kConnMgrTimeoutMs = 10000;
  static constexpr int32_t kConnMgrCacheSeconds = 30;

  // Field names compare without regard to ASCII case; the first value of a
  // name stays.
  struct CaseInsensitiveLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
  };
  using HeaderMap = std::map<std::u16string, std::u16string, CaseInsensitiveLess>;

  WinInetHttpClient();
  ~WinInetHttpClient() override;

  void SetListener(HttpProgressListener* listener) override;
  void ClearListener() override;
  bool Connect(std::u16string_view url) override;
  void Close() override;
  void Reset() override;
  int32_t SendByGet(std::u16string_view path, std::u16string_view query) override;
  int32_t ClearResponse() override;
  void SetRequestHeader(std::u16string_view name, std::u16string_view value) override;
  bool GetRequestHeader(std::u16string_view name, char16_t* buffer, uint32_t capacity) override;
  int32_t GetResponseCode() override;
  bool GetResponseMessage(char16_t* buffer, uint32_t capacity) override;
  bool GetResponseHeaders(char16_t* buffer, uint32_t capacity) override;
  bool GetResponseHeader(std::u16string_view name, char16_t* buffer, uint32_t capacity) override;
  uint32_t GetResponseContentLength() override;
  bool GetResponseContent(uint8_t* buffer, uint32_t capacity) override;

  // Steps of Connect and SendByGet, run with the client's lock held.
  bool OpenConnMgr();
  bool ReadResponseHeader();
  void ParseResponseHeader();
  bool ReadResponseContent();
  void SetError(uint32_t code);
  void SetError(uint32_t code, std::u16string_view text);

  // Cuts text at every delimiter, keeping empty pieces: n delimiters give
  // n + 1 pieces.
  static std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter);
  // Removes every ch at the end of text.
  static void TrimRight(std::u16string& text, char16_t ch);
  // The position after the leading ch characters of text.
  static size_t TrimLeft(std::u16string_view text, char16_t ch);

  // For inspection.
  uint32_t lastError() const {
    std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
    return m_lastError;
  }
  const char16_t* errorText() const { return m_errorText; }
  bool isConnected() const {
    std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
    return m_connect != nullptr;
  }
  void setShowErrors(bool show) {
    std::lock_guard<std::mutex> guard(lockParked(), std::adopt_lock);
    m_showErrors = show;
  }

 private:
  // The operations of the same names, with the lock held.
  void closeLocked();
  void resetLocked();
  void clearResponseLocked();
  // Makes request the one a Close cancels; false when a Close is already
  // waiting (the request must not start).
  bool publishRequest(platform::HttpHandle* request);
  // Ends that; true when a Close came meanwhile (the request was cancelled).
  bool unpublishRequest();

  // A message box (to the debug log) when m_showErrors is set.
  void showBox(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Copies text into buffer (at most capacity characters, terminated when
  // shorter).
  static void copyOut(std::u16string_view text, char16_t* buffer, uint32_t capacity);

  // Takes m_lock (for a lock_guard that adopts it). A thread that finds it
  // taken waits for it as a safe region holding the client, and takes it
  // only once it is back: a stop never finds it holding the lock outside a
  // call in flight, and a teardown that stops it for good there has let go
  // of the client.
  std::mutex& lockParked() const;

  // Held by every operation while it runs.
  mutable std::mutex m_lock;
  // The request in flight and the Close calls waiting for m_lock; what a
  // Close on another thread reads while a request holds m_lock.
  std::mutex m_flightLock;
  platform::HttpHandle* m_inFlight = nullptr;
  int32_t m_closesWaiting = 0;

  platform::ConnMgrHandle m_connection;
  platform::HttpHandle* m_session;
  platform::HttpHandle* m_connect;
  platform::HttpHandle* m_request;
  std::optional<std::u16string> m_hostName;
  uint16_t m_port;
  HeaderMap m_requestHeaders;
  HeaderMap m_responseHeaders;
  std::optional<std::u16string> m_responseHeaderText;
  uint32_t m_responseContentBufferSize;
  std::optional<std::vector<uint8_t>> m_responseContent;
  std::optional<std::u16string> m_responseMessage;
  int32_t m_responseCode;
  bool m_showErrors;
  char16_t m_errorText[kErrorTextChars];
  uint32_t m_lastError;
  std::optional<std::u16string> m_lastErrorText;
};
