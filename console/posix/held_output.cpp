#include "console/posix/held_output.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "console/posix/signals_off.h"

namespace {

// bytes[0, sent) are written, [sent, committed) held whole flushes,
// [committed, open) the flush under way. The main program alone changes
// open; sent changes, and the buffer moves, only with every signal off, so
// a signal handler, which runs on top of the main program, sees each value
// whole and the buffer in place. end_from is where the end's last flush
// starts once it is committed, kNoEnd before.
constexpr std::size_t kNoEnd = kHeldBytes;
struct Held {
  char bytes[kHeldBytes];
  std::size_t open;
  std::atomic<std::size_t> committed;
  std::atomic<std::size_t> sent;
  std::atomic<std::size_t> end_from{kNoEnd};
};

static_assert(std::atomic<std::size_t>::is_always_lock_free,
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
  sigfillset(&action.sa_mask);  // its write never waits, so nothing need cut it short
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  timer_made = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
}

// Moves the flush under way to the start once everything before it is sent.
// The main program's only, with every signal off.
void rewind() {
  const std::size_t committed = held.committed.load();
  if (held.sent.load() != committed || committed == 0) return;
  std::memmove(held.bytes, held.bytes + committed, held.open - committed);
  held.open -= committed;
  held.committed.store(0);
  held.sent.store(0);
  held.end_from.store(kNoEnd);  // the end's flush, if any, went whole
}

enum class After : bool { stay, rewind };

// Writes what standard output takes at once of the committed bytes and
// counts them, every signal off meanwhile: 0 when all went, else the errno
// that tells why not.
int send_at_once(After after) {
  const SignalsOff off;
  const std::size_t from = held.sent.load();
  const std::size_t to = held.committed.load(std::memory_order_acquire);
  const std::size_t n = from < to ? write_without_blocking(STDOUT_FILENO, held.bytes + from, to - from) : 0;
  const int error = from + n < to ? errno : 0;
  held.sent.store(from + n);
  if (error == 0 && after == After::rewind) rewind();
  return error;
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

void held_commit_end(std::size_t size) {
  const SignalsOff off;
  held.end_from.store(held.open);
  held_commit(size);
}

void held_make_room(std::size_t room) {
  if (held_room() < room) held_send();
}

void held_send() {
  if (held.committed.load() == 0) return;  // nothing held, nothing to move
  for (;;) {
    const int error = send_at_once(After::rewind);
    if (error == 0) return;
    if (error != EAGAIN && error != EWOULDBLOCK) end_on_failed_output(error);
    wait_until_writable(STDOUT_FILENO);  // a signal may end the process meanwhile
  }
}

void held_send_from_signal() { send_at_once(After::stay); }

bool held_send_patiently(const WritePatience& patience) {
  const SignalsOff off;
  const std::size_t from = held.sent.load();
  const std::size_t to = held.committed.load(std::memory_order_acquire);
  const std::size_t n = write_patiently(STDOUT_FILENO, held.bytes + from, to - from, patience);
  held.sent.store(from + n);
  return from + n == to;
}

void held_drop_unsent() {
  const SignalsOff off;
  const std::size_t end_from = held.end_from.load();
  const std::size_t committed = held.committed.load(std::memory_order_acquire);
  held.sent.store(end_from < committed ? end_from : committed);
}
