/*
 * Wraps one socket handle so that any thread can close it while other threads are blocked in calls
 * on it. Each operation goes through onSocket: it takes a snapshot of the handle and the close
 * count under m_lock, runs the blocking service call without the lock, and then checks whether a
 * Close came meanwhile. closeLocked shuts down a socket that is busy rather than closing it, and
 * it parks the handle in m_closedInUse. The last call to finish gives back the parked handles. The
 * destructor gives back whatever remains. The instance count starts the socket service for the
 * first client and cleans it up after the last one.
 */
#include "device/net/WinSocketClient.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "device/net/net_text.h"

std::atomic<int32_t> WinSocketClient::s_instanceCount{0};

WinSocketClient::WinSocketClient()
    : m_showErrors(1), m_errorText{}, m_socket(platform::kInvalidSocket), m_calls(0), m_closes(0) {
  // fetch_add returns the old count, so only the 0 to 1 step starts the service, even when several
  // clients are built at once.
  if (s_instanceCount.fetch_add(1) + 1 == 1) platform::netStartup();
}

WinSocketClient::~WinSocketClient() {
  {
    // No call is in flight any more: every one of them held the client.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_socket != platform::kInvalidSocket) platform::closeSocket(m_socket);
    for (platform::SocketHandle& s : m_closedInUse) platform::closeSocket(s);
  }
  if (s_instanceCount.fetch_sub(1) - 1 == 0) platform::netCleanup();
}

template <class R, class Call>
WinSocketClient::CallResult<R> WinSocketClient::onSocket(Call call) {
  platform::SocketHandle s;
  uint32_t closes;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    s = m_socket;
    closes = m_closes;
    ++m_calls;
  }
  // The lock is not held here, so a Close can run while this call blocks; the Close shuts the
  // socket down, which ends this wait.
  R value = call(s);
  std::lock_guard<std::mutex> guard(m_lock);
  // The descriptors parked by Close are given back only when no call is left in flight, so their
  // numbers cannot be reused under a call still waiting on them.
  if (--m_calls == 0) {
    for (platform::SocketHandle& closed : m_closedInUse) platform::closeSocket(closed);
    m_closedInUse.clear();
  }
  // Example: a call starts when m_closes is 3, and a Close meanwhile raises it to 4, so the call
  // counts as overtaken whatever the service gave.
  bool overtaken = m_closes != closes;
  if (overtaken) platform::setLastNetError(EINTR);
  return {value, overtaken};
}

bool WinSocketClient::closeLocked() {
  if (m_socket == platform::kInvalidSocket) return platform::closeSocket(m_socket);  // fails (EBADF)
  // The count is raised before the in-flight check, so every call that took its snapshot before
  // this Close sees it as overtaken.
  ++m_closes;
  if (m_calls == 0) return platform::closeSocket(m_socket);
  platform::shutdownSocket(m_socket, platform::kShutdownBoth);
  m_closedInUse.push_back(m_socket);
  m_socket = platform::kInvalidSocket;
  return true;
}

void WinSocketClient::adopt(platform::SocketHandle s) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A socket that is already held is closed first, so adopting a second handle does not leak the
  // first.
  if (m_socket != platform::kInvalidSocket) closeLocked();
  m_socket = s;
}

platform::SocketHandle WinSocketClient::socket() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_socket;
}

void WinSocketClient::showError(const char* text, const char* title) {
  if (!m_showErrors) return;
  size_t i = 0;
  // Copying stops at kErrorTextChars - 1 characters to leave room for the terminator. Each byte is
  // widened as unsigned char, so bytes above 127 stay positive.
  for (; text[i] && i + 1 < kErrorTextChars; ++i) m_errorText[i] = static_cast<unsigned char>(text[i]);
  m_errorText[i] = 0;
  nettext::messageBox(std::u16string_view(m_errorText, i), title);
}

bool WinSocketClient::Create(int32_t) {
  platform::SocketHandle s = platform::openTcpSocket();
  adopt(s);
  if (s != platform::kInvalidSocket) return true;
  showError("", "WinSocketClient::Create Failed");
  return false;
}

bool WinSocketClient::Connect(const char* host, int32_t port) {
  std::string_view name = host ? std::string_view(host) : std::string_view();
  platform::NetEndpoint to{};
  // The port is range-checked before it is narrowed to uint16_t; an out-of-range port skips the
  // resolver and then fails in the numeric branch.
  bool known = port >= 0 && port <= 0xFFFF && platform::resolveHost(name, static_cast<uint16_t>(port), &to);
  if (!known) {
    uint32_t numeric = platform::parseDottedAddress(name);
    if (numeric == platform::kNoAddress || port < 0 || port > 0xFFFF) {
      showError("", "WinSocketClient::Connect-> Invalid address");
      return false;
    }
    to = platform::NetEndpoint{numeric, static_cast<uint16_t>(port)};
  }
  auto connected = onSocket<bool>([&](platform::SocketHandle s) { return platform::connectSocket(s, to); });
  if (connected.value && !connected.overtaken) return true;
  int32_t error = platform::lastNetError();
  char text[kErrorTextChars];
  // An overtaken connect reports the EINTR that onSocket set, in hex and in decimal.
  std::snprintf(text, sizeof text, "Unable to connect: %X / %d", static_cast<unsigned>(error), error);
  showError(text, "WinSocketClient::Connect");
  return false;
}

bool WinSocketClient::Bind(int32_t port) {
  if (port < 0 || port > 0xFFFF) return false;
  auto bound = onSocket<bool>(
      [port](platform::SocketHandle s) { return platform::bindAnyAddress(s, static_cast<uint16_t>(port)); });
  return bound.value && !bound.overtaken;
}

bool WinSocketClient::Accept(WinSocketClient* other) {
  if (!other) return false;
  auto accepted = onSocket<platform::SocketHandle>([](platform::SocketHandle s) { return platform::acceptSocket(s); });
  // The listener was closed: nobody takes what came in meanwhile.
  if (accepted.overtaken && accepted.value != platform::kInvalidSocket) platform::closeSocket(accepted.value);
  other->adopt(accepted.value);
  return accepted.value != platform::kInvalidSocket;
}

bool WinSocketClient::Listen(int32_t backlog) {
  auto listening = onSocket<bool>([backlog](platform::SocketHandle s) { return platform::listenSocket(s, backlog); });
  return listening.value && !listening.overtaken;
}

int32_t WinSocketClient::Send(const void* bytes, int32_t length, int32_t flags) {
  auto sent = onSocket<int32_t>(
      [&](platform::SocketHandle s) { return platform::sendSocket(s, bytes, length, flags); });
  // An overtaken send reports -1 even when the service reported bytes sent.
  return sent.overtaken ? -1 : sent.value;
}

int32_t WinSocketClient::SendString(const char* text) {
  return Send(text, text ? static_cast<int32_t>(std::strlen(text)) : 0, 0);
}

int32_t WinSocketClient::Recv(void* bytes, int32_t length, int32_t flags) {
  auto received = onSocket<int32_t>(
      [&](platform::SocketHandle s) { return platform::recvSocket(s, bytes, length, flags); });
  return received.overtaken ? -1 : received.value;
}

int32_t WinSocketClient::RecvLine(char* bytes, int32_t max, bool echo) {
  if (!bytes || max <= 0) return -1;
  int32_t count = 0;
  int32_t last = 0;
  while (count < max) {
    char c = 0;
    last = Recv(&c, 1, 0);
    if (last == 0 || last == -1) return last;
    // Example: the line "ab\r\n" with max 10 keeps 'a' and 'b', skips '\r', stops at '\n' and
    // returns 2 with "ab\0" in bytes.
    if (c != '\n' && c != '\r') bytes[count++] = c;
    // The echo's own result is ignored, and CR and LF are echoed too.
    if (echo) Send(&c, 1, 0);
    if (c == '\n') break;
  }
  // Example: a bare "\r\n" keeps nothing, so the result is 1, from the last Recv.
  if (count == 0) return last;
  bytes[count] = 0;
  return count;
}

bool WinSocketClient::Shutdown(int32_t how) {
  auto done = onSocket<bool>([how](platform::SocketHandle s) { return platform::shutdownSocket(s, how); });
  return done.value && !done.overtaken;
}

bool WinSocketClient::Close() {
  std::lock_guard<std::mutex> guard(m_lock);
  return closeLocked();
}
