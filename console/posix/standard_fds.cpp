#include "console/posix/standard_fds.h"

#include <fcntl.h>
#include <poll.h>

namespace {

constexpr int kStandardFds = 3;

}  // namespace

void reserve_standard_fds() {
  // One poll that waits for nothing tells which are closed: POLLNVAL.
  pollfd fds[kStandardFds] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (poll(fds, kStandardFds, 0) <= 0) return;
  for (const pollfd& fd : fds) {
    if ((fd.revents & POLLNVAL) == 0) continue;
    // Every lower number is open by now, so open() gives this one.
    open("/dev/null", O_RDONLY);
  }
}
