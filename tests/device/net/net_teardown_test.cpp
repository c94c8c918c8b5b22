// Teardown while another managed thread is still inside a network call on a
// connection: the final collection finalises the connection, and the
// client must outlive the call (closed and freed only when it returns).

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/array.h"
#include "core/runtime.h"
#include "core/string.h"
#include "device/io/java_io_OutputStream.h"
#include "device/net/HttpConnectionImpl.h"
#include "device/net/SocketConnectionImpl.h"
#include "device/net/WinSocketClient.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "platform/net_http.h"
#include "tests/device/net/loopback_server.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/thread_tasks.h"

namespace {

// Shared with the server and the managed thread: globals, never the test's
// stack frame, which the collector scans.
std::atomic<int> g_callStarted{0};  // the server saw the request / the writer sent its first chunk
std::atomic<int> g_chunksSent{0};
std::atomic<int> g_tornDown{0};
std::atomic<int> g_callReturned{0};  // the managed thread came back from its call

constexpr int kChunkBytes = 64 * 1024;
constexpr int kMostChunks = 1024;  // 64 MB: far beyond what loopback buffers hold

// Waits (bounded) until done() holds; false when it never did.
template <class Done>
bool within(std::chrono::milliseconds limit, Done done) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void askForResponse(void*) {
  static_cast<HttpConnectionImpl*>(testRoot(0))->getResponseCode();
  g_callReturned = 1;
}

// Writes 64 KB at a time into a peer that does not read, until a send
// blocks.
void writeUntilBlocked(void*) {
  auto* out = static_cast<java_io_OutputStream*>(testRoot(1));
  auto* chunk = static_cast<ByteArray*>(testRoot(2));
  for (int i = 0; i < kMostChunks; ++i) {
    out->writeBytes(chunk);
    g_chunksSent.fetch_add(1);
    g_callStarted = 1;
  }
  g_callReturned = 1;
}

class NetTeardownTest : public RuntimeTest {
 protected:
  int32_t dataHeapBytes() const override { return 4 << 20; }
  void SetUp() override {
    RuntimeTest::SetUp();
    platform::resetConnMgrCounters();
    g_callStarted = 0;
    g_chunksSent = 0;
    g_tornDown = 0;
    g_callReturned = 0;
  }
  void TearDown() override {
    // The test stopped the runtime; the fixture's own stop needs one.
    if (!runtime()->started()) {
      ASSERT_TRUE(runtime()->start(objectHeapBytes(), dataHeapBytes()));
    }
    RuntimeTest::TearDown();
    platform::resetConnMgrCounters();
  }

  TestResolver m_resolver;
};

// The server answers only after teardown: the request is in flight, its
// thread parked inside SendByGet, while the final collection runs.
TEST_F(NetTeardownTest, RequestInFlightKeepsItsClientUntilItReturns) {
  LoopbackServer server(1, [](int fd) {
    LoopbackServer::readRequestHead(fd);
    g_callStarted = 1;
    within(std::chrono::seconds(10), [] { return g_tornDown.load() != 0; });
    ::usleep(100 * 1000);
    LoopbackServer::sendAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  });
  m_resolver.map("server.test", server.port());
  testRoot(0) = javax_microedition_io_Connector::open(newStringFromCString("http://server.test/slow"));
  ASSERT_NE(testRoot(0), nullptr);
  startTask(askForResponse, nullptr);
  awaitFlag(g_callStarted);
  ASSERT_EQ(platform::connMgrOpenConnections(), 1);

  runtime()->stop();
  // The connection is finalised, but its client is still in use: not
  // closed (its data connection still open), not freed.
  EXPECT_EQ(platform::connMgrOpenConnections(), 1);
  g_tornDown = 1;
  server.join();
  // The request returns and lets go of the client, which closes.
  EXPECT_TRUE(within(std::chrono::seconds(10), [] { return platform::connMgrOpenConnections() == 0; }));
  // Its thread was stopped for good: it never came back to the connection.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(g_callReturned.load(), 0);
}

// A socket write blocked on a peer that does not read: the peer starts
// reading only after teardown, and the send goes on with its client.
TEST_F(NetTeardownTest, SendInFlightKeepsItsClientUntilItReturns) {
  auto received = std::make_shared<std::atomic<size_t>>(0);
  LoopbackServer server(1, [received](int fd) {
    within(std::chrono::seconds(10), [] { return g_tornDown.load() != 0; });
    *received = LoopbackServer::readAll(fd).size();
  });
  m_resolver.map("peer.test", server.port());
  auto* connection = static_cast<SocketConnectionImpl*>(
      javax_microedition_io_Connector::open(newStringFromCString("socket://peer.test:1")));
  ASSERT_NE(connection, nullptr);
  testRoot(1) = connection->openOutputStream();
  testRoot(2) = newByteArray(kChunkBytes);
  connection = nullptr;
  startTask(writeUntilBlocked, nullptr);
  awaitFlag(g_callStarted);
  // Blocked: no chunk went out for a while.
  for (int last = -1; last != g_chunksSent.load();) {
    last = g_chunksSent.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_LT(g_chunksSent.load(), kMostChunks);
  ASSERT_EQ(WinSocketClient::instanceCount(), 1);

  runtime()->stop();
  EXPECT_EQ(WinSocketClient::instanceCount(), 1);
  g_tornDown = 1;
  // The peer reads; the send finishes its chunk, lets go of the client,
  // which closes its socket: the peer sees the end.
  server.join();
  EXPECT_TRUE(within(std::chrono::seconds(10), [] { return WinSocketClient::instanceCount() == 0; }));
  EXPECT_GT(received->load(), 0u);
  EXPECT_EQ(g_callReturned.load(), 0);
}

}  // namespace
