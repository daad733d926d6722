// The host of a real process: the terminal or pipes on standard input and
// output, the terminal's settings, and the signals.
//
// Standard output chooses how the screen is shown, once at start-up:
//   terminal mode    the terminal shows the window model as of every show(),
//                    drawn by terminal_screen, and drawn whole again at once
//                    when its size changes or it was used by others
//   transcript mode  (a pipe, a file, or a terminal whose TERM is dumb) every
//                    byte that passes the character output, in order; no
//                    escape sequences, nothing for clearing, colours or scrolling
// Either way what a show() brings is held (held_output) and written in few
// writes: before a wait for a key, at every end, and on a short timer.
// Standard input chooses how keys are read:
//   terminal input   raw mode, keys decoded by key_decoder
//   piped input      every byte a key code (see PipedDecoder)
// The drawing, the bell, the farewell and the decoding of the keys are the
// terminal session's (terminal_session); this host carries its bytes.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/posix/fd_output.h"
#include "console/posix/held_output.h"
#include "console/posix/host_signals.h"
#include "console/terminal/latin2.h"
#include "console/posix/signals_off.h"
#include "console/posix/standard_fds.h"
#include "console/terminal/terminal_session.h"
#include "console/host_interface.h"
#include "console/posix/tty_mode.h"
#include "console/trace/trace_sink.h"
#include "console/window.h"

namespace {

constexpr ScreenSize kUnknownSize = {80, 25};

struct Output {
  bool terminal;  // terminal mode; else transcript mode
  ScreenSize size;
  const Window* model;  // terminal mode: the window last shown, to draw anew
};

struct Input {
  bool terminal;  // terminal input; else piped input
  int wake_fd;    // readable after SIGINT, SIGCONT, SIGWINCH
};

static_assert(kScreenUpdateMaxBytes <= kHeldBytes / 2, "an update always finds room");
static_assert(kScreenFarewellMaxBytes <= kFarewellMaxBytes, "the signal handlers hold it whole");
static_assert(sizeof kScreenCutFarewell - 1 <= kFarewellMaxBytes, "the signal handlers hold it whole");

Output output;
Input input;
TerminalSession session;

// --- the screen ---

std::string_view locale_name() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// A terminal that cannot address the cursor gets a transcript, as a pipe would.
bool shows_terminal_mode() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

// The terminal's size; 0 by 0 when it cannot be read.
winsize terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return {};
  }
  return size;
}

ScreenSize window_size(const winsize& size) {
  if (size.ws_col == 0 || size.ws_row == 0) return kUnknownSize;
  return {static_cast<std::uint8_t>(size.ws_col >= 80 ? 80 : 40),
          static_cast<std::uint8_t>(size.ws_row < kMaxRows ? size.ws_row : kMaxRows)};
}

// The farewell the signal handlers write, as the screen now stands.
void pass_farewell_on() {
  set_signal_farewell(session_farewell(session), session_farewell_size(session));
}

void setup_output() {
  output.terminal = shows_terminal_mode();
  output.size = kUnknownSize;
  if (!output.terminal) return;
  const winsize size = terminal_size();
  output.size = window_size(size);
  session_start_screen(session, output.size, size.ws_row, size.ws_col,
                       locale_speaks_utf8(locale_name()));
  pass_farewell_on();
  // Only here, where standard output is a terminal, may an end on a signal
  // discard what was not read (transcript mode has no sequence to cut).
  set_signal_cut_farewell(kScreenCutFarewell, sizeof kScreenCutFarewell - 1);
}

// After a size change or a continue the terminal is drawn whole at the next update.
bool follow_terminal() {
  const bool resized = take_resized();
  const bool continued = take_continued();
  if (!resized && !continued) return false;
  const winsize size = terminal_size();
  screen_resize(session.screen, size.ws_row, size.ws_col);
  return true;
}

void show_on_terminal(const Window& model) {
  output.model = &model;
  follow_terminal();
  held_make_room(kScreenUpdateMaxBytes);
  ByteSink sink{held_tail(), held_room(), 0};
  const bool farewell_changed = session_show(session, model, sink);
  trace_shown(sink.size);
  if (!farewell_changed) {
    held_commit(sink.size);
    return;
  }
  // A signal's handler sends the farewell after the committed bytes: it must
  // see the update and the farewell it needs at the same moment.
  const SignalsOff off;
  held_commit(sink.size);
  pass_farewell_on();
}

// The end's last flush: in terminal mode the farewell (the shell's prompt,
// or the note, starts at the left edge of a row; the message is written at
// the cursor), then the message. A signal that cuts the end short sends them
// with the rest of what is held, and nothing of its own.
void hold_end(std::string_view message) {
  held_make_room(kScreenFarewellMaxBytes + message.size());
  const SignalsOff off;
  ByteSink sink{held_tail(), kScreenFarewellMaxBytes, 0};
  if (output.terminal) screen_farewell(session.screen, message.empty(), sink);
  if (!message.empty()) std::memcpy(sink.data + sink.size, message.data(), message.size());
  held_commit_end(sink.size + message.size());
  set_signal_farewell("", 0);
}

// Before a wait for a key: the terminal drawn anew if it asked, and
// everything held written.
void send_before_waiting() {
  if (output.terminal && output.model != nullptr && follow_terminal()) {
    show_on_terminal(*output.model);
  }
  held_send();
}

// --- the keyboard ---

void setup_input() {
  // The handlers first: from the moment a setting changes, every way out restores it.
  input.wake_fd = install_signal_handlers();
  input.terminal = tty_setup(STDIN_FILENO, TtyUse::keyboard);
  // Keys from a pipe, output on a terminal (a transcript too): what is typed
  // there is not echoed over it. Nothing changes when output is no terminal.
  if (!input.terminal) tty_setup(STDOUT_FILENO, TtyUse::display);
  session_start_keys(session, input.terminal ? KeySource::terminal : KeySource::pipe,
                     tty_erase_key(), locale_speaks_utf8(locale_name()));
}

int read_input(std::uint8_t* bytes, std::size_t capacity) {
  const ssize_t n = read(STDIN_FILENO, bytes, capacity);
  if (n > 0) return static_cast<int>(n);
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    return kReadEnded;  // end of input, a terminal gone (EIO), or no input at all
  }
  return kReadWoken;
}

// Standard input, and the wake descriptor that cuts a wait short for a signal.
class StandardInput final : public KeyPort {
 public:
  bool break_pending() override { return break_key_pending(); }

  // Sends what is held first, then waits for input, a signal or the timeout.
  int read(std::uint8_t* bytes, std::size_t capacity, int timeout_ms) override {
    send_before_waiting();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {input.wake_fd, POLLIN, 0}};
    const int ready = poll(fds, input.wake_fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? kReadWoken : kReadEnded;
    if (ready == 0) return kReadTimedOut;
    if (fds[1].revents != 0) drain_wake();
    if (fds[0].revents != 0) return read_input(bytes, capacity);
    return kReadWoken;
  }
};

static_assert(kWaitForever == -1, "poll's timeout of no limit");

StandardInput keyboard;

// --- the host ---

class PosixHost final : public Host {
 public:
  ScreenSize screen_size() override { return output.size; }
  std::uint8_t start_attribute() override { return 0x07; }

  void put(std::uint8_t byte) override {
    if (output.terminal) {
      session_put(session, byte);
      return;
    }
    held_put(static_cast<char>(byte));
    trace_shown(1);
  }

  void show(const Window& model) override {
    if (output.terminal) {
      show_on_terminal(model);
    } else {
      held_commit(0);
    }
    trace_output();  // a traced build: where each event's output ends
  }

  Key read_key() override { return session_read_key(session, keyboard); }

  void discard_typeahead() override {
    session_discard(session);
    if (input.terminal) tcflush(STDIN_FILENO, TCIFLUSH);
  }

  bool take_break() override { return take_break_key(); }

  [[noreturn]] void exit(std::uint8_t code, std::string_view message,
                         std::string_view note) override {
    held_commit(0);  // transcript mode: what was put since the last show goes too
    hold_end(message);
    held_send();
    tty_restore();
    if (!note.empty()) {
      write_if_possible(STDERR_FILENO, note.data(), note.size());
      write_if_possible(STDERR_FILENO, "\n", 1);
    }
    _exit(code);
  }
};

PosixHost host;

}  // namespace

Host& process_host() {
  reserve_standard_fds();
  setup_output();
  setup_input();
  return host;
}
