#pragma once
// WinSocketClient: one TCP socket of the device's socket service
// (platform/net_socket.h) for client and server use. Failures of Create and
// Connect are shown in message boxes (to the debug log) while m_showErrors
// is set, which it is from construction on; the other operations report
// only through their results.
//
// The socket service is started with the first live client and cleaned up
// with the last. The socket is kInvalidSocket (-1) before Create and after
// Close, so closing twice never closes a descriptor that was reused.
//
// A native object (never on the managed heaps). Every call blocks the
// calling thread until the service answers: a receive waits until the peer
// sends or closes, however long that takes, or until the socket is closed
// on another thread. Close may come from any thread: the calls in flight
// on the socket end at once and fail (-1, false) with EINTR, as blocking
// calls do on the device when their socket is closed; the descriptor
// itself is given back when the last of them has ended, so its number is
// never reused under them.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "device/net/shared_client.h"
#include "platform/net_socket.h"

class WinSocketClient : public SharedClient {
 public:
  static constexpr int32_t kErrorTextChars = 261;

  WinSocketClient();
  ~WinSocketClient() override;

  // A new IPv4 TCP socket (type is not used).
  virtual bool Create(int32_t type);
  // Resolver first, then the dotted numeric reading. host must be a
  // terminated text; port must lie in 0..65535.
  virtual bool Connect(const char* host, int32_t port);
  virtual bool Bind(int32_t port);
  virtual bool Accept(WinSocketClient* other);
  virtual bool Listen(int32_t backlog);
  // The service's results: bytes, 0 when the peer closed (Recv), -1 on an
  // error.
  virtual int32_t Send(const void* bytes, int32_t length, int32_t flags);
  virtual int32_t SendString(const char* text);
  virtual int32_t Recv(void* bytes, int32_t length, int32_t flags);
  // Receives one line byte by byte into bytes: keeps at most max bytes
  // other than CR and LF, then a terminating 0, so bytes must hold max + 1.
  // Ends after a line feed or once max bytes are kept. Gives the count
  // kept; when none, the last receive's result (1 for a bare line end, 0
  // when the peer closed, -1 on an error). A receive of 0 or -1 ends it at
  // once with that result. With echo every byte received is sent back. A
  // null buffer or a max below 1 gives -1 and receives nothing.
  virtual int32_t RecvLine(char* bytes, int32_t max, bool echo);
  virtual bool Shutdown(int32_t how);
  virtual bool Close();

  static int32_t instanceCount() { return s_instanceCount.load(); }
  platform::SocketHandle socket() const;
  const char16_t* errorText() const { return m_errorText; }

  uint8_t m_showErrors;
  char16_t m_errorText[kErrorTextChars];

 private:
  void showError(const char* text, const char* title);

  // What one call on the socket gave, and whether a Close on another
  // thread overtook it.
  template <class R>
  struct CallResult {
    R value;
    bool overtaken;
  };
  // Runs call(socket) as a call in flight: a Close meanwhile shuts the
  // socket down (ending the call's wait) and leaves closing it to the last
  // call in flight. An overtaken call has its failure set (EINTR).
  template <class R, class Call>
  CallResult<R> onSocket(Call call);
  // Close with m_lock held.
  bool closeLocked();
  // Takes over s as this client's socket (Accept's other side).
  void adopt(platform::SocketHandle s);

  mutable std::mutex m_lock;  // guards the socket and the calls on it
  platform::SocketHandle m_socket;
  int32_t m_calls;     // calls in flight
  uint32_t m_closes;   // closes so far: a call that sees it change was overtaken
  std::vector<platform::SocketHandle> m_closedInUse;  // closed under calls in flight; the last one gives them back

  static std::atomic<int32_t> s_instanceCount;
};
