#pragma once
// Runs a read that must not block on a FIFO. Should it still wait after ten seconds, the
// FIFO gets a writer so that the read ends, and the result is empty (the read blocked).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

template <typename Read>
auto ReadWithoutBlocking(const std::string& fifo, Read read) -> std::optional<decltype(read())> {
  auto result = std::async(std::launch::async, read);
  if (result.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return result.get();
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  result.wait();
  return std::nullopt;
}
