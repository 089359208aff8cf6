#pragma once
// Lowers this process's file-size limit for its lifetime, so that a write fails part-way as
// it would on a full disk; the signal that a write past the limit raises is ignored meanwhile.
#include <csignal>

#include <sys/resource.h>

namespace vorn_test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    small.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    if (oldHandler_ == SIG_ERR) return;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set; the test cannot show a failed write then.
  bool active() const { return active_; }

 private:
  struct rlimit saved_ {};
  void (*oldHandler_)(int) = SIG_ERR;
  bool active_ = false;
};

// Runs `write` under a file-size limit of `bytes` and returns what it returned.
template <class Write>
auto withFileSizeLimit(rlim_t bytes, Write write) {
  FileSizeLimit limit(bytes);
  return write();
}

}  // namespace vorn_test
