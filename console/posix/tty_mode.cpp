#include "console/posix/tty_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "console/posix/signals_off.h"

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

// Whether raw mode takes away flow control that the user's settings have.
bool drops_flow_control() {
  return (saved_settings.c_iflag & IXON) != 0 && (applied.c_iflag & IXON) == 0;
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

// Where raw mode drops the user's flow control, the terminal starts output that
// its flow control stopped meanwhile; output held by TCOOFF stays held.
void tty_resume() {
  if (tty_fd < 0 || !mode_wanted) return;
  tcsetattr(tty_fd, TCSANOW, &applied);
}

// Flow control on for a moment and off again: the terminal starts output
// that its flow control stopped, as when raw mode came in.
void tty_release_flow_stop() {
  if (tty_fd < 0 || !mode_wanted || !drops_flow_control()) return;
  if (tcgetpgrp(tty_fd) != getpgrp()) return;  // a job in the background leaves the settings be
  // A handler that stops or ends the process never sees the moment between.
  const SignalsOff off;
  termios flow_on = applied;
  flow_on.c_iflag |= IXON;
  // No byte is a start or stop key meanwhile, so no key is lost to it.
  flow_on.c_cc[VSTART] = _POSIX_VDISABLE;
  flow_on.c_cc[VSTOP] = _POSIX_VDISABLE;
  tcsetattr(tty_fd, TCSANOW, &flow_on);
  tcsetattr(tty_fd, TCSANOW, &applied);
}
