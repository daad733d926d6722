/*
 * Writes bytes to a descriptor in two ways. write_all and write_if_possible share a loop that
 * waits as long as it must, and differ in whether a failure ends the process. write_patiently
 * instead repeats non-blocking attempts, with a poll between them, until its idle time or deadline
 * runs out. Waits are measured on the monotonic clock, and errno carries the reason for a short
 * write back to the caller.
 */
#include "console/posix/fd_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/posix/tty_mode.h"

namespace {

constexpr char kFailedNote[] = "output could not be written: ";
constexpr long kNanosecondsPerMs = 1000 * 1000;
constexpr long kNanosecondsPerSecond = 1000 * kNanosecondsPerMs;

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

bool full_for_now(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Milliseconds left until the deadline, rounded up; 0 once it has passed.
int ms_left(const WaitDeadline& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long left = (deadline.at.tv_sec - now.tv_sec) * kNanosecondsPerSecond +
                         (deadline.at.tv_nsec - now.tv_nsec);
  // Rounding up keeps poll from getting 0 while time remains, which would make its loop spin:
  // 2,300,000 ns left gives 3 ms.
  return left > 0 ? static_cast<int>((left + kNanosecondsPerMs - 1) / kNanosecondsPerMs) : 0;
}

}  // namespace

void write_all(int fd, const char* bytes, std::size_t size) {
  if (!write_fully(fd, bytes, size)) end_on_failed_output(errno);
}

void write_if_possible(int fd, const char* bytes, std::size_t size) {
  write_fully(fd, bytes, size);
}

void end_on_failed_output(int cause) {
  // The cause came in as an argument, so a change of errno in here cannot alter the note.
  tty_restore();
  const std::string_view note[] = {kFailedNote, std::strerror(cause), "\n"};
  for (const std::string_view part : note) write_fully(STDERR_FILENO, part.data(), part.size());
  _exit(255);
}

std::size_t write_without_blocking(int fd, const char* bytes, std::size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return 0;
  // The open file is shared with the shell: its flags are put back at once.
  const bool blocking = (flags & O_NONBLOCK) == 0;
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::size_t written = 0;
  int error = 0;
  while (written < size) {
    const ssize_t n = write(fd, bytes + written, size - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      // A write that returns 0 sets no errno, so it counts as full for the moment.
      error = n == 0 ? EAGAIN : errno;
      break;
    }
  }
  if (blocking) fcntl(fd, F_SETFL, flags);
  // Set last, because the fcntl above may overwrite errno.
  if (written < size) errno = error;
  return written;
}

// Counted on the clock: the held output's timer may cut every poll short.
void wait_until_writable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  WaitDeadline check = deadline_after_ms(kFlowStopCheckMs);
  for (;;) {
    const int n = poll(&ready, 1, ms_left(check));
    // A hang-up or error also makes poll return above 0; the caller's next write then meets it.
    if (n > 0 || (n < 0 && errno != EINTR)) return;
    if (ms_left(check) == 0) {
      tty_release_flow_stop();
      check = deadline_after_ms(kFlowStopCheckMs);
    }
  }
}

WaitDeadline deadline_after_ms(int milliseconds) {
  WaitDeadline deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline.at);
  deadline.at.tv_nsec += milliseconds * kNanosecondsPerMs;
  // Carries whole seconds so that tv_nsec stays below one: 950,000,000 ns plus 100 ms becomes 1 s
  // and 50,000,000 ns.
  deadline.at.tv_sec += deadline.at.tv_nsec / kNanosecondsPerSecond;
  deadline.at.tv_nsec %= kNanosecondsPerSecond;
  return deadline;
}

std::size_t write_patiently(int fd, const char* bytes, std::size_t size,
                            const WritePatience& patience) {
  std::size_t written = 0;
  WaitDeadline idle_end = deadline_after_ms(patience.idle_ms);
  while (written < size) {
    const std::size_t n = write_without_blocking(fd, bytes + written, size - written);
    written += n;
    // errno tells something only after a short write, so the size is compared first.
    if (written == size || !full_for_now(errno)) break;
    // Progress renews the idle time, while the overall deadline stays fixed.
    if (n > 0) idle_end = deadline_after_ms(patience.idle_ms);
    const int left = std::min(ms_left(idle_end), ms_left(patience.deadline));
    if (left == 0) break;
    pollfd ready{fd, POLLOUT, 0};
    poll(&ready, 1, left);
  }
  return written;
}
