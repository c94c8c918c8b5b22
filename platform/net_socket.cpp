/*
 * Wraps POSIX IPv4 TCP calls in the device-style socket API: each wrapper answers a count, a
 * handle or a bool, and on failure keeps an errno value in a thread-local that lastNetError reads.
 * Name lookups go through one resolver function pointer held atomically, so tests can swap it
 * while other threads resolve. Connecting turns the socket non-blocking only around connect and
 * its poll, then restores the flags, so later sends and receives block as before. The start-up
 * counter is an atomic that netCleanup lowers but never below zero.
 */
#include "platform/net_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

// The header's shutdown constants are passed straight to shutdown(), so they must equal the POSIX
// values.
static_assert(kShutdownReceive == SHUT_RD && kShutdownSend == SHUT_WR && kShutdownBoth == SHUT_RDWR);

namespace {

// One per thread, so a failure on one thread never overwrites the error another thread is about to
// read.
thread_local int32_t t_lastError = 0;
std::atomic<int32_t> g_startups{0};

// Takes the first AF_INET result holding a full sockaddr_in, turns its address to host order and
// keeps the caller's port unchanged.
bool defaultResolver(std::string_view host, uint16_t port, NetEndpoint* out) {
  std::string name(host);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // No service name is passed, so only addresses come back; the port is copied in below.
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    out->address = ntohl(in->sin_addr.s_addr);
    out->port = port;
    ok = true;
    break;
  }
  freeaddrinfo(found);
  return ok;
}

// Atomic so that a resolver installed by a test is seen whole by threads resolving at the same
// time.
std::atomic<NetResolver> g_resolver{defaultResolver};

// Copies errno before anything else can change it and answers -1, so "return fail(), false;"
// records the error and fails in one statement.
int32_t fail() {
  t_lastError = errno;
  return -1;
}

sockaddr_in socketAddress(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(address);
  return a;
}

}  // namespace

// A null resolver installs the default instead, so resolveHost never calls through null.
void setNetResolver(NetResolver resolver) { g_resolver.store(resolver ? resolver : defaultResolver); }
void resetNetResolver() { g_resolver.store(defaultResolver); }

bool resolveHost(std::string_view host, uint16_t port, NetEndpoint* out) {
  // Checked before any resolver runs: a name with a NUL would be cut short at the NUL once it
  // becomes the C string getaddrinfo reads.
  if (host.empty() || host.find('\0') != std::string_view::npos || !out) return false;
  return g_resolver.load()(host, port, out);
}

uint32_t parseDottedAddress(std::string_view host) {
  uint32_t address = 0;
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= host.size() || host[i] != '.') return kNoAddress;
      ++i;
    }
    size_t start = i;
    uint32_t value = 0;
    while (i < host.size() && host[i] >= '0' && host[i] <= '9' && i - start < 3) value = value * 10 + (host[i++] - '0');
    if (i == start || value > 255) return kNoAddress;
    address = address << 8 | value;
  }
  return i == host.size() ? address : kNoAddress;
}

void netStartup() { g_startups.fetch_add(1); }
// Lowers the count only while it is positive; a failed exchange reloads n, so concurrent clean-ups
// never take it below zero.
void netCleanup() {
  int32_t n = g_startups.load();
  while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
  }
}
int32_t netStartupCount() { return g_startups.load(); }

int32_t lastNetError() { return t_lastError; }
void setLastNetError(int32_t code) { t_lastError = code; }

SocketHandle openTcpSocket() {
  // SOCK_CLOEXEC keeps the socket out of programs started with exec.
  SocketHandle s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) {
    fail();
    return kInvalidSocket;
  }
  return s;
}

bool connectSocket(SocketHandle s, NetEndpoint to, int32_t timeoutMs) {
  if (s < 0) {
    t_lastError = EBADF;
    return false;
  }
  // The original flags are restored further down on every path, so only connect's wait is bounded;
  // the socket blocks again afterwards.
  int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return fail(), false;
  sockaddr_in a = socketAddress(to.address, to.port);
  int r = connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  int error = r == 0 ? 0 : errno;
  // EINPROGRESS means the connection goes on in the background; its result is decided by the poll
  // below.
  if (r != 0 && errno == EINPROGRESS) {
    pollfd p{s, POLLOUT, 0};
    int ready;
    do {
      // A negative timeout polls once without waiting; EINTR restarts the poll with the full
      // timeout.
      ready = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      error = ETIMEDOUT;
    } else if (ready < 0) {
      error = errno;
    } else {
      // Writable also means failed; SO_ERROR gives the connection's own result, 0 on success.
      socklen_t len = sizeof error;
      if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
    }
  }
  fcntl(s, F_SETFL, flags);
  if (error != 0) {
    t_lastError = error;
    return false;
  }
  return true;
}

bool bindAnyAddress(SocketHandle s, uint16_t port) {
  sockaddr_in a = socketAddress(INADDR_ANY, port);
  if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return fail(), false;
  return true;
}

bool listenSocket(SocketHandle s, int32_t backlog) {
  if (listen(s, backlog) != 0) return fail(), false;
  return true;
}

SocketHandle acceptSocket(SocketHandle s) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  // accept4 sets close-on-exec on the new socket at once; the peer's address is read but not
  // handed back.
  SocketHandle c = accept4(s, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  if (c < 0) {
    fail();
    return kInvalidSocket;
  }
  return c;
}

int32_t sendSocket(SocketHandle s, const void* bytes, int32_t length, int32_t flags) {
  if (length < 0 || (!bytes && length > 0)) {
    t_lastError = EINVAL;
    return -1;
  }
  ssize_t n;
  do {
    // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of SIGPIPE. A partial count is
    // returned as it is: the caller sends the rest.
    n = send(s, bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? fail() : static_cast<int32_t>(n);
}

int32_t recvSocket(SocketHandle s, void* bytes, int32_t length, int32_t flags) {
  if (length < 0 || (!bytes && length > 0)) {
    t_lastError = EINVAL;
    return -1;
  }
  ssize_t n;
  do {
    n = recv(s, bytes, static_cast<size_t>(length), flags);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? fail() : static_cast<int32_t>(n);
}

int32_t waitSocket(SocketHandle s, bool forReading, int32_t timeoutMs) {
  if (s < 0) {
    t_lastError = EBADF;
    return -1;
  }
  pollfd p{s, static_cast<short>(forReading ? POLLIN : POLLOUT), 0};
  int ready;
  do {
    // Readable also at the peer's end or an error, which the following recv reports.
    ready = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return fail();
  if (ready == 0) {
    t_lastError = ETIMEDOUT;
    return 0;
  }
  return 1;
}

bool shutdownSocket(SocketHandle s, int32_t how) {
  if (shutdown(s, how) != 0) return fail(), false;
  return true;
}

bool closeSocket(SocketHandle& s) {
  if (s < 0) {
    t_lastError = EBADF;
    return false;
  }
  int r = close(s);
  // Cleared even when close fails, so a second closeSocket on the same variable answers EBADF
  // instead of closing a descriptor number that may since belong to something else.
  s = kInvalidSocket;
  if (r != 0) return fail(), false;
  return true;
}

}  // namespace platform
