// A connection closed on one managed thread while another is inside a call
// on it: the call in flight ends at once with its failure (an IOException
// to its caller) and nothing it still uses is freed under it.

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/array.h"
#include "device/io/java_io_InputStream.h"
#include "device/io/java_io_OutputStream.h"
#include "device/net/HttpConnectionImpl.h"
#include "device/net/SocketConnectionImpl.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "platform/net_http.h"
#include "tests/device/net/net_test_support.h"
#include "tests/support/stream_tasks.h"
#include "tests/support/thread_tasks.h"

namespace {

// Shared with the server and the managed thread: globals, never the test's
// stack frame, which the collector scans.
std::atomic<int> g_peerWaiting{0};  // the server got what it waited for and now waits for the call to end
CallReport g_call;  // the managed thread's call

constexpr int kChunkBytes = 64 * 1024;
constexpr int kMostChunks = 1024;  // 64 MB: far beyond what loopback buffers hold
// How long a cancelled call may take to come back.
constexpr auto kPromptly = std::chrono::seconds(3);

// The peer's side: does nothing that could end the client's call until
// the call has come back (10 s at most), then reads to the client's end
// (bounded by the socket's receive limit).
void awaitClientsEnd(int fd) {
  g_peerWaiting = 1;
  for (int waited = 0; waited < 10000 && g_call.returned.load() == 0; waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  LoopbackServer::readAll(fd);
}

// Waits as a managed thread until value stops changing for 300 ms (a
// writer is blocked); false when it keeps changing for 20 s.
bool settles(const std::atomic<int>& value) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int last = -1; last != value.load();) {
    if (std::chrono::steady_clock::now() > until) return false;
    last = value.load();
    java_lang_Thread::sleep(300);
  }
  return true;
}

class CloseInFlightTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    resetFlags();
  }
  static void resetFlags() {
    g_peerWaiting = 0;
    g_call.reset();
  }
  // Closes the connection on this thread while the managed call waits: the
  // call comes back at once with a java_io_IOException pending.
  static void closeEndsTheCall(javax_microedition_io_InputConnection* connection) {
    ASSERT_EQ(g_call.returned.load(), 0);
    auto closed = std::chrono::steady_clock::now();
    connection->close();
    EXPECT_TRUE(flagSetWithin(g_call.returned, kPromptly));
    EXPECT_LT(std::chrono::steady_clock::now() - closed, kPromptly);
    EXPECT_EQ(g_call.exception.load(), cid::java_io_IOException);
  }
  void TearDown() override {
    platform::setHttpRequestDeadlineMs(0);
    testRoot(0) = testRoot(1) = testRoot(2) = nullptr;
    NetTest::TearDown();
  }
};

// ---- HTTP ---------------------------------------------------------------------

void openBody(void*) {
  auto* c = static_cast<HttpConnectionImpl*>(testRoot(0));
  g_call.started = 1;
  java_io_InputStream* in = c->openInputStream();
  g_call.exception = takePendingClassId();
  g_call.result = in == nullptr ? c->getResponseCode() : 1000;
  g_call.returned = 1;
}

struct HttpStall {
  const char* name;
  std::string sent;  // what the server sends before it waits for the client's end
};

// The request waits on the server in each of its steps when the connection
// is closed on the test's thread.
TEST_P(CloseInFlightTest, HttpRequestInFlightFailsAtOnce) {
  const HttpStall stalls[] = {
      {"before the response", ""},
      {"amid the body", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
      // Everything declared is in, but the body runs to the server's end.
      {"after the whole body", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc"},
  };
  for (const HttpStall& stall : stalls) {
    SCOPED_TRACE(stall.name);
    resetFlags();
    // Bounds a request that nothing cancels.
    platform::setHttpRequestDeadlineMs(8000);
    LoopbackServer server(1, [sent = stall.sent](int fd) {
      LoopbackServer::readRequestHead(fd);
      LoopbackServer::sendAll(fd, sent);
      awaitClientsEnd(fd);
    });
    m_resolver.map("server.test", server.port());
    testRoot(0) = javax_microedition_io_Connector::open(str("http://server.test/wait"));
    ASSERT_NE(testRoot(0), nullptr);
    startTask(openBody, nullptr);
    awaitFlag(g_peerWaiting);
    java_lang_Thread::sleep(100);  // the request is waiting for what comes next
    closeEndsTheCall(static_cast<HttpConnectionImpl*>(testRoot(0)));
    EXPECT_EQ(g_call.result.load(), -1);  // no response
    // The closed connection holds nothing of the network.
    EXPECT_EQ(platform::connMgrOpenConnections(), 0);
    server.join();
    // A call that the close did not end is waited for before the next case.
    EXPECT_TRUE(flagSetWithin(g_call.returned, std::chrono::seconds(10)));
    testRoot(0) = nullptr;
  }
}

// A close that comes first leaves every later request failing at once.
TEST_P(CloseInFlightTest, HttpRequestAfterCloseFails) {
  HttpTestServer server({});
  m_resolver.map("server.test", server.port());
  auto* c = static_cast<HttpConnectionImpl*>(javax_microedition_io_Connector::open(str("http://server.test/")));
  ASSERT_NE(c, nullptr);
  c->close();
  EXPECT_EQ(c->getResponseCode(), -1);
  EXPECT_EQ(c->openInputStream(), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  c->close();  // twice is harmless
  server.stop();
  EXPECT_EQ(server.accepted(), 0);
}

// ---- Sockets -------------------------------------------------------------------

// Writes 64 KB at a time into a peer that does not read, until a send
// blocks or fails.
void writeUntilBlocked(void*) {
  auto* out = static_cast<java_io_OutputStream*>(testRoot(1));
  auto* chunk = static_cast<ByteArray*>(testRoot(2));
  g_call.started = 1;
  for (int i = 0; i < kMostChunks && g_call.exception.load() == 0; ++i) {
    out->writeBytes(chunk);
    g_call.exception = takePendingClassId();
    g_call.result = i + 1;  // chunks the call came back from
  }
  g_call.returned = 1;
}

struct SocketCall {
  const char* name;
  bool reads;
};

// A receive waits for a peer that sends nothing; a send waits for a peer
// that reads nothing. Neither has a time limit of its own: only the close
// ends them.
TEST_P(CloseInFlightTest, SocketCallInFlightFailsAtOnce) {
  const SocketCall calls[] = {{"receive", true}, {"send", false}};
  for (const SocketCall& call : calls) {
    SCOPED_TRACE(call.name);
    resetFlags();
    LoopbackServer server(1, [](int fd) {
      // Reads nothing before the call has come back: the client's sends
      // fill the buffers.
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kChunkBytes, sizeof kChunkBytes);
      awaitClientsEnd(fd);
    });
    m_resolver.map("peer.test", server.port());
    auto* c = static_cast<SocketConnectionImpl*>(
        javax_microedition_io_Connector::open(str("socket://peer.test:" + std::to_string(server.port()))));
    ASSERT_NE(c, nullptr);
    testRoot(0) = c;
    testRoot(1) = call.reads ? static_cast<Object*>(c->openInputStream()) : c->openOutputStream();
    testRoot(2) = newByteArray(kChunkBytes);
    c = nullptr;
    startTask(call.reads ? readOneByte : writeUntilBlocked, &g_call);
    awaitFlag(g_call.started);
    // The call is waiting on the peer.
    if (call.reads) java_lang_Thread::sleep(300);
    else ASSERT_TRUE(settles(g_call.result));
    closeEndsTheCall(static_cast<SocketConnectionImpl*>(testRoot(0)));
    if (call.reads) EXPECT_EQ(g_call.result.load(), 0);  // failed, not the peer's end (-1)
    else EXPECT_LT(g_call.result.load(), kMostChunks);
    server.join();  // the server ends once it sees the client's end
    // A call that the close did not end is waited for before the next case.
    EXPECT_TRUE(flagSetWithin(g_call.returned, std::chrono::seconds(10)));
    testRoot(0) = testRoot(1) = testRoot(2) = nullptr;
  }
}

NF_MOVING_HEAP_SUITE(CloseInFlightTest);

}  // namespace
