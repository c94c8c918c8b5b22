// The HTTP client against a loopback server: the request bytes it sends and
// how it takes responses apart, good and bad.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "device/net/WinInetHttpClient.h"
#include "platform/net_http.h"
#include "tests/device/net/loopback_server.h"
#include "tests/support/log_capture.h"

namespace {

// A complete reply whose declared length matches its 5-byte body; several tests reuse it as their
// server's answer.
constexpr const char* kOk = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello";

// Reads a response header into a zeroed buffer, passing 255 so the last unit stays a terminator.
// Each char16_t is narrowed by truncation, which keeps ASCII intact. "<absent>" marks a failed
// lookup, so it differs from an empty value.
std::string header(WinInetHttpClient& client, std::u16string_view name) {
  char16_t buffer[256] = {};
  if (!client.GetResponseHeader(name, buffer, 255)) return "<absent>";
  std::string out;
  for (char16_t* p = buffer; *p; ++p) out += static_cast<char>(*p);
  return out;
}

std::string message(WinInetHttpClient& client) {
  char16_t buffer[256] = {};
  if (!client.GetResponseMessage(buffer, 255)) return "<none>";
  std::string out;
  for (char16_t* p = buffer; *p; ++p) out += static_cast<char>(*p);
  return out;
}

std::string body(WinInetHttpClient& client) {
  uint32_t n = client.GetResponseContentLength();
  std::string out(n, '\0');
  if (n == 0 || !client.GetResponseContent(reinterpret_cast<uint8_t*>(out.data()), n)) return "<none>";
  return out;
}

// Connection-manager counters are reset on both sides of each test. The request deadline is
// cleared afterwards so that a short one set by a test does not reach the next.
class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override { platform::resetConnMgrCounters(); }
  void TearDown() override {
    platform::resetConnMgrCounters();
    platform::setHttpRequestDeadlineMs(0);
  }

  // A client connected to "server.test", which the resolver sends to the
  // server's port whatever port is asked for.
  void connect(WinInetHttpClient& client, HttpTestServer& server, std::u16string_view url = u"http://server.test/") {
    // The resolver answers this host with the server's port whatever port the request asks for.
    // That lets a URL name 8080 and still reach the loopback server.
    m_resolver.map("server.test", server.port());
    ASSERT_TRUE(client.Connect(url));
  }

  TestResolver m_resolver;
};

// The request line is built from SendByGet's path and query, not from the URL passed to Connect.
// The lookup records port 80 even though the URL names 8080.
TEST_F(HttpClientTest, GetRequestBytesAndResponseParts) {
  HttpTestServer server({kOk});
  WinInetHttpClient client;
  connect(client, server, u"http://server.test:8080/a?b=1");
  EXPECT_EQ(client.SendByGet(u"/a", u"?b=1"), 200);
  server.join();

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "GET /a?b=1 HTTP/1.0\r\nHost: server.test\r\nUser-Agent: CeHttp\r\nPragma: no-cache\r\n\r\n");
  // Port 80, whatever the URL names.
  EXPECT_EQ(m_resolver.lookups(), (std::vector<std::pair<std::string, uint16_t>>{{"server.test", 80}}));
  EXPECT_EQ(client.GetResponseCode(), 200);
  EXPECT_EQ(message(client), "OK");
  EXPECT_EQ(header(client, u"content-type"), "text/plain");
  EXPECT_EQ(header(client, u"CONTENT-LENGTH"), "5");
  EXPECT_EQ(body(client), "hello");

  // The raw headers come back verbatim, status line and closing blank line included.
  char16_t raw[256] = {};
  ASSERT_TRUE(client.GetResponseHeaders(raw, 255));
  EXPECT_EQ(std::u16string(raw), u"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\n");
  // A buffer smaller than the text is refused.
  EXPECT_FALSE(client.GetResponseHeaders(raw, 10));
  // A 4-byte buffer is refused for the 5-byte body rather than filled in part.
  EXPECT_FALSE(client.GetResponseContent(reinterpret_cast<uint8_t*>(raw), 4));
}

struct BodyCase {
  const char* name;
  std::string response;
  int32_t result;  // of SendByGet
  // What GetResponseContentLength reports afterwards; it is 0 whenever the request failed.
  uint32_t length;
  std::string content;
};

class HttpClientBodyTest : public HttpClientTest, public testing::WithParamInterface<BodyCase> {};

// One request per case: the result code, the length and the stored body must match the case's
// expectations.
TEST_P(HttpClientBodyTest, ContentLengthDecidesTheBody) {
  const BodyCase& c = GetParam();
  HttpTestServer server({c.response});
  WinInetHttpClient client;
  connect(client, server);
  EXPECT_EQ(client.SendByGet(u"/", u""), c.result);
  server.join();
  EXPECT_EQ(client.GetResponseCode(), c.result);
  EXPECT_EQ(client.GetResponseContentLength(), c.length);
  EXPECT_EQ(body(client), c.content);
  // A failed request closes the client: nothing is connected any more.
  EXPECT_EQ(client.isConnected(), c.result != -1);
}

// A status line only; each case appends its own fields and body.
const std::string kHead = "HTTP/1.0 200 OK\r\n";

// Read together, the cases show the rules. Without Content-Length the request succeeds but keeps
// no body. Bytes beyond the declared length are kept (3 declared, 6 stored). Blanks around the
// number and bare LF line ends are accepted. An overflowing, negative, non-numeric or empty length
// fails the request, as do headers that never end and a reply cut short.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientBodyTest,
    testing::Values(BodyCase{"NoContentLength", kHead + "\r\nbody", 200, 0, "<none>"},
                    BodyCase{"ZeroLength", kHead + "Content-Length: 0\r\n\r\nbody", 200, 0, "<none>"},
                    BodyCase{"LongerThanDeclared", kHead + "Content-Length: 3\r\n\r\nabcdef", 200, 6, "abcdef"},
                    // The server closes after 3 of the 10 bytes it declared.
                    BodyCase{"ShorterThanDeclared", kHead + "Content-Length: 10\r\n\r\nabc", -1, 0, "<none>"},
                    BodyCase{"BlanksAroundTheNumber", kHead + "Content-Length:  4 \r\n\r\nwxyz", 200, 4, "wxyz"},
                    BodyCase{"BareLineFeeds", "HTTP/1.0 201 Made\nContent-Length: 2\n\nok", 201, 2, "ok"},
                    BodyCase{"Huge", kHead + "Content-Length: 99999999999999999999\r\n\r\nabc", -1, 0, "<none>"},
                    BodyCase{"AboveTheLimit", kHead + "Content-Length: 16777217\r\n\r\nabc", -1, 0, "<none>"},
                    BodyCase{"Negative", kHead + "Content-Length: -5\r\n\r\nabc", -1, 0, "<none>"},
                    BodyCase{"TrailingText", kHead + "Content-Length: 3x\r\n\r\nabc", -1, 0, "<none>"},
                    BodyCase{"Empty", kHead + "Content-Length:\r\n\r\nabc", -1, 0, "<none>"},
                    BodyCase{"HeadersNeverEnd", kHead + "Content-Length: 3\r\n", -1, 0, "<none>"},
                    BodyCase{"ClosedInsideAHeaderLine", kHead + "Content-Len", -1, 0, "<none>"},
                    // Chunked framing answers an HTTP/1.1 request; this one is
                    // HTTP/1.0.
                    BodyCase{"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                             -1, 0, "<none>"},
                    BodyCase{"ChunkedWithALength",
                             "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "5\r\nhello\r\n0\r\n\r\n",
                             -1, 0, "<none>"},
                    BodyCase{"NothingAtAll", "", -1, 0, "<none>"}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// The server sends part of a reply and then resets the connection (a close
// with a zero linger time).
TEST_F(HttpClientTest, ReplyCutByAResetFailsTheRequest) {
  const struct {
    const char* name;
    std::string sent;
  } cases[] = {
      {"body: 10 of 100 bytes", kHead + "Content-Length: 100\r\n\r\n" + std::string(10, 'b')},
      {"inside the headers", kHead + "Content-Len"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sent = c.sent;
    // Reads the request and sends the partial reply. It then turns lingering on with a zero time,
    // so the close that follows resets the connection instead of ending it in order.
    LoopbackServer server(1, [sent](int fd) {
      LoopbackServer::readRequestHead(fd);
      LoopbackServer::sendAll(fd, sent);
      linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    });
    m_resolver.map("server.test", server.port());
    WinInetHttpClient client;
    ASSERT_TRUE(client.Connect(u"http://server.test/"));
    // Neither case keeps anything: no code, no length and no partial body.
    EXPECT_EQ(client.SendByGet(u"/", u""), -1);
    server.join();
    EXPECT_EQ(client.GetResponseCode(), -1);
    EXPECT_EQ(client.GetResponseContentLength(), 0u);
    EXPECT_EQ(body(client), "<none>");
  }
}

// A server that sends its reply a byte at a time, slower than the request's
// deadline allows: the client gives up and hangs up before the reply is
// through, whether the drip is in the headers or in the body.
TEST_F(HttpClientTest, DripFeedingServerMeetsTheRequestDeadline) {
  // 300 ms is far below the drip time. The headers case drips 17 + 21 + 5 = 43 bytes at 30 ms
  // each, about 1.3 s; the body case drips 40 bytes, about 1.2 s.
  platform::setHttpRequestDeadlineMs(300);
  const struct {
    const char* name;
    std::string fast, slow;  // sent at once, then a byte every 30 ms
  } cases[] = {
      {"headers", "", kHead + "Content-Length: 5\r\n\r\nhello"},
      {"body", kHead + "Content-Length: 40\r\n\r\n", std::string(40, 'd')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared and atomic because the server thread counts while the test reads the count after
    // join.
    auto dripped = std::make_shared<std::atomic<size_t>>(0);
    std::string fast = c.fast, slow = c.slow;
    LoopbackServer server(1, [fast, slow, dripped](int fd) {
      LoopbackServer::readRequestHead(fd);
      LoopbackServer::sendAll(fd, fast);
      for (char byte : slow) {
        // MSG_NOSIGNAL turns a send to a hung-up client into an error instead of a SIGPIPE, and
        // the drip stops at the first failed send.
        if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return;
        ++*dripped;
        ::usleep(30 * 1000);
      }
    });
    m_resolver.map("server.test", server.port());
    WinInetHttpClient client;
    ASSERT_TRUE(client.Connect(u"http://server.test/"));
    EXPECT_EQ(client.SendByGet(u"/", u""), -1);
    EXPECT_EQ(client.GetResponseCode(), -1);
    server.join();
    // Fewer bytes dripped than the slow part holds shows that the client hung up before the reply
    // was through.
    EXPECT_LT(dripped->load(), c.slow.size());
  }
}

// Besides failing, the client logs why a chunked reply is refused.
TEST_F(HttpClientTest, ChunkedReplyIsRefusedWithAReason) {
  HttpTestServer server({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"});
  WinInetHttpClient client;
  connect(client, server);
  LogCapture log;
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  server.join();
  EXPECT_TRUE(log.contains("Transfer-Encoding chunked to an HTTP/1.0 request is refused")) << log.text();
}

// The declared length is 4, but since bytes past it are kept, the cap applies to what actually
// arrives. stop, not join, because the client may hang up before the server has sent everything.
TEST_F(HttpClientTest, BodyBeyondTheLimitFailsTheRequest) {
  std::string response = kHead + "Content-Length: 4\r\n\r\n";
  response += std::string(WinInetHttpClient::kMaxResponseContentBytes + 1, 'x');
  HttpTestServer server({response});
  WinInetHttpClient client;
  connect(client, server);
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  server.stop();
  EXPECT_EQ(client.GetResponseContentLength(), 0u);
}

TEST_F(HttpClientTest, HeaderBlockBeyondTheLimitFailsTheRequest) {
  // The filler alone is kMaxResponseHeaderBytes long, so the whole block exceeds the limit.
  std::string response = kHead + "X-Long: " + std::string(platform::kMaxResponseHeaderBytes, 'y') + "\r\n\r\n";
  HttpTestServer server({response});
  WinInetHttpClient client;
  connect(client, server);
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  server.stop();
}

TEST_F(HttpClientTest, StatusLinesAndFields) {
  // Three replies are served in order on one server connection, one per request below.
  HttpTestServer server({"HTTP/1.0 404\r\nX-A: first\r\nx-a: second\r\nNoColonHere\r\nX-Empty:\r\nX-Two:  two\r\n\r\n",
                         "HTTP/1.1 500 Internal  Server Error\r\nX-Colon: a:b\r\n\r\n", "HTTP/1.0\r\n\r\n"});
  WinInetHttpClient client;
  connect(client, server);

  EXPECT_EQ(client.SendByGet(u"/", u""), 404);
  EXPECT_EQ(message(client), "");  // only the version and the code
  EXPECT_EQ(header(client, u"x-a"), "first");  // a repeated field keeps its first value
  // A line without a colon is not taken as a field.
  EXPECT_EQ(header(client, u"NoColonHere"), "<absent>");
  // An empty value is found and reads as "", not as absent.
  EXPECT_EQ(header(client, u"X-Empty"), "");
  EXPECT_EQ(header(client, u"X-Two"), " two");  // one leading blank is removed

  // The same server connection serves the next request, which replaces the
  // response.
  EXPECT_EQ(client.SendByGet(u"/", u""), 500);
  // The reason phrase keeps its inner double blank, and a colon inside a value stays in it.
  EXPECT_EQ(message(client), "Internal  Server Error");
  EXPECT_EQ(header(client, u"X-A"), "<absent>");
  EXPECT_EQ(header(client, u"X-Colon"), "a:b");

  // A status line without a code leaves it at -1.
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  EXPECT_EQ(client.GetResponseCode(), -1);
  server.join();
}

TEST_F(HttpClientTest, AcceptAndExtraHeaders) {
  HttpTestServer server({kOk});
  WinInetHttpClient client;
  connect(client, server);
  client.SetRequestHeader(u"accept", u"text/x");
  client.SetRequestHeader(u"X-Beta", u"2");
  client.SetRequestHeader(u"Zed", u"z");
  client.SetRequestHeader(u"x-alpha", u"1");
  client.SetRequestHeader(u"X-ALPHA", u"ignored");  // a present name keeps its value
  client.SetRequestHeader(u"", u"v");               // empty name or value: nothing
  client.SetRequestHeader(u"X-Empty", u"");
  EXPECT_EQ(client.SendByGet(u"/p", u""), 200);
  server.join();

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "GET /p HTTP/1.0\r\nHost: server.test\r\nUser-Agent: CeHttp\r\nAccept: text/x\r\nPragma: no-cache\r\n"
            "x-alpha:1\r\nX-Beta:2\r\nZed:z\r\n\r\n");
  char16_t value[32] = {};
  // Accept no longer reads back once the request is sent, while the extra fields still do.
  EXPECT_FALSE(client.GetRequestHeader(u"Accept", value, 31));  // used up by the request
  ASSERT_TRUE(client.GetRequestHeader(u"X-ALPHA", value, 31));
  EXPECT_EQ(std::u16string(value), u"1");
  // An empty value was never stored.
  EXPECT_FALSE(client.GetRequestHeader(u"X-Empty", value, 31));
}

TEST_F(HttpClientTest, HeadersThatDoNotFitFailTheRequest) {
  HttpTestServer server({kOk});
  WinInetHttpClient client;
  connect(client, server);
  // A value of kMaxRequestHeaderChars units plus its name exceeds the limit. The request fails
  // before connecting, so the server accepts nothing.
  client.SetRequestHeader(u"X-Long", std::u16string(WinInetHttpClient::kMaxRequestHeaderChars, u'a'));
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  server.stop();
  EXPECT_EQ(server.accepted(), 0);
}

struct InjectionCase {
  const char* name;
  // An empty headerName means the case sets no header.
  std::u16string path, query, headerName, headerValue;
};

class HttpClientInjectionTest : public HttpClientTest, public testing::WithParamInterface<InjectionCase> {};

// Any CR, LF or NUL in the path, query, header name or value fails the request before a byte is
// sent and closes the client.
TEST_P(HttpClientInjectionTest, LineBreaksAndNulsAreRefused) {
  const InjectionCase& c = GetParam();
  HttpTestServer server({kOk});
  WinInetHttpClient client;
  connect(client, server);
  if (!c.headerName.empty()) client.SetRequestHeader(c.headerName, c.headerValue);
  EXPECT_EQ(client.SendByGet(c.path, c.query), -1);
  EXPECT_FALSE(client.isConnected());
  server.stop();
  EXPECT_EQ(server.accepted(), 0);  // nothing went out
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientInjectionTest,
    testing::Values(InjectionCase{"CrLfInPath", u"/a\r\nX-Evil: 1", u"", u"", u""},
                    InjectionCase{"LfInQuery", u"/a", u"?q=1\nX-Evil: 1", u"", u""},
                    InjectionCase{"NulInPath", std::u16string(u"/a\0b", 4), u"", u"", u""},
                    InjectionCase{"CrInHeaderValue", u"/", u"", u"X-A", u"1\rX-Evil: 1"},
                    InjectionCase{"LfInHeaderName", u"/", u"", u"X-A\nX-Evil", u"1"},
                    InjectionCase{"NulInHeaderValue", u"/", u"", u"X-A", std::u16string(u"1\0" u"2", 3)},
                    InjectionCase{"LfInAccept", u"/", u"", u"Accept", u"a/b\nX-Evil: 1"}),
    [](const testing::TestParamInfo<InjectionCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, ConnectionManagerAttempts) {
  WinInetHttpClient client;
  m_resolver.map("server.test");
  // Attempts add up across Connect calls: 1 failure + 1 success gives 2 here, then 2 failures
  // bring it to 4.
  platform::setConnMgrFailures(1);  // the first attempt fails, the second connects
  EXPECT_TRUE(client.Connect(u"http://server.test/"));
  EXPECT_EQ(platform::connMgrAttempts(), 2);
  EXPECT_EQ(platform::connMgrOpenConnections(), 1);
  client.Close();
  EXPECT_EQ(platform::connMgrOpenConnections(), 0);

  platform::setConnMgrFailures(2);  // both fail
  EXPECT_FALSE(client.Connect(u"http://server.test/"));
  EXPECT_EQ(platform::connMgrAttempts(), 4);
  // After a failed Connect, a request fails at once. The resolver was never asked in this test,
  // not even by the Connect that succeeded.
  EXPECT_NE(client.lastError(), 0u);  // survives: the connection manager failed
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  EXPECT_TRUE(m_resolver.lookups().empty());
}

// https in any case, a URL with no scheme and any other scheme are all refused by Connect itself,
// before any lookup or connection-manager connection.
TEST_F(HttpClientTest, HttpsAndBrokenUrlsNeverConnect) {
  WinInetHttpClient client;
  m_resolver.map("server.test");
  for (std::u16string_view url :
       {u"https://server.test/", u"HTTPS://server.test/", u"server.test/x", u"ftp://server.test/"}) {
    EXPECT_FALSE(client.Connect(url));
    EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  }
  EXPECT_TRUE(m_resolver.lookups().empty());
  EXPECT_EQ(platform::connMgrOpenConnections(), 0);
}

TEST_F(HttpClientTest, UnknownHostAndClosedClientFail) {
  WinInetHttpClient client;
  // Connect succeeds for an unknown host because the lookup only happens in SendByGet. The failed
  // request then closes the client, so the second one does no new lookup: one lookup in all.
  ASSERT_TRUE(client.Connect(u"http://nowhere.test/"));
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  EXPECT_EQ(client.GetResponseCode(), -1);
  // Close dropped everything: a later request fails without connecting.
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.SendByGet(u"/", u""), -1);
  EXPECT_EQ(m_resolver.lookups().size(), 1u);
}

TEST_F(HttpClientTest, MessageBoxesGoToTheLogWhenShown) {
  // With showErrors on, the client's message text goes to the log. The server's second reply has
  // no Content-Length, which produces the last logged line.
  HttpTestServer server({kOk, kHead + "\r\n"});
  WinInetHttpClient client;
  client.setShowErrors(true);
  LogCapture log;
  platform::setConnMgrFailures(2);
  EXPECT_FALSE(client.Connect(u"http://server.test/"));
  EXPECT_TRUE(log.contains("WinInetHttpClient::OpenConnMgr: First attempt fail: "));
  EXPECT_TRUE(log.contains("WinInetHttpClient::OpenConnMgr: Last attempt fail: "));
  log.clear();
  connect(client, server);
  EXPECT_EQ(client.SendByGet(u"/p", u"?q"), 200);
  EXPECT_TRUE(log.contains("WinInetHttpClient::SendByGet: finalUrl: server.test/p?q"));
  EXPECT_TRUE(log.contains("WinInetHttpClient::ReadResponseContent: Content-Length: 5"));
  EXPECT_TRUE(log.contains("WinInetHttpClient::ReadResponseContent: m_responseContentBufferSize: 5"));
  EXPECT_EQ(client.SendByGet(u"/p", u""), 200);
  EXPECT_TRUE(log.contains("WinInetHttpClient::ReadResponseContent: Could not find Content-Length property."));
  server.join();
}

// Records every (received, capacity) pair in order.
struct CountingListener : HttpProgressListener {
  void onProgress(int32_t received, int32_t capacity) override { calls.emplace_back(received, capacity); }
  std::vector<std::pair<int32_t, int32_t>> calls;
};

// The body is 8 bytes against a declared 4. The last report counts all 8, with a capacity of at
// least 8, so the buffer grew past the declared length.
TEST_F(HttpClientTest, ListenerHearsEveryPieceOfBody) {
  HttpTestServer server({kHead + "Content-Length: 4\r\n\r\nabcdefgh"});
  WinInetHttpClient client;
  connect(client, server);
  CountingListener listener;
  client.SetListener(&listener);
  EXPECT_EQ(client.SendByGet(u"/", u""), 200);
  server.join();
  ASSERT_FALSE(listener.calls.empty());
  EXPECT_EQ(listener.calls.back().first, 8);
  EXPECT_GE(listener.calls.back().second, 8);
  EXPECT_EQ(body(client), "abcdefgh");
}

// Split keeps empty pieces at the start, in the middle and at the end, and empty input gives one
// empty piece. TrimRight changes the string in place, while TrimLeft returns the count of leading
// characters to skip.
TEST(HttpClientPartsTest, SplitKeepsEmptyPieces) {
  using V = std::vector<std::u16string>;
  EXPECT_EQ(WinInetHttpClient::Split(u"a\nb\n", u"\n"), (V{u"a", u"b", u""}));
  EXPECT_EQ(WinInetHttpClient::Split(u"", u" "), (V{u""}));
  EXPECT_EQ(WinInetHttpClient::Split(u"  x", u" "), (V{u"", u"", u"x"}));
  std::u16string t = u"ab--";
  WinInetHttpClient::TrimRight(t, u'-');
  EXPECT_EQ(t, u"ab");
  EXPECT_EQ(WinInetHttpClient::TrimLeft(u"--ab", u'-'), 2u);
}

}  // namespace
