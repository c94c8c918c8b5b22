#pragma once
// Network fixtures of the connection tests. Nothing here reaches beyond
// 127.0.0.1:
// - LoopbackServer listens on 127.0.0.1 (a port the system picks), accepts
//   at most a given number of connections, one after another, runs a
//   handler on each and stops by itself after the last one, or when no
//   client comes for kIdleLimitMs.
// - TestResolver replaces the socket service's resolver while it lives: the
//   names it is told about resolve to 127.0.0.1 and a chosen port, every
//   other name is unknown (so no test ever asks a name server).
// What the server threads write lives on the C heap, never in the test's
// stack frame, which the collector scans while they run.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  static constexpr int kIdleLimitMs = 15000;
  using Handler = std::function<void(int fd)>;

  LoopbackServer(int connections, Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return m_state->port; }
  // Waits until the server has stopped.
  void join();
  // Stops waiting for further clients (a running handler finishes), then
  // joins.
  void stop();
  int accepted() const { return m_state->accepted.load(); }

  // Reads until the end of an HTTP request head (an empty line), the peer's
  // end or 64 KB.
  static std::string readRequestHead(int fd);
  static std::string readAll(int fd);
  static void sendAll(int fd, std::string_view bytes);

 private:
  struct State {
    int listener = -1;
    uint16_t port = 0;
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    Handler handler;
  };
  static void run(State* state, int connections);

  std::unique_ptr<State> m_state;
  std::thread m_thread;
};

// An HTTP server: connection i gets responses[i] after its request head,
// then the server closes the connection. requests() holds the heads
// received (valid after join).
class HttpTestServer {
 public:
  explicit HttpTestServer(std::vector<std::string> responses);
  uint16_t port() const { return m_server.port(); }
  void join() { m_server.join(); }
  void stop() { m_server.stop(); }
  int accepted() const { return m_server.accepted(); }
  std::vector<std::string> requests();

 private:
  struct Exchanges {
    std::mutex mutex;
    std::vector<std::string> responses;
    std::vector<std::string> requests;
  };
  std::unique_ptr<Exchanges> m_exchanges;
  LoopbackServer m_server;
};

class TestResolver {
 public:
  TestResolver();
  ~TestResolver();
  // name resolves to 127.0.0.1; the port asked for becomes port (0 keeps it).
  void map(std::string name, uint16_t port = 0);
  // The (name, port) pairs asked for, in order.
  std::vector<std::pair<std::string, uint16_t>> lookups();
};
