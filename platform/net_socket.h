#pragma once
// The device's socket service on the host: IPv4 TCP over POSIX sockets.
//
// - Every send passes MSG_NOSIGNAL: a peer that went away gives an error
//   result, never a signal.
// - Connecting gives up after kNetTimeoutMs (or the time given). Sending
//   and receiving on a socket block until the peer takes or sends bytes,
//   closes, or the connection fails, as the device's sockets do; a caller
//   that needs a bound waits with waitSocket first (the HTTP library does).
// - Host names go through one resolver. By default it asks getaddrinfo for
//   IPv4 addresses; tests install their own, so that they reach nothing but
//   127.0.0.1. The resolver may also choose the port (tests map the fixed
//   HTTP port onto a loopback server's).
// - Start-up and clean-up of the service are a counter (nothing else needs
//   starting on this host).
//
// Results follow the device's socket calls: counts, or -1 on an error, with
// the error code kept for lastNetError() on the calling thread.

#include <cstdint>
#include <string_view>

namespace platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;
// The connect timeout in milliseconds.
constexpr int32_t kNetTimeoutMs = 10000;
// The numeric reading's answer for a text that is no dotted address.
constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

// An IPv4 address and port, both in host order.
struct NetEndpoint {
  uint32_t address;
  uint16_t port;
};

// Maps (host, port) to an endpoint; false when the name is unknown. The
// default one asks getaddrinfo for an IPv4 address and keeps the port.
using NetResolver = bool (*)(std::string_view host, uint16_t port, NetEndpoint* out);
void setNetResolver(NetResolver resolver);
void resetNetResolver();
// Looks host up through the installed resolver. A name holding a NUL, or
// an empty one, is never looked up.
bool resolveHost(std::string_view host, uint16_t port, NetEndpoint* out);

// The dotted numeric reading of a host (a.b.c.d, each part 0..255, decimal),
// host order; kNoAddress for anything else.
uint32_t parseDottedAddress(std::string_view host);

// The start-up counter of the socket service.
void netStartup();
void netCleanup();
int32_t netStartupCount();

// The error code of the calling thread's last failed call (an errno value).
int32_t lastNetError();
// Sets it, for a caller that fails a call itself (a socket closed under it
// on another thread fails with EINTR, as the device's blocking calls do).
void setLastNetError(int32_t code);

SocketHandle openTcpSocket();
// Connects within timeoutMs; true on success (ETIMEDOUT when it took
// longer).
bool connectSocket(SocketHandle s, NetEndpoint to, int32_t timeoutMs = kNetTimeoutMs);
// Binds to every local address (port in host order).
bool bindAnyAddress(SocketHandle s, uint16_t port);
bool listenSocket(SocketHandle s, int32_t backlog);
SocketHandle acceptSocket(SocketHandle s);
// send with MSG_NOSIGNAL added to flags; bytes sent or -1. A negative
// length is an error.
int32_t sendSocket(SocketHandle s, const void* bytes, int32_t length, int32_t flags);
// recv; bytes received, 0 when the peer closed, -1 on an error or timeout.
int32_t recvSocket(SocketHandle s, void* bytes, int32_t length, int32_t flags);
// Waits at most timeoutMs until s can be read (forReading) or written: 1
// when it can (also at the peer's end or an error, which the next call
// reports), 0 when the time ran out (ETIMEDOUT), -1 on an error.
int32_t waitSocket(SocketHandle s, bool forReading, int32_t timeoutMs);
// how: kShutdownReceive, kShutdownSend or kShutdownBoth. Shutting a socket
// down ends the waits of calls in flight on it on other threads.
constexpr int32_t kShutdownReceive = 0;
constexpr int32_t kShutdownSend = 1;
constexpr int32_t kShutdownBoth = 2;
bool shutdownSocket(SocketHandle s, int32_t how);
// Closes s and sets it to kInvalidSocket; false when s was not open.
bool closeSocket(SocketHandle& s);

}  // namespace platform
