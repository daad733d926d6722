#include "console/host/fd_output.h"

#include <cerrno>
#include <unistd.h>

#include "console/host/tty_mode.h"

namespace {

bool write_fully(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void write_all(int fd, const char* bytes, std::size_t size) {
  if (write_fully(fd, bytes, size)) return;
  tty_restore();
  _exit(255);
}

void write_if_possible(int fd, const char* bytes, std::size_t size) {
  write_fully(fd, bytes, size);
}
