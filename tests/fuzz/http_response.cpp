// Server responses fed to the HTTP client from memory (no socket): the
// native client's parts, then an HTTP connection's response operations and
// its input stream. The first byte chooses how many bytes each receive hands
// over; the rest is what the server sends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/java_io_InputStream.h"
#include "device/net/HttpConnectionImpl.h"
#include "device/net/WinInetHttpClient.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "platform/net_http.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The response bytes (the input after its first byte), shared by every MemoryTransport; each
// transport keeps its own read position from 0, so each transport created replays the response
// from its start.
const uint8_t* g_data = nullptr;
size_t g_size = 0;
// The most bytes one receive hands over, set per input to 1..256.
size_t g_chunk = 1;

class MemoryTransport : public platform::HttpTransport {
 public:
  bool open(std::string_view, uint16_t, int32_t) override { return true; }
  bool sendAll(const char*, size_t, int32_t) override { return true; }
  // Hands over the smallest of what is left, the chunk and the caller's length, and returns 0 once
  // the data is used up. For example, with 10 bytes, position 8, chunk 4 and length 100, it copies
  // 2 bytes.
  int32_t receive(char* bytes, int32_t length, int32_t) override {
    size_t n = std::min(std::min(g_size - m_pos, g_chunk), static_cast<size_t>(length));
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(g_data[m_pos + i]);
    m_pos += n;
    return static_cast<int32_t>(n);
  }

 private:
  size_t m_pos = 0;
};

std::unique_ptr<platform::HttpTransport> memoryTransport() { return std::make_unique<MemoryTransport>(); }

// Drops the exception a call left pending, so the next call runs.
void clearPending() { currentThreadState()->pendingException = nullptr; }

void nativeClient() {
  WinInetHttpClient client;
  if (!client.Connect(u"http://fuzz.test/")) return;
  client.SetRequestHeader(u"Accept", u"*/*");
  client.SetRequestHeader(u"X-A", u"1");
  client.SendByGet(u"/p", u"?q=1");
  std::vector<char16_t> text(300, 0);
  // Capacities 1, 16 and 299 try tiny, small and nearly full buffers.
  for (uint32_t capacity : {1u, 16u, 299u}) {
    client.GetResponseMessage(text.data(), capacity);
    client.GetResponseHeaders(text.data(), capacity);
    client.GetResponseHeader(u"content-type", text.data(), capacity);
    client.GetResponseHeader(u"Content-Length", text.data(), capacity);
  }
  uint32_t length = client.GetResponseContentLength();
  // One spare byte, so that the second read, which asks for one byte more than the reported
  // length, still writes inside the buffer.
  std::vector<uint8_t> body(length + 1);
  client.GetResponseContent(body.data(), length);
  client.GetResponseContent(body.data(), length + 1);
}

void connection() {
  auto* c = static_cast<HttpConnectionImpl*>(
      javax_microedition_io_Connector::open(newStringFromCString("http://fuzz.test/p?q")));
  if (!c) return;
  c->getResponseCode();
  c->getResponseMessage();
  clearPending();
  c->getType();
  clearPending();
  c->getHeaderField(newStringFromCString("Content-Length"));
  clearPending();
  c->getLength();
  if (java_io_InputStream* in = c->openInputStream()) {
    while (in->read() >= 0) {
    }
  }
  clearPending();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzStartRuntime();
  // Installed before either client runs, so their connections read from memory.
  platform::setHttpTransportFactory(memoryTransport);
  // A first byte of 0 gives 1-byte receives and 255 gives 256-byte receives; empty input gives a
  // chunk of 1 and no data.
  g_chunk = size > 0 ? static_cast<size_t>(data[0]) + 1 : 1;
  g_data = size > 0 ? data + 1 : data;
  g_size = size > 0 ? size - 1 : 0;
  nativeClient();
  connection();
  fuzzCollect();
  return 0;
}
