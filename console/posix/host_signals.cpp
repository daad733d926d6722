#include "console/posix/host_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/posix/fd_output.h"
#include "console/posix/held_output.h"
#include "console/posix/tty_mode.h"

namespace {

volatile std::sig_atomic_t break_flag = 0;
int wake_read = -1;
int wake_write = -1;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

// Two farewell buffers: the main thread fills the one not in use and then
// flips the index, so a handler never reads one half written.
char farewell[2][kFarewellMaxBytes];
std::size_t farewell_size[2];
volatile std::sig_atomic_t farewell_index = 0;

char cut_farewell[kFarewellMaxBytes];
std::size_t cut_farewell_size = 0;

// The terminal stopped taking bytes in the middle of what is held or of the
// farewell, so what it took may end inside a sequence. What it has not read
// is discarded (what its own break does when it flushes), which leaves it
// room to take the cut farewell at once: CAN ends the sequence cut short,
// and the rest leaves the terminal plain for the shell. No terminal, no
// cut farewell: nothing is discarded. True when it cut the output short.
bool cut_output_short() {
  if (cut_farewell_size == 0) return false;
  tcflush(STDOUT_FILENO, TCOFLUSH);
  write_without_blocking(STDOUT_FILENO, cut_farewell, cut_farewell_size);
  return true;
}

// What the screen still holds, then the farewell, as the terminal takes
// them: a terminal that has stopped reading must not hold up the end or the
// stop (the settings are restored before), and one that reads gets the
// sequence it was cut in whole and then the farewell. The farewell follows
// only the whole of what is held, so that it never lands inside a sequence.
// True when the terminal stopped taking them and the output was cut short.
bool write_farewell() {
  const WritePatience patience{kFarewellIdleMs, deadline_after_ms(kFarewellMostMs)};
  if (held_send_patiently(patience)) {
    const int i = farewell_index;
    const std::size_t size = farewell_size[i];
    if (size == 0 || write_patiently(STDOUT_FILENO, farewell[i], size, patience) == size) {
      return false;
    }
  }
  return cut_output_short();
}

// Wakes a blocked key read.
void wake() { [[maybe_unused]] const ssize_t n = write(wake_write, "", 1); }

void on_break_key(int) {
  const int saved_errno = errno;
  break_flag = 1;
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  resized = 1;
  wake();
  errno = saved_errno;
}

void on_system_break(int) {
  tty_restore();
  write_farewell();
  _exit(255);
}

void handle(int signal_number, void (*handler)(int));

void on_stop(int) {
  const int saved_errno = errno;
  tty_suspend();
  // What the terminal did not take would go on inside the sequence it cut.
  if (write_farewell()) held_drop_unsent();
  // Stop with the default action, then take the signal again once continued.
  handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  handle(SIGTSTP, on_stop);
  // Continued, or never stopped (an orphaned process group ignores the stop):
  // raw mode again, and the screen drawn anew since the farewell reset the pen.
  tty_resume();
  continued = 1;
  wake();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  tty_resume();
  continued = 1;
  wake();
  errno = saved_errno;
}

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked wait sees EINTR and looks at the flag
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

int install_signal_handlers() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read = fds[0];
    wake_write = fds[1];
  }
  handle(SIGINT, on_break_key);
  handle(SIGTERM, on_system_break);
  handle(SIGHUP, on_system_break);
  handle(SIGQUIT, on_system_break);
  handle(SIGTSTP, on_stop);
  handle(SIGCONT, on_continue);
  handle(SIGWINCH, on_resize);
  handle(SIGPIPE, SIG_IGN);
  return wake_read;
}

bool break_key_pending() { return break_flag != 0; }

bool take_break_key() {
  if (break_flag == 0) return false;
  break_flag = 0;
  return true;
}

void drain_wake() {
  char bytes[64];
  while (read(wake_read, bytes, sizeof bytes) > 0) {
  }
}

void set_signal_farewell(const char* bytes, std::size_t size) {
  const int next = 1 - farewell_index;
  if (size > kFarewellMaxBytes) size = kFarewellMaxBytes;
  std::memcpy(farewell[next], bytes, size);
  farewell_size[next] = size;
  farewell_index = next;
}

void set_signal_cut_farewell(const char* bytes, std::size_t size) {
  if (size > kFarewellMaxBytes) size = kFarewellMaxBytes;
  std::memcpy(cut_farewell, bytes, size);
  cut_farewell_size = size;
}

bool take_continued() {
  if (!continued) return false;
  continued = 0;
  return true;
}

bool take_resized() {
  if (!resized) return false;
  resized = 0;
  return true;
}
