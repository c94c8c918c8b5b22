// Calls on a connection that wait for the network run as safe regions of
// their thread: a collection on another thread goes on while they wait.
// - A thread that asks the HTTP client for something while a request on
//   another thread holds the client waits parked, and does not hold up a
//   collection until the request ends.
// - A receive writes its result into its caller's frame only once it is
//   back from the safe region: a collection scanning that frame meanwhile
//   does not race with it (ThreadSanitizer reports such a race).

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "device/net/HttpConnectionImpl.h"
#include "device/net/SocketConnectionImpl.h"
#include "device/net/WinInetHttpClient.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "platform/net_http.h"
#include "tests/device/net/net_test_support.h"
#include "tests/support/stream_tasks.h"
#include "tests/support/thread_tasks.h"

namespace {

// Shared with the server and the managed threads: globals, never the test's
// stack frame, which the collector scans.
std::atomic<int> g_peerHasRequest{0};  // the peer read the request and now stays silent
std::atomic<int> g_released{0};        // the test is done with the silent peer
std::atomic<int> g_requestReturned{0};
std::atomic<int> g_peerSent{0};
CallReport g_call;  // the second call, or the receive

// A request that nothing ends still ends by this deadline; without the
// fix a collection waits for it, so the test fails in these seconds.
constexpr uint32_t kRequestDeadlineMs = 4000;
constexpr auto kCollectionLimit = std::chrono::seconds(1);

void resetFlags() {
  for (std::atomic<int>* flag : {&g_peerHasRequest, &g_released, &g_requestReturned, &g_peerSent}) *flag = 0;
  g_call.reset();
}

class ParkedCallTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    resetFlags();
  }
  void TearDown() override {
    g_released = 1;
    platform::setHttpRequestDeadlineMs(0);
    testRoot(0) = testRoot(1) = nullptr;
    NetTest::TearDown();
  }
  // One collection on this thread; how long it took.
  std::chrono::steady_clock::duration timedCollection() {
    auto start = std::chrono::steady_clock::now();
    collect();
    return std::chrono::steady_clock::now() - start;
  }
};

// ---- A call that waits for a request's lock --------------------------------

HttpConnectionImpl* httpConnection() { return static_cast<HttpConnectionImpl*>(testRoot(0)); }

// The peer reads the request and answers nothing until the test is done
// (10 s at most).
void silentPeer(int fd) {
  LoopbackServer::readRequestHead(fd);
  g_peerHasRequest = 1;
  for (int waited = 0; waited < 10000 && g_released.load() == 0; waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void requestBody(void*) {
  httpConnection()->getResponseCode();
  takePendingClassId();
  g_requestReturned = 1;
}

void readClientCode(void*) {
  g_call.started = 1;
  g_call.result = httpConnection()->client->GetResponseCode();
  g_call.returned = 1;
}

void readClientLength(void*) {
  g_call.started = 1;
  g_call.result = static_cast<int>(httpConnection()->client->GetResponseContentLength());
  g_call.returned = 1;
}

void setRequestProperty(void*) {
  String* name = newStringFromCString("X-Probe");
  String* value = newStringFromCString("1");
  g_call.started = 1;
  httpConnection()->setRequestProperty(name, value);
  g_call.returned = 1;
}

struct SecondCall {
  const char* name;
  void (*body)(void*);
};

// A request waits on a silent peer holding the client; a second thread asks
// the client for something meanwhile; a collection on this, the third,
// thread finishes at once instead of waiting for the request to end.
TEST_P(ParkedCallTest, CallWaitingForARequestLetsACollectionRun) {
  const SecondCall calls[] = {
      {"the client's response code", readClientCode},
      {"the client's content length", readClientLength},
      {"the connection's request property", setRequestProperty},
  };
  platform::setHttpRequestDeadlineMs(kRequestDeadlineMs);
  for (const SecondCall& call : calls) {
    SCOPED_TRACE(call.name);
    resetFlags();
    LoopbackServer server(1, silentPeer);
    m_resolver.map("server.test", server.port());
    testRoot(0) = javax_microedition_io_Connector::open(str("http://server.test/silent"));
    ASSERT_NE(testRoot(0), nullptr);
    startTask(requestBody, nullptr);
    awaitFlag(g_peerHasRequest);
    java_lang_Thread::sleep(100);  // the request waits for the response, holding the client
    startTask(call.body, nullptr);
    awaitFlag(g_call.started);
    java_lang_Thread::sleep(200);  // the second call waits for the client
    EXPECT_EQ(g_call.returned.load(), 0);

    EXPECT_LT(timedCollection(), kCollectionLimit);
    EXPECT_EQ(g_requestReturned.load(), 0);  // the collection did not wait for the request's end

    // The close ends the request; the second call then gets the client.
    httpConnection()->close();
    EXPECT_TRUE(flagSetWithin(g_requestReturned, std::chrono::seconds(10)));
    EXPECT_TRUE(flagSetWithin(g_call.returned, std::chrono::seconds(10)));
    if (call.body != setRequestProperty) {
      EXPECT_LE(g_call.result.load(), 0);  // no response
    }
    g_released = 1;
    server.join();
    testRoot(0) = nullptr;
  }
}

// ---- A receive while another thread collects --------------------------------

// The peer sends one byte a while after the client connected, on its own
// clock: nothing the collecting thread does orders the send after the
// collection, so a write into the receiver's frame after the receive is
// not ordered after the collection's scan of that frame either.
constexpr int kPeerSendsAfterMs = 1500;

void lateByte(int fd) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kPeerSendsAfterMs));
  g_peerSent = 1;
  LoopbackServer::sendAll(fd, "Z");
  // Stays until the byte was read, so the receive does not see the end
  // instead (10 s at most).
  for (int waited = 0; waited < 10000 && g_call.returned.load() == 0; waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_P(ParkedCallTest, ReceiveParkedWhileAnotherThreadCollects) {
  LoopbackServer server(1, lateByte);
  m_resolver.map("peer.test", server.port());
  auto* c = static_cast<SocketConnectionImpl*>(
      javax_microedition_io_Connector::open(str("socket://peer.test:" + std::to_string(server.port()))));
  ASSERT_NE(c, nullptr);
  testRoot(0) = c;
  testRoot(1) = c->openInputStream();
  c = nullptr;
  startTask(readOneByte, &g_call);
  awaitFlag(g_call.started);
  java_lang_Thread::sleep(100);  // the receive waits for the peer, parked
  // Collections scan the receiver's frame while it waits.
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(timedCollection(), kCollectionLimit);
    java_lang_Thread::sleep(20);
  }
  ASSERT_EQ(g_peerSent.load(), 0) << "the collections came too late to overlap the receive";
  EXPECT_TRUE(flagSetWithin(g_call.returned, std::chrono::seconds(10)));
  EXPECT_EQ(g_call.result.load(), 'Z');
  EXPECT_EQ(g_call.exception.load(), 0);
  server.join();
}

NF_MOVING_HEAP_SUITE(ParkedCallTest);

}  // namespace
