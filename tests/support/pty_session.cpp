#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/utf8.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Stays at 0 or above, since poll takes a negative timeout as a wait without end.
int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Clock::time_point deadline_after(double seconds) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

bool is_locale_or_terminal(const char* entry) {
  return std::strncmp(entry, "LANG=", 5) == 0 || std::strncmp(entry, "LC_", 3) == 0 ||
         std::strncmp(entry, "TERM=", 5) == 0 || std::strncmp(entry, "LANGUAGE=", 9) == 0;
}

// Whether entry (NAME=value) sets a name that one of the given entries sets too.
bool given(const char* entry, const std::vector<std::string>& entries) {
  const std::string_view name(entry, std::strcspn(entry, "="));
  for (const std::string& other : entries) {
    // The '=' after the prefix keeps apart names that only begin alike: for the entry PATH=x,
    // another entry PATHS=y has 'S' at index 4 and does not match.
    if (other.size() > name.size() && other.starts_with(name) && other[name.size()] == '=') {
      return true;
    }
  }
  return false;
}

std::vector<std::string> child_environment(const PtyOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // An inherited entry gives way to one of the same name in the options, so the program does not
    // find both. Locale and terminal names come from the options alone, and an empty lang or
    // lc_all leaves its name unset there.
    if (!is_locale_or_terminal(*entry) && !given(*entry, options.environment)) {
      env.emplace_back(*entry);
    }
  }
  env.push_back("TERM=" + options.term);
  if (!options.lang.empty()) env.push_back("LANG=" + options.lang);
  if (!options.lc_all.empty()) env.push_back("LC_ALL=" + options.lc_all);
  env.insert(env.end(), options.environment.begin(), options.environment.end());
  return env;
}

// In the program's process: its standard descriptors as the options ask, the
// signals as a shell leaves them, then the program.
[[noreturn]] void exec_program(const std::string& path, std::vector<std::string>& env,
                               const PtyOptions& options, int input_fd, int error_fd) {
  if (input_fd >= 0) dup2(input_fd, STDIN_FILENO);
  if (error_fd >= 0) dup2(error_fd, STDERR_FILENO);
  for (int fd = 0; fd < 3; ++fd) {
    if (options.closed_fds & (1U << fd)) close(fd);
  }
  // Ignored signals stay ignored across exec, and lead_session ignored several of these before its
  // fork. Without the reset the terminal's keys could not interrupt or stop the program.
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCONT}) {
    signal(s, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::vector<char*> envp;
  // The pointers lead into env's own strings, so env must stay unchanged until execve.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execve(path.c_str(), argv, envp.data());
  _exit(127);
}

// The session leader on the terminal, in the place of a shell: it runs the
// program as the terminal's foreground job in a process group of its own (so
// that the program can be stopped, which an orphaned group cannot), tells its
// pid through report_fd, and ends as the program ended.
[[noreturn]] void lead_session(const std::string& path, std::vector<std::string>& env,
                               const PtyOptions& options, int input_fd, int error_fd,
                               int report_fd) {
  signal(SIGTTOU, SIG_IGN);  // to hand the terminal to the job
  // On a hang-up the kernel sends SIGHUP to the session leader; it has to outlive that to collect
  // the program's status.
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP}) signal(s, SIG_IGN);
  const pid_t program = fork();
  if (program == 0) {
    // SIGTTOU is still ignored here, inherited from the leader. Otherwise tcsetpgrp, called from a
    // background group, would stop the child before it runs the program.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    exec_program(path, env, options, input_fd, error_fd);
  }
  // Parent and child both set the group and hand over the terminal, because either may run first
  // after the fork; the later one repeats what is already done.
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  // Sent after the handover, so the constructor does not return a session whose program is still
  // waiting for the foreground.
  [[maybe_unused]] const ssize_t n = write(report_fd, &program, sizeof program);
  close(report_fd);
  int status = 0;
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    // The leader dies by the program's signal, so that wait_exit sees it as a signal and not as an
    // exit code. The default action comes back first, since an ignored signal would not end the
    // leader.
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

int colour_of(const VTermColor& colour, bool foreground) {
  // A default colour also carries an indexed or RGB type, so the default flag has to be tested
  // first.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // an RGB colour: never sent by the programs
}

// At least two columns: the emulator cannot hold a wide character (which
// the terminal itself echoes while a program is stopped) in one.
constexpr int kMinEmulatedSize = 2;

// Only the emulator's size is clamped: for 1 column the terminal reports 1 while the emulator
// holds 2.
int emulated(int size) { return std::clamp(size, kMinEmulatedSize, kMaxEmulatedSize); }

winsize window_size_of(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

// A pipe filled to the brim, so that the next write to it waits for a reader
// that never comes; the write end blocking again.
void fill_pipe(int write_end) {
  const int flags = fcntl(write_end, F_GETFL);
  // Without this flag the write that finds the pipe full would block here; with it the loop ends
  // on EAGAIN.
  fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  const char block[4096] = {};
  while (write(write_end, block, sizeof block) > 0 || errno == EINTR) {
  }
  // The flag belongs to the open pipe end and not to one descriptor, so the program would inherit
  // it and its writes would fail instead of waiting.
  fcntl(write_end, F_SETFL, flags);
}

}  // namespace

PtySession::PtySession(std::string_view program, PtyOptions options) : options_(options) {
  const winsize size = options.size_unreadable ? winsize{}
                                               : window_size_of(options.rows, options.columns);
  int slave = -1;
  const termios* settings = options.settings ? &*options.settings : nullptr;
  if (openpty(&master_, &slave, nullptr, settings, &size) != 0) throw std::runtime_error("openpty");
  if (!options.process_output) {
    termios output_settings{};
    tcgetattr(slave, &output_settings);
    output_settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &output_settings);
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, O_NONBLOCK);
  tcgetattr(master_, &before_);

  const std::string path = program_path(program);
  std::vector<std::string> env = child_environment(options);
  int input[2] = {-1, -1};
  if (options.input_pipe && pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  int error[2] = {-1, -1};
  if (options.error_blocked) {
    if (pipe2(error, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    fill_pipe(error[1]);
  }
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t holder = getpid();
  leader_ = fork();
  if (leader_ < 0) throw std::runtime_error("fork");
  if (leader_ == 0) {
    // The leader ends with the process that holds the master, however that
    // one ends (a killed one closes the master, but the hang-up that brings
    // reaches only the leader, which ignores it); as the terminal's
    // controlling process, its end then hangs up the program's group. The
    // death signal comes when the thread that made the session ends: the
    // sessions are made on the main thread.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != holder) _exit(126);
    close(master_);
    close(report[0]);
    if (input[1] >= 0) close(input[1]);
    if (login_tty(slave) != 0) _exit(126);
    lead_session(path, env, options, input[0], error[1], report[1]);
  }
  close(slave);
  if (input[0] >= 0) close(input[0]);
  input_pipe_ = input[1];
  if (error[1] >= 0) close(error[1]);
  error_pipe_ = error[0];
  close(report[1]);
  if (read(report[0], &pid_, sizeof pid_) != static_cast<ssize_t>(sizeof pid_)) pid_ = -1;
  close(report[0]);

  emulated_rows_ = emulated(options.rows);
  emulated_columns_ = emulated(options.columns);
  vt_ = vterm_new(emulated_rows_, emulated_columns_);
  vterm_set_utf8(vt_, 1);
  vscreen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(vscreen_, 1);
}

PtySession::~PtySession() {
  if (!reaped_) {
    // Killing the leader alone could leave a program running that ignores SIGHUP.
    if (pid_ > 0) kill(pid_, SIGKILL);
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (input_pipe_ >= 0) close(input_pipe_);
  if (error_pipe_ >= 0) close(error_pipe_);
  if (vt_ != nullptr) vterm_free(vt_);
}

void PtySession::send(std::string_view bytes) {
  constexpr double kLongTime = 30;
  if (offer(bytes, kLongTime) != bytes.size()) throw std::runtime_error("write to the terminal");
}

std::size_t PtySession::offer(std::string_view bytes, double seconds) {
  const auto deadline = deadline_after(seconds);
  std::size_t written = 0;
  while (written < bytes.size() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    // With 0 seconds, as send_some asks, the first EAGAIN ends the loop and the count so far is
    // returned.
    const int left = milliseconds_left(deadline);
    if (left == 0) break;
    // Full: read output (the program may be waiting to write) until there is room.
    pollfd fd{master_, POLLIN | POLLOUT, 0};
    if (poll(&fd, 1, left < 20 ? left : 20) > 0 && (fd.revents & POLLIN) != 0) pump(0);
  }
  return written;
}

void PtySession::resize(int rows, int columns) {
  // The emulator first, so that what the program draws for the new size is read at it.
  options_.rows = rows;
  options_.columns = columns;
  emulated_rows_ = emulated(rows);
  emulated_columns_ = emulated(columns);
  vterm_set_size(vt_, emulated_rows_, emulated_columns_);
  const winsize size = window_size_of(rows, columns);
  // The kernel sends SIGWINCH to the terminal's foreground group when the size changes.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  // With no descriptor left, poll would only time out and pump would go on returning true, so the
  // end is set by hand.
  output_ended_ = true;
}

std::size_t PtySession::send_some(std::string_view bytes) { return offer(bytes, 0); }

void PtySession::pipe_input(std::string_view bytes) {
  if (input_pipe_ < 0) throw std::runtime_error("no input pipe");
  while (!bytes.empty()) {
    const ssize_t n = write(input_pipe_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Closing gives the program its end of file, so the pipe serves for a single call; the next one
  // throws.
  close(input_pipe_);
  input_pipe_ = -1;
}

void PtySession::stop_output() {
  // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal.
  const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0 || tcflow(slave, TCOOFF) != 0) throw std::runtime_error("stop the output");
  close(slave);
}

bool PtySession::start_output() {
  if (master_ < 0) return false;
  const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) return false;
  const bool started = tcflow(slave, TCOON) == 0;
  close(slave);
  return started;
}

void PtySession::set_settings(const termios& settings) {
  if (tcsetattr(master_, TCSANOW, &settings) != 0) throw std::runtime_error("set the settings");
}

void PtySession::send_signal(int signal_number) { kill(pid_, signal_number); }

void PtySession::write_elsewhere(std::string_view bytes) {
  // Goes past the terminal and received_: the screen changes as if another program had written to
  // it, while the record of this program's output stays as it was.
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

bool PtySession::pump(int timeout_ms) {
  if (output_ended_) return false;

  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return true;
  char bytes[4096];
  const ssize_t n = read(master_, bytes, sizeof bytes);
  if (n > 0) {
    received_.append(bytes, static_cast<std::size_t>(n));
    // The emulator keeps its state between calls, so an escape sequence split over two reads is
    // still understood.
    vterm_input_write(vt_, bytes, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  output_ended_ = true;  // EIO: the program and every holder of the terminal are gone
  return false;
}

bool PtySession::wait_until(const std::function<bool()>& condition, double timeout_seconds) {
  const auto deadline = deadline_after(timeout_seconds);
  for (;;) {
    if (condition()) return true;
    const int left = milliseconds_left(deadline);
    if (left == 0) return false;
    // Short slices, so that conditions on the settings or the process are seen too.
    if (!pump(left < 20 ? left : 20)) return condition();
  }
}

bool PtySession::pump_for(double seconds) {
  wait_until([] { return false; }, seconds);
  return !output_ended_;
}

void PtySession::read_what_is_there() {
  int waiting = 0;
  if (ioctl(master_, FIONREAD, &waiting) != 0 || waiting == 0) {
    pump(0);  // no count, or none: a read tells whether the output has ended
    return;
  }
  // The goal is fixed before reading, so a program that keeps writing cannot hold the loop: 10000
  // waiting bytes take at least three reads of up to 4096.
  const std::size_t until = received_.size() + static_cast<std::size_t>(waiting);
  while (received_.size() < until && pump(0)) {
  }
}

bool PtySession::wait_for_row(int y, std::string_view text, double timeout_seconds) {
  return wait_until([&] { return row(y) == text; }, timeout_seconds);
}

std::string PtySession::row(int y) const {
  std::string text;
  for (int x = 0; x < emulated_columns_; ++x) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vscreen_, VTermPos{y, x}, &cell);
    if (cell.chars[0] == 0) text += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      append_utf8(text, cell.chars[i]);
    }
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::screen() const {
  std::string text;
  for (int y = 0; y < emulated_rows_; ++y) text += "|" + row(y) + "\n";
  return text;
}

CellLook PtySession::look(int x, int y) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vscreen_, VTermPos{y, x}, &cell);
  return {colour_of(cell.fg, true), colour_of(cell.bg, false), cell.attrs.blink != 0};
}

CursorPosition PtySession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.col, pos.row};
}

ExitStatus PtySession::wait_exit(double timeout_seconds) {
  if (reaped_) return status_;
  const auto deadline = deadline_after(timeout_seconds);
  // Output is read to its end first, since a program blocked on a full terminal could not exit.
  while (pump(milliseconds_left(deadline)) && milliseconds_left(deadline) > 0) {
  }
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(leader_, &status, WNOHANG)) == 0 && milliseconds_left(deadline) > 0) {
    pollfd none{-1, 0, 0};
    poll(&none, 0, 10);  // the program closed its terminal and has yet to end
  }
  if (done == 0) {
    status_.timed_out = true;
    // Only the program is killed; the leader sees that end, repeats it and is reaped below.
    kill(pid_, SIGKILL);
    waitpid(leader_, &status, 0);
  }
  // A child can be waited for once, so later calls return status_ and the destructor leaves both
  // pids alone.
  reaped_ = true;
  if (WIFEXITED(status)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) status_.signal = WTERMSIG(status);
  return status_;
}

bool PtySession::wait_stopped(double timeout_seconds) {
  return wait_until([&] { return process_state(pid_) == 'T'; }, timeout_seconds);
}

termios PtySession::settings_now() const {
  termios t{};
  // On Linux the master answers with the slave's settings, so no slave has to be open here.
  tcgetattr(master_, &t);
  return t;
}

int PtySession::lines_typed_ahead() const {
  const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) return 0;
  int queued = 0;
  // The result is a count of bytes: in canonical mode Linux counts those of finished lines, so
  // "ab" and a newline typed ahead give 3.
  if (ioctl(slave, FIONREAD, &queued) != 0) queued = 0;
  close(slave);
  return queued;
}

bool same_settings(const termios& a, const termios& b) {
  // Flags and control characters decide; the line speeds are not compared.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string describe_settings(const termios& t) {
  std::ostringstream out;
  out << std::hex << "iflag " << t.c_iflag << " oflag " << t.c_oflag << " cflag " << t.c_cflag
      << " lflag " << t.c_lflag << " cc";
  // cc_t is a character type, and without the cast the stream would print raw characters.
  for (const cc_t c : t.c_cc) out << ' ' << static_cast<unsigned>(c);
  return out.str();
}
