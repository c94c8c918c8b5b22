#include "device/net/WinSocketClient.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "device/net/net_text.h"

std::atomic<int32_t> WinSocketClient::s_instanceCount{0};

WinSocketClient::WinSocketClient() : m_socket(platform::kInvalidSocket), m_showErrors(1), m_errorText{} {
  if (s_instanceCount.fetch_add(1) + 1 == 1) platform::netStartup();
}

WinSocketClient::~WinSocketClient() {
  if (m_socket != platform::kInvalidSocket) platform::closeSocket(m_socket);
  if (s_instanceCount.fetch_sub(1) - 1 == 0) platform::netCleanup();
}

void WinSocketClient::showError(const char* text, const char* title) {
  if (!m_showErrors) return;
  size_t i = 0;
  for (; text[i] && i + 1 < kErrorTextChars; ++i) m_errorText[i] = static_cast<unsigned char>(text[i]);
  m_errorText[i] = 0;
  nettext::messageBox(std::u16string_view(m_errorText, i), title);
}

bool WinSocketClient::Create(int32_t) {
  if (m_socket != platform::kInvalidSocket) platform::closeSocket(m_socket);
  m_socket = platform::openTcpSocket();
  if (m_socket != platform::kInvalidSocket) return true;
  showError("", "WinSocketClient::Create Failed");
  return false;
}

bool WinSocketClient::Connect(const char* host, int32_t port) {
  std::string_view name = host ? std::string_view(host) : std::string_view();
  platform::NetEndpoint to{};
  bool known = port >= 0 && port <= 0xFFFF && platform::resolveHost(name, static_cast<uint16_t>(port), &to);
  if (!known) {
    uint32_t numeric = platform::parseDottedAddress(name);
    if (numeric == platform::kNoAddress || port < 0 || port > 0xFFFF) {
      showError("", "WinSocketClient::Connect-> Invalid address");
      return false;
    }
    to = platform::NetEndpoint{numeric, static_cast<uint16_t>(port)};
  }
  if (platform::connectSocket(m_socket, to)) return true;
  int32_t error = platform::lastNetError();
  char text[kErrorTextChars];
  std::snprintf(text, sizeof text, "Unable to connect: %X / %d", static_cast<unsigned>(error), error);
  showError(text, "WinSocketClient::Connect");
  return false;
}

bool WinSocketClient::Bind(int32_t port) {
  return port >= 0 && port <= 0xFFFF && platform::bindAnyAddress(m_socket, static_cast<uint16_t>(port));
}

bool WinSocketClient::Accept(WinSocketClient* other) {
  if (!other) return false;
  platform::SocketHandle accepted = platform::acceptSocket(m_socket);
  if (other->m_socket != platform::kInvalidSocket) platform::closeSocket(other->m_socket);
  other->m_socket = accepted;
  return accepted != platform::kInvalidSocket;
}

bool WinSocketClient::Listen(int32_t backlog) { return platform::listenSocket(m_socket, backlog); }

int32_t WinSocketClient::Send(const void* bytes, int32_t length, int32_t flags) {
  return platform::sendSocket(m_socket, bytes, length, flags);
}

int32_t WinSocketClient::SendString(const char* text) {
  return Send(text, text ? static_cast<int32_t>(std::strlen(text)) : 0, 0);
}

int32_t WinSocketClient::Recv(void* bytes, int32_t length, int32_t flags) {
  return platform::recvSocket(m_socket, bytes, length, flags);
}

int32_t WinSocketClient::RecvLine(char* bytes, int32_t max, bool echo) {
  if (!bytes || max <= 0) return -1;
  int32_t count = 0;
  int32_t last = 0;
  while (count < max) {
    char c = 0;
    last = Recv(&c, 1, 0);
    if (last == 0 || last == -1) return last;
    if (c != '\n' && c != '\r') bytes[count++] = c;
    if (echo) Send(&c, 1, 0);
    if (c == '\n') break;
  }
  if (count == 0) return last;
  bytes[count] = 0;
  return count;
}

bool WinSocketClient::Shutdown(int32_t how) { return platform::shutdownSocket(m_socket, how); }

bool WinSocketClient::Close() { return platform::closeSocket(m_socket); }
