#include "console/host/tty_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace {

int tty_fd = -1;
termios saved_settings;
termios applied;  // raw mode or quiet, as the terminal's use needs
volatile std::sig_atomic_t mode_wanted = 0;

termios raw_settings(const termios& saved) {
  termios t = saved;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
  t.c_lflag |= ISIG | NOFLSH;
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  return t;
}

termios quiet_settings(const termios& saved) {
  termios t = saved;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return t;
}

// Raw mode turns flow control off, and then no key can start output that
// the terminal's flow control stopped while the user's settings were in
// force: during a stop, or on a paste it was still taking in just as raw mode
// came back. Output is started again, so that nothing waits for the terminal
// for ever.
void restart_held_output() {
  const bool flow_control_dropped =
      (saved_settings.c_iflag & IXON) != 0 && (applied.c_iflag & IXON) == 0;
  if (!flow_control_dropped) return;
  tcflow(tty_fd, TCOOFF);  // a stop by a key yields only to a start after a stop
  tcflow(tty_fd, TCOON);
}

}  // namespace

bool tty_setup(int fd, TtyUse use) {
  if (tcgetattr(fd, &saved_settings) != 0) return false;
  applied = use == TtyUse::keyboard ? raw_settings(saved_settings)
                                    : quiet_settings(saved_settings);
  tty_fd = fd;
  mode_wanted = 1;
  tty_resume();
  return true;
}

std::uint8_t tty_erase_key() {
  const cc_t erase = tty_fd >= 0 ? saved_settings.c_cc[VERASE] : _POSIX_VDISABLE;
  return erase == _POSIX_VDISABLE ? std::uint8_t{127} : static_cast<std::uint8_t>(erase);
}

void tty_restore() {
  mode_wanted = 0;
  tty_suspend();
}

void tty_suspend() {
  if (tty_fd >= 0) tcsetattr(tty_fd, TCSANOW, &saved_settings);
}

void tty_resume() {
  if (tty_fd < 0 || !mode_wanted) return;
  tcsetattr(tty_fd, TCSANOW, &applied);
  restart_held_output();
}
