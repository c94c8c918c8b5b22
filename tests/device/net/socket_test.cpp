// The socket client and socket connections against loopback servers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>

#include "core/array.h"
#include "device/io/java_io_DataInputStream.h"
#include "device/io/java_io_DataOutputStream.h"
#include "device/net/SocketConnectionImpl.h"
#include "device/net/WinSocketClient.h"
#include "device/net/javax_microedition_io_Connector.h"
#include "device/net/net_text.h"
#include "tests/device/net/net_test_support.h"

namespace {

// A loopback port where nothing listens (bound, then given back).
uint16_t closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Connects to a loopback port and lets go at once.
void connectOnce(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::close(fd);
}

// ---- The client ---------------------------------------------------------------

class SocketClientTest : public testing::Test {
 protected:
  void connect(WinSocketClient& client, uint16_t port) {
    m_resolver.map("peer.test", port);
    ASSERT_TRUE(client.Create(2));
    ASSERT_TRUE(client.Connect("peer.test", 1));
  }
  TestResolver m_resolver;
};

TEST_F(SocketClientTest, RecvLineCases) {
  LoopbackServer server(1, [](int fd) { LoopbackServer::sendAll(fd, "ab\r\n\nabcd\n"); });
  WinSocketClient client;
  connect(client, server.port());
  char line[16];
  std::memset(line, 'z', sizeof line);
  EXPECT_EQ(client.RecvLine(line, sizeof line, false), 2);
  EXPECT_STREQ(line, "ab");
  std::memset(line, 'z', sizeof line);
  EXPECT_EQ(client.RecvLine(line, sizeof line, false), 1);  // a bare line end stores nothing
  EXPECT_EQ(line[0], 'z');
  // max 2 over "abcd": two bytes kept, then the 0 after them.
  EXPECT_EQ(client.RecvLine(line, 2, false), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(client.RecvLine(line, sizeof line, false), 2);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(client.RecvLine(line, sizeof line, false), 0);  // the peer closed
  EXPECT_EQ(client.RecvLine(nullptr, 4, false), -1);
  EXPECT_EQ(client.RecvLine(line, 0, false), -1);
  server.join();
}

TEST_F(SocketClientTest, RecvLineEchoesEveryByte) {
  std::string echoed;
  LoopbackServer server(1, [&](int fd) {
    LoopbackServer::sendAll(fd, "hi\r\n");
    ::shutdown(fd, SHUT_WR);
    echoed = LoopbackServer::readAll(fd);
  });
  WinSocketClient client;
  connect(client, server.port());
  char line[8];
  EXPECT_EQ(client.RecvLine(line, sizeof line, true), 2);
  client.Close();
  server.join();
  EXPECT_EQ(echoed, "hi\r\n");
}

// A receive waits until the peer sends or closes, however long it stays
// quiet: neither a connected nor an accepted socket has a receive or send
// time limit.
TEST_F(SocketClientTest, SocketsWaitForTheirPeerWithoutATimeLimit) {
  WinSocketClient listener;
  ASSERT_TRUE(listener.Create(2));
  ASSERT_TRUE(listener.Bind(0));
  ASSERT_TRUE(listener.Listen(1));
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ASSERT_EQ(::getsockname(listener.socket(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
  WinSocketClient client;
  connect(client, ntohs(bound.sin_port));
  WinSocketClient accepted;
  ASSERT_TRUE(listener.Accept(&accepted));
  for (WinSocketClient* c : {&client, &accepted}) {
    for (int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
      timeval limit{-1, -1};
      socklen_t size = sizeof limit;
      ASSERT_EQ(::getsockopt(c->socket(), SOL_SOCKET, option, &limit, &size), 0);
      EXPECT_EQ(limit.tv_sec, 0);
      EXPECT_EQ(limit.tv_usec, 0);
    }
  }
}

TEST_F(SocketClientTest, ConnectFailuresAreShown) {
  LogCapture log;
  WinSocketClient client;
  ASSERT_TRUE(client.Create(2));
  EXPECT_FALSE(client.Connect("nowhere.test", 80));
  EXPECT_TRUE(log.contains("WinSocketClient::Connect-> Invalid address: "));
  EXPECT_FALSE(client.Connect(nullptr, 80));
  EXPECT_FALSE(client.Connect("127.0.0.1", 70000));
  log.clear();
  uint16_t port = closedPort();
  EXPECT_FALSE(client.Connect("127.0.0.1", port));  // numeric: the resolver does not know it
  EXPECT_TRUE(log.contains("WinSocketClient::Connect: Unable to connect: 6F / 111")) << log.text();
  EXPECT_EQ(std::u16string(client.errorText()), u"Unable to connect: 6F / 111");
}

TEST_F(SocketClientTest, ServiceStartsWithTheFirstClientAndEndsWithTheLast) {
  int32_t before = platform::netStartupCount();
  ASSERT_EQ(WinSocketClient::instanceCount(), 0);
  auto* a = new WinSocketClient;
  EXPECT_EQ(platform::netStartupCount(), before + 1);
  auto* b = new WinSocketClient;
  EXPECT_EQ(platform::netStartupCount(), before + 1);
  delete a;
  EXPECT_EQ(platform::netStartupCount(), before + 1);  // b still lives
  delete b;
  EXPECT_EQ(platform::netStartupCount(), before);
  EXPECT_EQ(WinSocketClient::instanceCount(), 0);
}

TEST_F(SocketClientTest, CloseInvalidatesTheSocket) {
  WinSocketClient client;
  char byte = 0;
  EXPECT_EQ(client.Send(&byte, 1, 0), -1);  // no socket yet
  ASSERT_TRUE(client.Create(2));
  EXPECT_NE(client.socket(), platform::kInvalidSocket);
  EXPECT_TRUE(client.Close());
  EXPECT_EQ(client.socket(), platform::kInvalidSocket);
  EXPECT_FALSE(client.Close());
  EXPECT_EQ(client.Recv(&byte, 1, 0), -1);
  EXPECT_FALSE(client.Accept(nullptr));
}

// Close on another thread ends an accept on a listener and a receive from a
// quiet peer at once: both fail (EINTR), and the client's socket is gone.
TEST_F(SocketClientTest, CloseOnAnotherThreadEndsTheCallInFlight) {
  for (bool accepting : {true, false}) {
    SCOPED_TRACE(accepting ? "accept" : "receive");
    // Keeps its end open, silent, until the client's end closes (10 s at most).
    LoopbackServer server(1, [](int fd) { LoopbackServer::readAll(fd); });
    WinSocketClient client;
    WinSocketClient accepted;
    sockaddr_in bound{};
    if (accepting) {
      ASSERT_TRUE(client.Create(2));
      ASSERT_TRUE(client.Bind(0));
      ASSERT_TRUE(client.Listen(1));
      socklen_t length = sizeof bound;
      ASSERT_EQ(::getsockname(client.socket(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    } else {
      connect(client, server.port());
    }
    auto call = std::async(std::launch::async, [&] {
      char byte = 0;
      int32_t result = accepting ? (client.Accept(&accepted) ? 1 : -1) : client.Recv(&byte, 1, 0);
      return std::make_pair(result, platform::lastNetError());
    });
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);  // it waits
    EXPECT_TRUE(client.Close());
    bool ended = call.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    EXPECT_TRUE(ended);
    // An accept that the close did not end gets a client; a receive ends
    // when the server gives up (10 s).
    if (!ended && accepting) connectOnce(ntohs(bound.sin_port));
    auto [result, error] = call.get();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_EQ(client.socket(), platform::kInvalidSocket);
    EXPECT_EQ(accepted.socket(), platform::kInvalidSocket);
    if (!accepting) server.join();  // it saw the client's end
    server.stop();
  }
}

// ---- Connections ------------------------------------------------------------

class SocketConnectionTest : public NetTest {
 protected:
  SocketConnectionImpl* open(uint16_t port, const std::string& host = "peer.test") {
    m_resolver.map("peer.test", port);
    auto* c = static_cast<SocketConnectionImpl*>(
        javax_microedition_io_Connector::open(str("socket://" + host + ":" + std::to_string(port))));
    EXPECT_NE(c, nullptr);
    return c;
  }
  static ByteArray* bytes(std::string_view text) {
    ByteArray* a = newByteArray(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) a->elements()[i] = static_cast<int8_t>(text[i]);
    return a;
  }
};

TEST_P(SocketConnectionTest, EchoThroughTheStreams) {
  LoopbackServer server(1, [](int fd) {
    char chunk[256];
    ssize_t n;
    while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) LoopbackServer::sendAll(fd, std::string_view(chunk, n));
  });
  SocketConnectionImpl* c = open(server.port());
  java_io_DataOutputStream* out = c->openDataOutputStream();
  java_io_DataInputStream* in = c->openDataInputStream();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  out->writeInt(0x11223344);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(in->readInt(), 0x11223344);
  out->writeUTF(str("echo"));
  EXPECT_EQ(narrow(in->readUTF()), "echo");
  EXPECT_EQ(takePending(), 0);
  c->close();
  server.join();
}

TEST_P(SocketConnectionTest, WritesSendEveryByteTheyAreGiven) {
  // On the C heap: the server thread writes it while the collector scans
  // this frame.
  auto received = std::make_shared<std::string>();
  LoopbackServer server(1, [received](int fd) { *received = LoopbackServer::readAll(fd); });
  SocketConnectionImpl* c = open(server.port());
  java_io_OutputStream* out = c->openOutputStream();
  ASSERT_NE(out, nullptr);
  out->writeBytesRange(bytes("0123456789"), 2, 3);  // with an offset
  out->write('A');                                  // a single byte
  out->writeBytes(bytes("xyz"));
  out->writeBytesRange(bytes("abc"), 2, 2);  // outside the array: reported, nothing sent
  EXPECT_EQ(takePending(), 0);
  // A large write goes out whole.
  std::string big(300000, 'q');
  out->writeBytes(bytes(big));
  EXPECT_EQ(takePending(), 0);
  c->close();
  server.join();
  EXPECT_EQ(*received, "234Axyz" + big);
}

TEST_P(SocketConnectionTest, ReadsAfterThePeerCloses) {
  LoopbackServer server(1, [](int fd) { LoopbackServer::sendAll(fd, "ab"); });
  SocketConnectionImpl* c = open(server.port());
  java_io_InputStream* in = c->openInputStream();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->read(), 'a');
  server.join();  // the server has closed its end
  EXPECT_EQ(in->available(), 1);
  EXPECT_EQ(in->read(), 'b');
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), 0);
}

TEST_P(SocketConnectionTest, ClosedConnectionStreamsThrow) {
  LoopbackServer server(1, [](int fd) { LoopbackServer::readAll(fd); });
  SocketConnectionImpl* c = open(server.port());
  java_io_InputStream* in = c->openInputStream();
  java_io_OutputStream* out = c->openOutputStream();
  c->close();
  EXPECT_EQ(in->read(), 0);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  out->write(1);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  out->writeBytes(bytes("x"));
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  server.join();
}

TEST_P(SocketConnectionTest, UnresolvableHostStillGivesAConnection) {
  LogCapture log;
  auto* c = static_cast<SocketConnectionImpl*>(javax_microedition_io_Connector::open(str("socket://nowhere.test:7")));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(log.contains("WinSocketClient::Connect-> Invalid address"));
  EXPECT_EQ(c->getPort(), 7);
  EXPECT_EQ(c->openInputStream()->read(), 0);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  c->openOutputStream()->write(1);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  // A host that has no one-byte form is never looked up.
  log.clear();
  auto* wide = static_cast<SocketConnectionImpl*>(
      javax_microedition_io_Connector::open(nettext::newString(u"socket://peer\u012Etest:7")));
  ASSERT_NE(wide, nullptr);
  EXPECT_TRUE(log.contains("Invalid address"));
  EXPECT_EQ(m_resolver.lookups().size(), 1u);
}

TEST_P(SocketConnectionTest, NumericHostAndFixedAnswers) {
  LoopbackServer server(1, [](int fd) { LoopbackServer::sendAll(fd, "n"); });
  SocketConnectionImpl* c = open(server.port(), "127.0.0.1");  // the resolver does not know it
  EXPECT_EQ(c->openInputStream()->read(), 'n');
  EXPECT_EQ(c->getPort(), server.port());
  EXPECT_EQ(c->getLocalAddress(), nullptr);
  EXPECT_EQ(c->getAddress(), nullptr);
  EXPECT_EQ(c->getLocalPort(), 0);
  c->setSocketOption(1, 5);
  EXPECT_EQ(c->getSocketOption(1), 0);
  server.join();
  auto* noPort =
      static_cast<SocketConnectionImpl*>(javax_microedition_io_Connector::open(str("socket://nowhere.test")));
  EXPECT_EQ(noPort->getPort(), 0);
}

// The stream lives only in holder's element 0; the helpers touch it in
// frames of their own, so the test's frame never holds it and the stack
// below is scrubbed before each collection.
__attribute__((noinline)) void openStreamInto(ObjectArray* holder, String* url) {
  auto* c = static_cast<SocketConnectionImpl*>(javax_microedition_io_Connector::open(url));
  holder->elements()[0] = c ? c->openInputStream() : nullptr;
}
__attribute__((noinline)) int32_t readHeld(ObjectArray* holder) {
  return static_cast<java_io_InputStream*>(holder->elements()[0])->read();
}

TEST_P(SocketConnectionTest, StreamsKeepTheirConnectionAlive) {
  LoopbackServer server(1, [](int fd) { LoopbackServer::sendAll(fd, "kept"); });
  m_resolver.map("peer.test", server.port());
  ObjectArray* holder = newObjectArray(nullptr, 1);
  openStreamInto(holder, str("socket://peer.test:1/"));
  ASSERT_NE(holder->elements()[0], nullptr);
  EXPECT_EQ(WinSocketClient::instanceCount(), 1);
  scrubStack();
  collect();
  EXPECT_EQ(WinSocketClient::instanceCount(), 1);  // the stream holds the connection
  EXPECT_EQ(readHeld(holder), 'k');
  server.join();
  holder->elements()[0] = nullptr;
  scrubStack();
  collect();
  EXPECT_EQ(WinSocketClient::instanceCount(), 0);  // finalised: client deleted
}

NF_MOVING_HEAP_SUITE(SocketConnectionTest);

}  // namespace
