#include "console/host/held_output.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "console/host/fd_output.h"

namespace {

constexpr std::size_t kSignalWriteBytes = 4096;  // a pipe takes this much at once when writable

// bytes[0, sent) are written, [sent, committed) held whole flushes,
// [committed, open) the flush under way. The main program alone changes
// open, and changes sent only while busy; a signal handler runs on top of
// it and so sees each value whole, and keeps off while busy.
struct Held {
  char bytes[kHeldBytes];
  std::size_t open;
  std::atomic<std::size_t> committed;
  std::atomic<std::size_t> sent;
  std::atomic<bool> busy;
};

static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "signal handlers may only touch lock-free atomics");

Held held;

timer_t timer;
bool timer_made = false;

void arm_timer() {
  itimerspec in{};
  in.it_value.tv_nsec = long{kHoldMilliseconds} * 1000 * 1000;
  timer_settime(timer, 0, &in, nullptr);
}

// SIGALRM: the oldest held byte has waited long enough.
void on_timer(int) {
  const int saved_errno = errno;
  held_send_from_signal();
  if (held.sent.load() < held.committed.load()) arm_timer();  // standard output was full
  errno = saved_errno;
}

// Made at the first hold, so that a run that never holds output never pays for it.
void make_timer() {
  struct sigaction action {};
  action.sa_handler = on_timer;
  sigemptyset(&action.sa_mask);  // the ending signals may cut a timer's write short
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  timer_made = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
}

// Moves the flush under way to the start once everything before it is sent.
// The main program's only, while busy.
void rewind() {
  const std::size_t committed = held.committed.load();
  if (held.sent.load() != committed || committed == 0) return;
  std::memmove(held.bytes, held.bytes + committed, held.open - committed);
  held.open -= committed;
  held.committed.store(0);
  held.sent.store(0);
}

}  // namespace

char* held_tail() { return held.bytes + held.open; }

std::size_t held_room() { return kHeldBytes - held.open; }

void held_put(char byte) {
  if (held.open == kHeldBytes) {
    held_send();
    if (held.open == kHeldBytes) {  // one flush as large as the buffer: it goes out in parts
      held_commit(0);
      held_send();
    }
  }
  held.bytes[held.open++] = byte;
}

void held_commit(std::size_t size) {
  held.open += size;
  const std::size_t before = held.committed.load();
  held.committed.store(held.open, std::memory_order_release);
  if (held.open == before || before != held.sent.load()) return;  // the timer runs already
  if (!timer_made) make_timer();
  if (timer_made) arm_timer();
}

void held_make_room(std::size_t room) {
  if (held_room() < room) held_send();
}

void held_send() {
  held.busy.store(true);
  const std::size_t committed = held.committed.load();
  const std::size_t sent = held.sent.load();
  if (committed != sent) {
    write_all(STDOUT_FILENO, held.bytes + sent, committed - sent);
    held.sent.store(committed);
  }
  rewind();
  held.busy.store(false);
}

void held_send_from_signal() {
  if (held.busy.exchange(true)) return;  // the main program, or another handler, is writing
  std::size_t from = held.sent.load();
  const std::size_t to = held.committed.load(std::memory_order_acquire);
  while (from < to) {
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    if (poll(&out, 1, 0) != 1 || (out.revents & POLLOUT) == 0) break;
    const std::size_t chunk = to - from < kSignalWriteBytes ? to - from : kSignalWriteBytes;
    const ssize_t n = write(STDOUT_FILENO, held.bytes + from, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a failed write is left for the main program to meet
    from += static_cast<std::size_t>(n);
  }
  held.sent.store(from);
  held.busy.store(false);
}
