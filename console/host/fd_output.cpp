#include "console/host/fd_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/host/tty_mode.h"

namespace {

constexpr char kFailedNote[] = "output could not be written: ";

// Waits until fd can take more bytes (or has failed, which the next write
// then tells).
void wait_until_writable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

// True when every byte went out; else errno tells why.
bool write_fully(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      wait_until_writable(fd);
      continue;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void end_on_failed_output(int cause) {
  tty_restore();
  const std::string_view note[] = {kFailedNote, std::strerror(cause), "\n"};
  for (const std::string_view part : note) write_fully(STDERR_FILENO, part.data(), part.size());
  _exit(255);
}

}  // namespace

void write_all(int fd, const char* bytes, std::size_t size) {
  if (!write_fully(fd, bytes, size)) end_on_failed_output(errno);
}

void write_if_possible(int fd, const char* bytes, std::size_t size) {
  write_fully(fd, bytes, size);
}

void write_without_blocking(int fd, const char* bytes, std::size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  // The open file is shared with the shell: its flags are put back at once.
  const bool blocking = (flags & O_NONBLOCK) == 0;
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t n = 0;
  while (size > 0 && ((n = write(fd, bytes, size)) > 0 || (n < 0 && errno == EINTR))) {
    if (n < 0) continue;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  if (blocking) fcntl(fd, F_SETFL, flags);
}
