#include "tests/device/net/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>

#include "platform/net_socket.h"

// Binding to port 0 lets the system choose a port, which getsockname reads back. On any failure
// the listener becomes -1, no thread starts and port() stays 0.
LoopbackServer::LoopbackServer(int connections, Handler handler) : m_state(std::make_unique<State>()) {
  m_state->handler = std::move(handler);
  int& listener = m_state->listener;
  m_state->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  // The backlog of 4 covers the few connections a test queues while an earlier handler runs.
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (listener >= 0) ::close(listener);
    listener = -1;
    return;
  }
  m_state->port = ntohs(a.sin_port);
  // The thread gets a raw State pointer. The destructor body joins it before m_state is freed.
  m_thread = std::thread(run, m_state.get(), connections);
}

LoopbackServer::~LoopbackServer() { join(); }

void LoopbackServer::join() {
  if (m_thread.joinable()) m_thread.join();
}

// The flag is polled only between accepts, so a handler already running finishes before join
// returns.
void LoopbackServer::stop() {
  m_state->stop.store(true);
  join();
}

void LoopbackServer::run(State* state, int connections) {
  for (int i = 0; i < connections; ++i) {
    // Short polls, so that stop() is seen soon.
    int ready = 0;
    // With 50 ms slices, the 15000 ms limit means at most 300 polls before giving up on a client.
    for (int waited = 0; waited < kIdleLimitMs && !state->stop.load() && ready == 0; waited += 50) {
      pollfd p{state->listener, POLLIN, 0};
      ready = ::poll(&p, 1, 50);
    }
    // Both a timeout or stop (0) and a poll error (negative) end the server early, leaving the
    // remaining connections unaccepted.
    if (ready <= 0) break;
    int fd = ::accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    // Ten-second send and receive timeouts keep a handler from blocking forever on a peer that
    // stops.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // The count rises before the handler runs, so accepted() already includes a connection still
    // being handled.
    ++state->accepted;
    state->handler(fd);
    ::close(fd);
  }
  ::close(state->listener);
  state->listener = -1;
}

std::string LoopbackServer::readRequestHead(int fd) {
  std::string head;
  char c;
  // Reading a byte at a time consumes nothing past the blank line. A close, timeout or error stops
  // the read early with whatever arrived.
  while (head.size() < 64 * 1024 && ::recv(fd, &c, 1, 0) == 1) {
    head += c;
    if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
  }
  return head;
}

std::string LoopbackServer::readAll(int fd) {
  std::string all;
  char chunk[4096];
  ssize_t n;
  while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) all.append(chunk, static_cast<size_t>(n));
  return all;
}

void LoopbackServer::sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Partial sends
    // loop, and any failure silently abandons the rest.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// m_exchanges is declared before m_server, so it exists when the initializer reads
// responses.size() and outlives the server thread's final use of it.
HttpTestServer::HttpTestServer(std::vector<std::string> responses)
    : m_exchanges(new Exchanges{{}, std::move(responses), {}}),
      m_server(static_cast<int>(m_exchanges->responses.size()), [exchanges = m_exchanges.get()](int fd) {
        std::string head = LoopbackServer::readRequestHead(fd);
        std::string response;
        {
          std::lock_guard<std::mutex> guard(exchanges->mutex);
          // The index is the number of requests so far. The server accepts exactly
          // responses.size() connections, so the index stays in range.
          response = exchanges->responses[exchanges->requests.size()];
          exchanges->requests.push_back(head);
        }
        LoopbackServer::sendAll(fd, response);
        ::shutdown(fd, SHUT_WR);
      }) {}

std::vector<std::string> HttpTestServer::requests() {
  std::lock_guard<std::mutex> guard(m_exchanges->mutex);
  return m_exchanges->requests;
}

namespace {
std::mutex g_resolverMutex;
std::map<std::string, uint16_t> g_names;
std::vector<std::pair<std::string, uint16_t>> g_lookups;

// Every lookup is logged, including unknown names, which return false. A mapped port of 0 keeps
// the port the caller asked for.
bool resolveForTests(std::string_view host, uint16_t port, platform::NetEndpoint* out) {
  std::lock_guard<std::mutex> guard(g_resolverMutex);
  g_lookups.emplace_back(std::string(host), port);
  auto it = g_names.find(std::string(host));
  if (it == g_names.end()) return false;
  out->address = INADDR_LOOPBACK;
  out->port = it->second ? it->second : port;
  return true;
}
}  // namespace

// Starts each resolver's life with empty tables before installing the hook.
TestResolver::TestResolver() {
  std::lock_guard<std::mutex> guard(g_resolverMutex);
  g_names.clear();
  g_lookups.clear();
  platform::setNetResolver(resolveForTests);
}

TestResolver::~TestResolver() {
  platform::resetNetResolver();
  std::lock_guard<std::mutex> guard(g_resolverMutex);
  g_names.clear();
  g_lookups.clear();
}

// Mapping the same name again replaces its earlier port.
void TestResolver::map(std::string name, uint16_t port) {
  std::lock_guard<std::mutex> guard(g_resolverMutex);
  g_names[std::move(name)] = port;
}

std::vector<std::pair<std::string, uint16_t>> TestResolver::lookups() {
  std::lock_guard<std::mutex> guard(g_resolverMutex);
  return g_lookups;
}
