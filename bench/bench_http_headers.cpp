// Reading a reply's header block (about 60 KB, near the library's limit)
// through the HTTP library, from memory: handed over one byte a receive, as
// a drip-feeding server does, and in one receive. The header block is
// scanned as its bytes arrive, once; the ratio of the two times per request
// is printed after the runs (goal: 50 at most; a scan that starts over
// after each receive makes it grow with the block's size).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "platform/net_http.h"

namespace {

std::string g_reply;
size_t g_piece = 1;

std::string makeReply() {
  std::string reply = "HTTP/1.0 200 OK\r\n";
  for (int i = 0; reply.size() < 60 * 1024; ++i) reply += "X-Field-" + std::to_string(i) + ": some value\r\n";
  reply += "Content-Length: 0\r\n\r\n";
  return reply;
}

class MemoryTransport : public platform::HttpTransport {
 public:
  bool open(std::string_view, uint16_t, int32_t) override { return true; }
  bool sendAll(const char*, size_t, int32_t) override { return true; }
  int32_t receive(char* bytes, int32_t length, int32_t) override {
    size_t n = std::min({g_reply.size() - m_pos, g_piece, static_cast<size_t>(length)});
    std::copy_n(g_reply.data() + m_pos, n, bytes);
    m_pos += n;
    return static_cast<int32_t>(n);
  }

 private:
  size_t m_pos = 0;
};

std::unique_ptr<platform::HttpTransport> memoryTransport() { return std::make_unique<MemoryTransport>(); }

void readHeaders(benchmark::State& state, size_t piece) {
  g_reply = makeReply();
  g_piece = piece;
  platform::setHttpTransportFactory(memoryTransport);
  platform::HttpHandle* session = platform::internetOpen(u"CeHttp", 0, 0);
  platform::HttpHandle* connect = platform::internetConnect(session, u"bench.test", 80, platform::kHttpServiceHttp, 0);
  for (auto _ : state) {
    platform::HttpHandle* request = platform::httpOpenRequest(connect, u"GET", u"/", u"HTTP/1.0", nullptr, 0);
    if (!platform::httpSendRequest(request, u"")) state.SkipWithError("the request failed");
    platform::internetCloseHandle(request);
  }
  platform::internetCloseHandle(connect);
  platform::internetCloseHandle(session);
  platform::resetHttpTransportFactory();
}

void BM_HeadersByteByByte(benchmark::State& state) { readHeaders(state, 1); }
void BM_HeadersAtOnce(benchmark::State& state) { readHeaders(state, 1 << 20); }

BENCHMARK(BM_HeadersByteByByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadersAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runWithRatio(argc, argv, "header block a byte a receive", "BM_HeadersByteByByte",
                                  "BM_HeadersAtOnce", 50.0);
}
