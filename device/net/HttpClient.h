#pragma once
// HttpClient: the abstract HTTP client an HTTP connection sends through. Its
// virtual operations come in this order after the destructor: SetListener,
// ClearListener, Connect, Close, Reset, SendByGet, ClearResponse,
// SetRequestHeader, GetRequestHeader, GetResponseCode, GetResponseMessage,
// GetResponseHeaders, GetResponseHeader, GetResponseContentLength,
// GetResponseContent.
//
// Texts are UTF-16 and length-aware on the way in; on the way out they are
// copied into the caller's buffer (capacities in characters), at most
// capacity characters, with a terminating 0 only when the text is shorter.
// GetResponseContent's buffer and capacity are in bytes.
//
// A native object (never on the managed heaps).

#include <cstdint>
#include <string_view>

// Told after every piece of body the client stores.
class HttpProgressListener {
 public:
  virtual ~HttpProgressListener() = default;
  virtual void onProgress(int32_t received, int32_t capacity) = 0;
};

class HttpClient {
 public:
  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  virtual ~HttpClient() = default;

  virtual void SetListener(HttpProgressListener* listener) { m_listener = listener; }
  virtual void ClearListener() { m_listener = nullptr; }
  virtual bool Connect(std::u16string_view url) = 0;
  virtual void Close() = 0;
  virtual void Reset() = 0;
  // The response code, or -1 when the request failed.
  virtual int32_t SendByGet(std::u16string_view path, std::u16string_view query) = 0;
  virtual int32_t ClearResponse() = 0;
  virtual void SetRequestHeader(std::u16string_view name, std::u16string_view value) = 0;
  virtual bool GetRequestHeader(std::u16string_view name, char16_t* buffer, uint32_t capacity) = 0;
  virtual int32_t GetResponseCode() = 0;
  virtual bool GetResponseMessage(char16_t* buffer, uint32_t capacity) = 0;
  virtual bool GetResponseHeaders(char16_t* buffer, uint32_t capacity) = 0;
  virtual bool GetResponseHeader(std::u16string_view name, char16_t* buffer, uint32_t capacity) = 0;
  virtual uint32_t GetResponseContentLength() = 0;
  virtual bool GetResponseContent(uint8_t* buffer, uint32_t capacity) = 0;

 protected:
  HttpProgressListener* m_listener = nullptr;
};
