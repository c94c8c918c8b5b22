#pragma once
// Tests of files that cannot be read or written: root ignores file
// permissions, so these drop the capabilities that let it.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, this thread writes files as an ordinary user would: the
// capabilities that let root ignore file permissions are dropped from the
// thread's effective set (and raised again afterwards). Nothing changes for
// a user who never had them.
class ScopedFilePermissionsApply {
 public:
  ScopedFilePermissionsApply() {
    m_header = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    m_dropped = syscall(SYS_capset, &m_header, lowered) == 0;
  }
  ~ScopedFilePermissionsApply() {
    if (m_dropped) syscall(SYS_capset, &m_header, m_saved);
  }
  ScopedFilePermissionsApply(const ScopedFilePermissionsApply&) = delete;
  ScopedFilePermissionsApply& operator=(const ScopedFilePermissionsApply&) = delete;

 private:
  __user_cap_header_struct m_header{};
  __user_cap_data_struct m_saved[2]{};
  bool m_dropped = false;
};
