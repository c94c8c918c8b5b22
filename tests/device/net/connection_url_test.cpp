// Splitting connection URLs, and which connection kind a URL opens.

#include <climits>

#include "device/net/HttpConnectionImpl.h"
#include "device/net/SocketConnectionImpl.h"
#include "device/net/connection_url.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "tests/device/net/net_test_support.h"

namespace {

struct UrlCase {
  const char* url;
  const char* scheme;
  const char* host;
  int32_t port;
  const char* path;
  const char* query;  // null: none
};

using ConnectionUrlTest = NetTest;

// Every case must parse. The table pins down the rules. Port text is read like a C number: leading
// digits only, so "12ab" gives 12, an overlong number gives INT32_MAX, and no digits gives 0. A
// '?' before the first '/' stays in the host. The query begins at the first '?' after the path and
// keeps any later '?'. A '#' stays in the path.
TEST_P(ConnectionUrlTest, SplitsUrls) {
  const UrlCase cases[] = {
      {"socket://host:5000/a/b?x=1", "socket", "host", 5000, "/a/b", "?x=1"},
      {"socket://host:5000", "socket", "host", 5000, "", nullptr},
      {"http://host", "http", "host", 0, "", nullptr},
      {"http://host:/p", "http", "host", 0, "/p", nullptr},          // empty port text
      {"http://host?x=1", "http", "host?x=1", 0, "", nullptr},       // '?' before any '/' is host text
      {"http://host/a:80/b", "http", "host", 0, "/a:80/b", nullptr},  // ':' after the '/' is path
      {"http://host/p?q?r", "http", "host", 0, "/p", "?q?r"},
      {"http://host/?", "http", "host", 0, "/", "?"},
      {"http://h:12ab/x", "http", "h", 12, "/x", nullptr},           // C-style number
      {"http://h:99999999999/x", "http", "h", INT32_MAX, "/x", nullptr},
      {"http://h/#frag", "http", "h", 0, "/#frag", nullptr},         // no reference is separated
      {"http://", "http", "", 0, "", nullptr},
      {"a://b://c", "a", "b", 0, "//c", nullptr},                    // a port text without digits
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    String *scheme, *host, *path, *query, *reference;
    // Starts at -1 so that a case expecting 0 proves the parser wrote the port.
    int32_t port = -1;
    ASSERT_TRUE(ParseConnectionURL(str(c.url), &scheme, &host, &port, &path, &query, &reference));
    EXPECT_EQ(narrow(scheme), c.scheme);
    EXPECT_EQ(narrow(host), c.host);
    EXPECT_EQ(port, c.port);
    // The path comes back as a string even when it is empty, unlike the query, which is null when
    // absent.
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(narrow(path), c.path);
    if (c.query) {
      ASSERT_NE(query, nullptr);
      EXPECT_EQ(narrow(query), c.query);
    } else {
      EXPECT_EQ(query, nullptr);
    }
    // No case here yields a reference, even with '#' in the URL.
    EXPECT_EQ(reference, nullptr);
  }
}

// Covers a null URL, a single slash after the scheme and a URL with no scheme at all. Parsing
// fails, logs a line with a stack trace, and overwrites every out-parameter: strings with null,
// the port with 0.
TEST_P(ConnectionUrlTest, UrlsWithoutSchemeSeparatorAreReported) {
  for (String* url : {static_cast<String*>(nullptr), str("http:/host/x"), str("host:80")}) {
    LogCapture log;
    // Outputs start non-null and the port at 7, so the checks below show that they were reset and
    // not merely left alone.
    String *scheme = str("x"), *host = scheme, *path = scheme, *query = scheme, *reference = scheme;
    int32_t port = 7;
    EXPECT_FALSE(ParseConnectionURL(url, &scheme, &host, &port, &path, &query, &reference));
    EXPECT_TRUE(log.contains("ParseConnectionURL\nstacktrace:"));
    EXPECT_EQ(scheme, nullptr);
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(query, nullptr);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(port, 0);
  }
}

// Which interface ids a connection answers, and with which sub-object.
void expectInterfaces(Object* c, std::initializer_list<int32_t> first, std::initializer_list<int32_t> none) {
  // Every id in first must return the same sub-object. OutputConnection must return a second,
  // different one, and every id in none must return null.
  void* firstSub = c->queryInterface(*first.begin());
  ASSERT_NE(firstSub, nullptr);
  for (int32_t id : first) EXPECT_EQ(c->queryInterface(id), firstSub) << id;
  void* second = c->queryInterface(cid::javax_microedition_io_OutputConnection);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, firstSub);
  for (int32_t id : none) EXPECT_EQ(c->queryInterface(id), nullptr) << id;
  // Header, then the two interface sub-objects.
  EXPECT_EQ(static_cast<char*>(firstSub) - reinterpret_cast<char*>(c), 16);
  EXPECT_EQ(static_cast<char*>(second) - reinterpret_cast<char*>(c), 24);
  // The class id reads as plain Object, not a connection class.
  EXPECT_EQ(c->classId, cid::Object);
}

TEST_P(ConnectionUrlTest, OpenChoosesTheKindByPrefix) {
  LogCapture log;
  Object* http = javax_microedition_io_Connector::open(str("http://server.test/x"));
  ASSERT_NE(http, nullptr);
  EXPECT_NE(dynamic_cast<HttpConnectionImpl*>(http), nullptr);
  expectInterfaces(http,
                   {cid::javax_microedition_io_Connection, cid::javax_microedition_io_ContentConnection,
                    cid::javax_microedition_io_HttpConnection, cid::javax_microedition_io_InputConnection},
                   {cid::javax_microedition_io_SocketConnection, cid::javax_microedition_io_StreamConnection,
                    cid::java_lang_Runnable});

  // The second argument becomes the connection's mode (checked below). An unresolvable host still
  // gives an object here.
  Object* socket = javax_microedition_io_Connector::open(str("socket://nowhere.test:1"), 1);
  ASSERT_NE(socket, nullptr);
  EXPECT_NE(dynamic_cast<SocketConnectionImpl*>(socket), nullptr);
  expectInterfaces(socket,
                   {cid::javax_microedition_io_Connection, cid::javax_microedition_io_InputConnection,
                    cid::javax_microedition_io_SocketConnection, cid::javax_microedition_io_StreamConnection},
                   {cid::javax_microedition_io_HttpConnection, cid::javax_microedition_io_ContentConnection});
  EXPECT_EQ(static_cast<SocketConnectionImpl*>(socket)->mode, 1);

  // Any other scheme, the scheme in capitals, https (it would go out in
  // clear text) and URLs that cannot be split give null, without an
  // exception.
  for (const char* url : {"HTTP://server.test/", "ftp://server.test/", "https://server.test/", "httpS://server.test/",
                          "http:server.test", "socket:server.test"}) {
    // A rejected URL gives null with no pending exception, so the caller sees nothing but the
    // null.
    EXPECT_EQ(javax_microedition_io_Connector::open(str(url)), nullptr) << url;
    EXPECT_EQ(takePending(), 0) << url;
  }
  // A null URL is rejected like an unsplittable one and is also logged by the parser.
  EXPECT_EQ(javax_microedition_io_Connector::open(nullptr), nullptr);
  EXPECT_TRUE(log.contains("ParseConnectionURL"));
  // Opening the http connection resolved nothing; only the socket looked its host up.
  EXPECT_TRUE(m_resolver.lookups().size() == 1u);  // only the socket connected (and found nothing)
}

// Unlike open, the stream helpers raise an IOException when no connection can be opened.
TEST_P(ConnectionUrlTest, StreamHelpersWithoutAConnectionThrow) {
  EXPECT_EQ(javax_microedition_io_Connector::openInputStream(str("ftp://x/")), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(javax_microedition_io_Connector::openDataOutputStream(str("HTTP://x/")), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(javax_microedition_io_Connector::openOutputStream(nullptr), nullptr);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
}

NF_MOVING_HEAP_SUITE(ConnectionUrlTest);

}  // namespace
