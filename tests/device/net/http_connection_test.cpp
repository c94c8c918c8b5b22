// HTTP connections against a loopback server.

#include <condition_variable>
#include <mutex>

#include "core/array.h"
#include "core/object_manager.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_DataInputStream.h"
#include "device/io/java_io_DataOutputStream.h"
#include "device/net/HttpConnectionImpl.h"
#include "device/net/busy_animation.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "tests/device/net/net_test_support.h"

using namespace std::string_literals;

namespace {

// Connections made in a helper frame leave no reference on the test's stack
// once the stack below is scrubbed.
__attribute__((noinline)) void openGarbage(const char* url, int n) {
  // Each connection is opened and dropped at once. With n = 3 in the collector test, these three
  // plus the kept one give the four attempts counted there.
  for (int i = 0; i < n; ++i) javax_microedition_io_Connector::open(newStringFromCString(url));
}

// Adds to NetTest an open that routes a test host to a given server, and a reader for a whole
// body.
class HttpConnectionTest : public NetTest {
 protected:
  // A connection through Connector to "server.test", which the resolver
  // sends to the server's port.
  HttpConnectionImpl* open(HttpTestServer& server, const std::string& url = "http://server.test:8080/path?x=1") {
    // The mapped port replaces whatever port the lookup carries, so the URL's 8080 never decides
    // where the client connects.
    m_resolver.map("server.test", server.port());
    // dynamic_cast yields null if Connector returns null or another connection type, which is why
    // callers assert non-null.
    return dynamic_cast<HttpConnectionImpl*>(javax_microedition_io_Connector::open(str(url)));
  }
  // The whole body through the stream's read (slot 8).
  static std::string drain(java_io_InputStream* in) {
    std::string out;
    // read() gives -1 at the end and 0..255 otherwise, so only the end of the stream stops the
    // loop.
    for (int32_t c; (c = in->read()) >= 0;) out += static_cast<char>(c);
    return out;
  }
};

// The server holds a single response, so a second request would find nothing. The accessors and
// both streams must share the stored outcome of the first.
TEST_P(HttpConnectionTest, OneRequestServesEveryResponseOperation) {
  HttpTestServer server(
      {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX-Num: 42\r\nContent-Length: 11\r\n\r\nhello world"});
  HttpConnectionImpl* c = open(server);
  ASSERT_NE(c, nullptr);
  javax_microedition_io_HttpConnection* h = c;

  EXPECT_EQ(h->getResponseCode(), 200);
  EXPECT_EQ(narrow(h->getResponseMessage()), "OK");
  EXPECT_EQ(narrow(h->getType()), "text/plain");
  // The lookup ignores case: "x-NUM" finds the server's "X-Num".
  EXPECT_EQ(narrow(h->getHeaderField(str("x-NUM"))), "42");
  EXPECT_EQ(h->getLength(), 11);
  java_io_InputStream* in = h->openInputStream();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->classId, cid::java_io_ByteArrayInputStream);
  EXPECT_EQ(drain(in), "hello world");
  java_io_DataInputStream* data = h->openDataInputStream();
  ASSERT_NE(data, nullptr);
  // drain() emptied the first stream, yet the data stream starts again at the body's first byte.
  // Read big-endian, 'h','e','l','l' make the int.
  EXPECT_EQ(data->readInt(), ('h' << 24) | ('e' << 16) | ('l' << 8) | 'l');

  // A missing header gives null and leaves an IOException pending. takePending checks and clears
  // it.
  EXPECT_EQ(h->getHeaderField(str("missing")), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  server.join();
  // Everything came from the one request, sent to port 80 with the URL's
  // path and query.
  ASSERT_EQ(server.requests().size(), 1u);
  // 28 characters cover "GET " (4), "/path?x=1" (9), " HTTP/1.0" (9), CRLF (2) and "Host" (4): the
  // request line, then Host as the first header.
  EXPECT_EQ(server.requests()[0].substr(0, 28), "GET /path?x=1 HTTP/1.0\r\nHost");
  // lookups() keeps the port the client asked for, before the mapping replaced it.
  EXPECT_EQ(m_resolver.lookups()[0].second, 80);
}

// With no responses, the server accepts zero connections and closes its listener at once. An
// accepted() of 0 shows that none of these accessors connected.
TEST_P(HttpConnectionTest, PartsOfTheUrlAndFixedAnswers) {
  HttpTestServer server({});
  HttpConnectionImpl* c = open(server);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(narrow(c->getURL()), "http://server.test:8080/path?x=1");
  EXPECT_EQ(narrow(c->getProtocol()), "http");
  EXPECT_EQ(narrow(c->getHost()), "server.test");
  EXPECT_EQ(narrow(c->getFile()), "/path");
  // The query keeps its leading '?', and the file excludes it.
  EXPECT_EQ(narrow(c->getQuery()), "?x=1");
  EXPECT_EQ(c->getPort(), 8080);
  EXPECT_EQ(narrow(c->getRequestMethod()), "GET");
  EXPECT_EQ(c->getRef(), nullptr);
  EXPECT_EQ(c->getEncoding(), nullptr);
  EXPECT_EQ(c->getRequestProperty(str("Accept")), nullptr);
  EXPECT_EQ(c->getHeaderField(0), nullptr);
  EXPECT_EQ(c->getHeaderFieldKey(0), nullptr);
  EXPECT_EQ(c->getExpiration(), 0);
  EXPECT_EQ(c->getDate(), 0);
  EXPECT_EQ(c->getLastModified(), 0);
  // Without a response, both lookups give 0, not the default 5 passed in.
  EXPECT_EQ(c->getHeaderFieldInt(str("X"), 5), 0);
  EXPECT_EQ(c->getHeaderFieldDate(str("X"), 5), 0);
  // No output stream: a data output stream over null.
  EXPECT_EQ(c->openOutputStream(), nullptr);
  java_io_DataOutputStream* out = c->openDataOutputStream();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->out, nullptr);
  // None of these sent anything.
  server.stop();
  EXPECT_EQ(server.accepted(), 0);
}

// One status scenario. code and length are what getResponseCode and getLength must report
// afterwards. A code of -1 marks responses the client rejects as a whole.
struct StatusCase {
  const char* name;
  std::string response;
  int32_t code;
  int64_t length;
  bool stream;  // openInputStream succeeds
};

class HttpStatusTest : public NetTest {};

// Each case gets a fresh one-response server. openInputStream succeeds only for a 200 with a
// positive Content-Length and a complete body.
TEST_P(HttpStatusTest, OpenInputStreamNeedsA200WithABody) {
  const StatusCase cases[] = {
      {"200 with body", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, 2, true},
      {"200 without Content-Length", "HTTP/1.0 200 OK\r\n\r\nbody", 200, 0, false},
      {"200 with length 0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 200, 0, false},
      {"404", "HTTP/1.0 404 Not Found\r\nContent-Length: 2\r\n\r\nno", 404, 2, false},
      {"bad length", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nno", -1, 0, false},
      // The body ends (the server closes) after 10 of its 100 bytes.
      {"cut body", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", -1, 0, false},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", -1, 0, false},
  };
  for (const StatusCase& k : cases) {
    SCOPED_TRACE(k.name);
    HttpTestServer server({k.response});
    m_resolver.map("server.test", server.port());
    // No port in the URL; the resolver mapping alone routes the client to this case's server.
    auto* c = static_cast<HttpConnectionImpl*>(javax_microedition_io_Connector::open(str("http://server.test/")));
    ASSERT_NE(c, nullptr);
    java_io_InputStream* in = c->openInputStream();
    EXPECT_EQ(in != nullptr, k.stream);
    // A refused stream leaves an IOException pending. A granted one leaves nothing, so 0 is
    // expected.
    EXPECT_EQ(takePending(), k.stream ? 0 : cid::java_io_IOException);
    // These read the outcome stored by openInputStream. The server takes only one connection, so a
    // second request could not succeed.
    EXPECT_EQ(c->getResponseCode(), k.code);
    EXPECT_EQ(c->getLength(), k.length);
    // Joining before the next iteration lets each server finish its single exchange before it is
    // destroyed.
    server.join();
  }
}

TEST_P(HttpConnectionTest, OnlyGetIsSent) {
  HttpTestServer server({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"});
  HttpConnectionImpl* c = open(server);
  // A method other than GET fails every response call without connecting. Message and type also
  // leave an IOException, while length just gives 0.
  c->setRequestMethod(str("POST"));
  EXPECT_EQ(c->getResponseCode(), -1);
  EXPECT_EQ(c->openInputStream(), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(c->getResponseMessage(), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(c->getType(), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(c->getLength(), 0);
  // A null method fails the same way, still with no connection.
  c->setRequestMethod(nullptr);
  EXPECT_EQ(c->getResponseCode(), -1);
  EXPECT_EQ(server.accepted(), 0);
  // "get" in any case is GET.
  c->setRequestMethod(str("get"));
  // Case is ignored in the method name, and this request reaches the server.
  EXPECT_EQ(c->getResponseCode(), 200);
  server.join();
}

TEST_P(HttpConnectionTest, SettingAPropertyRearmsTheRequest) {
  // Three responses let the server accept three connections, one per armed request.
  HttpTestServer server({"HTTP/1.0 200 First\r\n\r\n", "HTTP/1.0 201 Second\r\n\r\n", "HTTP/1.0 202 Third\r\n\r\n"});
  HttpConnectionImpl* c = open(server, "http://server.test/p");
  EXPECT_EQ(c->getResponseCode(), 200);
  EXPECT_EQ(c->getResponseCode(), 200);  // stored: nothing sent again
  c->setRequestProperty(str("X-Token"), str("abc"));
  EXPECT_EQ(narrow(c->getResponseMessage()), "Second");
  c->setRequestProperty(str(""), str("ignored"));  // changes nothing but re-arms
  c->setRequestProperty(nullptr, str("ignored"));
  // The two ignored properties re-arm but add nothing, so the third request carries only X-Token.
  EXPECT_EQ(c->getResponseCode(), 202);
  server.join();
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].find("X-Token"), std::string::npos);
  // Properties are written as "Name:value" with no space, and they persist into later requests.
  EXPECT_NE(requests[1].find("\r\nX-Token:abc\r\n"), std::string::npos);
  EXPECT_NE(requests[2].find("\r\nX-Token:abc\r\n"), std::string::npos);
  EXPECT_EQ(requests[2].find("ignored"), std::string::npos);
}

TEST_P(HttpConnectionTest, InjectedLineBreaksFailTheRequest) {
  HttpTestServer server({"HTTP/1.0 200 OK\r\n\r\n"});
  HttpConnectionImpl* c = open(server, "http://server.test/p");
  // A CR or LF in a value makes the request fail before any connection is made.
  c->setRequestProperty(str("X-A"), str("1\r\nX-Evil: 2"));
  EXPECT_EQ(c->getResponseCode(), -1);
  server.stop();
  EXPECT_EQ(server.accepted(), 0);
}

// The second response is never used. stop() ends the server's wait for that connection instead of
// idling up to kIdleLimitMs.
TEST_P(HttpConnectionTest, CloseEmptiesTheResponse) {
  HttpTestServer server({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.0 200 OK\r\n\r\n"});
  HttpConnectionImpl* c = open(server);
  EXPECT_EQ(c->getResponseCode(), 200);
  // close() is called through the OutputConnection interface. It discards the stored response, so
  // the code falls back to -1.
  static_cast<javax_microedition_io_OutputConnection*>(c)->close();
  EXPECT_EQ(c->getResponseCode(), -1);
  // Armed again, the request fails: the client does not connect again.
  c->setRequestMethod(str("GET"));
  EXPECT_EQ(c->getResponseCode(), -1);
  server.stop();
  EXPECT_EQ(server.accepted(), 1);
}

TEST_P(HttpConnectionTest, ConnectorStreamHelpers) {
  // The s suffix keeps the body's zero bytes, which a C string would cut at the first NUL.
  HttpTestServer server({"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n\x00\x00\x01\x02"s, "HTTP/1.0 500 No\r\n\r\n"});
  m_resolver.map("server.test", server.port());
  java_io_DataInputStream* in = javax_microedition_io_Connector::openInputStream(str("http://server.test/n"));
  ASSERT_NE(in, nullptr);
  // The body bytes 00 00 01 02 read big-endian give 0x0102 (258).
  EXPECT_EQ(in->readInt(), 0x0102);
  // The second connection gets the 500 response, so the data stream is refused with an
  // IOException.
  EXPECT_EQ(javax_microedition_io_Connector::openDataInputStream(str("http://server.test/n")), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  // No third response is needed: an output stream is handed back without a request, wrapping null.
  java_io_DataOutputStream* out = javax_microedition_io_Connector::openOutputStream(str("http://server.test/n"));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->out, nullptr);
  server.join();
}

// The server has no responses, so nothing here reaches it. Only the connection manager's counters
// and the collector are observed.
TEST_P(HttpConnectionTest, CollectorTracesTheFieldsAndTheFinaliserReleasesTheClient) {
  HttpTestServer server({});
  m_resolver.map("server.test", server.port());
  auto* keep = static_cast<HttpConnectionImpl*>(javax_microedition_io_Connector::open(str("http://server.test/a?b")));
  Object* plain = newInstance<Object>();  // an object of the same class id
  openGarbage("http://server.test/gone", 3);
  // Clears stale stack slots so the three dropped connections lose every reference before the
  // collection.
  scrubStack();
  collect();
  ASSERT_TRUE(isLive(keep));
  EXPECT_TRUE(isLive(plain));
  // Traced by the connection type's own list, not by Object's (which has none).
  ASSERT_NE(referenceMapOf(keep), nullptr);
  // The kept connection has a reference map whose size matches the class's declared field count.
  // That is how its string fields survive a moving collection.
  EXPECT_EQ(referenceMapOf(keep)->count, HttpConnectionImpl::kReferenceFields);
  EXPECT_EQ(referenceMapOf(plain), nullptr);
  EXPECT_EQ(narrow(keep->getHost()), "server.test");
  EXPECT_EQ(narrow(keep->getFile()), "/a");
  EXPECT_EQ(narrow(keep->getQuery()), "?b");
  EXPECT_EQ(narrow(keep->getRequestMethod()), "GET");
  EXPECT_EQ(narrow(keep->getURL()), "http://server.test/a?b");
  // The three others were finalised (on the moving heap some already while
  // the next was made): their clients closed and deleted.
  EXPECT_EQ(platform::connMgrAttempts(), 4);
  EXPECT_EQ(platform::connMgrOpenConnections(), 1);
  server.stop();
}

// Filled by the animation thread's draw callback. draws counts calls, and x, y hold the position
// of the latest one.
struct DrawLog {
  std::mutex mutex;
  std::condition_variable drawn;
  int draws = 0;
  int32_t x = 0, y = 0;
};
// The draw callback is a lambda without captures, so it reaches the log only through this global.
DrawLog* g_drawLog = nullptr;

TEST_P(HttpConnectionTest, RequestShowsTheBusyAnimation) {
  // On the C heap: the animation thread writes it while the collector scans
  // this frame.
  auto owned = std::make_unique<DrawLog>();
  DrawLog& log = *owned;
  g_drawLog = &log;
  setBusyAnimationSurface({nullptr,
                           [](void*, const char*, int32_t, uint32_t, int32_t x, int32_t y) {
                             std::lock_guard<std::mutex> guard(g_drawLog->mutex);
                             ++g_drawLog->draws;
                             g_drawLog->x = x;
                             g_drawLog->y = y;
                             g_drawLog->drawn.notify_all();
                           },
                           nullptr});
  // The server answers only once the animation has drawn.
  LoopbackServer server(1, [&](int fd) {
    LoopbackServer::readRequestHead(fd);
    {
      std::unique_lock<std::mutex> lock(log.mutex);
      log.drawn.wait(lock, [&] { return log.draws > 0; });
    }
    LoopbackServer::sendAll(fd, "HTTP/1.0 204 Done\r\n\r\n");
  });
  m_resolver.map("server.test", server.port());
  auto* c = static_cast<HttpConnectionImpl*>(javax_microedition_io_Connector::open(str("http://server.test/")));
  EXPECT_EQ(c->getResponseCode(), 204);
  server.join();
  // The surface is reset before the log is read, so the checks see the final count and position.
  resetBusyAnimationSurface();
  int drawsAfterStop = log.draws;
  EXPECT_GE(drawsAfterStop, 1);
  EXPECT_EQ(log.x, 75);
  EXPECT_EQ(log.y, 240);
  // Cleared before the DrawLog that owned points to is destroyed at scope end.
  g_drawLog = nullptr;
}

// Instantiates the parameterised suites; without this, their TEST_P cases would not run.
NF_MOVING_HEAP_SUITE(HttpConnectionTest);
NF_MOVING_HEAP_SUITE(HttpStatusTest);

}  // namespace
