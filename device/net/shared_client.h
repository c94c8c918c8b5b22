#pragma once
// A native network client that its connection owns and that a call in
// flight holds too. A blocking call (connect, request, send, receive) runs
// as a safe region of its thread (runParked), and a thread there counts as
// stopped: teardown goes on around it, and its final collection finalises
// every connection while the call may still be using the client. So the
// connection and each call in flight hold the client, and the last of them
// to let go deletes it; the client's destructor closes it, as the
// connection's finaliser would have.

#include <atomic>
#include <cstdint>

#include "core/threads.h"

class SharedClient {
 public:
  SharedClient() = default;
  SharedClient(const SharedClient&) = delete;
  SharedClient& operator=(const SharedClient&) = delete;

  // One more holder; the creator is the first.
  void hold() { m_holders.fetch_add(1, std::memory_order_relaxed); }
  // Drops one holder; the last one deletes the client. Null is ignored.
  static void release(SharedClient* client) {
    if (client && client->m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete client;
  }

 protected:
  virtual ~SharedClient() = default;

 private:
  std::atomic<int32_t> m_holders{1};
};

// Runs call() as a safe region of the calling thread, holding client
// meanwhile, and gives back what call returns once the thread has left the
// region. The hold ends inside the region: a thread that teardown stops for
// good as it leaves the region has let go of the client by then. call keeps
// runParked's rule: no managed object, no write into the caller's frame (it
// returns its result instead).
template <class Call>
ParkedResult<Call> runParkedHolding(SharedClient* client, const Call& call) {
  client->hold();
  return runParked([client, &call] {
    if constexpr (std::is_void_v<ParkedResult<Call>>) {
      call();
      SharedClient::release(client);
    } else {
      ParkedResult<Call> result = call();
      SharedClient::release(client);
      return result;
    }
  });
}
