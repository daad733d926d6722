#include "tests/fuzz/programs/run_case.h"

#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/pty_session.h"

namespace {

// The bounds. They leave room for a sanitized build on a busy machine; a
// program that is not stuck ends far sooner.
constexpr double kStartSeconds = 10;   // to the first output
constexpr double kOfferSeconds = 0.5;  // for the terminal to take a piece
constexpr double kStopSeconds = 5;     // to stop on SIGTSTP
constexpr double kFinishSeconds = 10;  // to end once the closing keys begin
constexpr double kPatience = 2;        // for a Fibonacci program to finish computing
constexpr double kQuitSeconds = 3;     // to end on SIGTERM, SIGHUP or SIGQUIT
constexpr double kStalledSeconds = 1;  // to act on a signal while the output is held (the
                                       // program waits 200 ms for the terminal to read on)
constexpr double kRoundPause = 0.03;   // between the closing lines
constexpr std::size_t kLastOutputBytes = 300;  // shown with a failure

// Lines that bring every prompt to an end: a number (10 suits every program
// and base), a message with a vowel (a number prompt stops on it with 106),
// and Enter for the final wait. Ctrl-A first clears what was typed before.
constexpr const char* kClosingLines[] = {"\x01" "10\r", "\x01" "a\r", "\r"};

// The programs whose running time grows without bound with the value typed.
bool may_compute_long(const std::string& program) {
  return program == "fib_list" || program == "fib_sum" || program == "fib_term";
}

bool documented_exit(int code) {
  for (const int known : {0, 255, 106, 200, 202, 205, 207}) {
    if (code == known) return true;
  }
  return false;
}

bool is_run_error(int code) { return code != 0 && code != 255; }

termios new_terminal_settings() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  termios settings{};
  tcgetattr(slave, &settings);
  close(master);
  close(slave);
  return settings;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

class Deadline {
 public:
  explicit Deadline(double seconds)
      : at_(std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds))) {}
  bool passed() const { return std::chrono::steady_clock::now() >= at_; }

 private:
  std::chrono::steady_clock::time_point at_;
};

PtyOptions options_for(const Terminal& t, const SanitizerReports& reports) {
  static const termios kNewTerminal = new_terminal_settings();
  PtyOptions options;
  options.rows = t.rows;
  options.columns = t.columns;
  options.term = t.term;
  options.lang = t.lang;
  options.lc_all = t.lc_all;
  termios settings = kNewTerminal;
  // Keys typed while a program ends meet the settings it has just restored.
  // There the suspend key would stop it for good, the stop key hold its
  // last output, and a signal key without NOFLSH discard that output: a
  // terminal's doing, not the program's.
  settings.c_lflag |= NOFLSH;
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
  settings.c_cc[VSTOP] = _POSIX_VDISABLE;
  settings.c_cc[VERASE] = t.erase;
  settings.c_iflag |= t.iflag_on;
  settings.c_lflag &= ~t.lflag_off;
  options.settings = settings;
  options.environment = reports.environment();
  return options;
}

class Runner {
 public:
  Runner(const Case& c, SanitizerReports& reports)
      : case_(c), reports_(reports), session_(c.program, options_for(c.terminal, reports)) {}

  Outcome run() {
    if (!session_.wait_until([&] { return !session_.received().empty(); }, kStartSeconds)) {
      if (!session_.output_ended()) fail("no output within the start bound");
    }
    for (const Event& event : case_.events) {
      if (!outcome_.failure.empty() || gone()) break;
      outcome_.log += describe(event) + '\n';
      act(event);
    }
    if (outcome_.failure.empty()) finish();
    judge_end();
    outcome_.screen = session_.screen();
    const std::string& received = session_.received();
    outcome_.last_output = received.substr(received.size() -
                                           std::min(received.size(), kLastOutputBytes));
    return outcome_;
  }

 private:
  void fail(const std::string& why) {
    if (outcome_.failure.empty()) outcome_.failure = why;
  }

  bool gone() const {
    const char state = process_state(session_.pid());
    return state == 'Z' || state == 'X' || state == '?';
  }

  // Reads output (when there is a terminal) until the program is gone or the
  // seconds have run out; false in that case.
  bool wait_gone(double seconds, bool read_output = true) {
    const Deadline deadline(seconds);
    while (!gone()) {
      if (deadline.passed()) return false;
      if (read_output && !session_.output_ended()) {
        session_.pump_for(0.01);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return true;
  }

  // Whether every byte went in.
  bool type(const std::string& bytes, double seconds = kOfferSeconds) {
    const std::size_t taken = session_.offer(bytes, seconds);
    if (taken == bytes.size()) return true;
    outcome_.log += "  (the terminal took " + std::to_string(taken) + " of " +
                    std::to_string(bytes.size()) + " bytes)\n";
    return false;
  }

  void pause(int milliseconds) { session_.pump_for(milliseconds / 1000.0); }

  void expect_settings_as_before(const char* when) {
    if (!same_settings(session_.settings_before(), session_.settings_now())) {
      fail(std::string("the terminal's settings differ ") + when + ": " +
           describe_settings(session_.settings_now()) + ", before " +
           describe_settings(session_.settings_before()));
    }
  }

  void act(const Event& event) {
    switch (event.action) {
      case Action::type:
        for (std::size_t i = 0; i < event.pieces.size(); ++i) {
          if (i > 0) pause(event.pause_ms);
          type(event.pieces[i]);
        }
        return;
      case Action::resize:
        session_.resize(event.rows, event.columns);
        return;
      case Action::signal:
        session_.send_signal(event.signal_number);
        if (event.ends) expect_gone_soon();
        return;
      case Action::stop_continue:
        stop_and_continue(event);
        return;
      case Action::pause:
        pause(event.pause_ms);
        return;
      case Action::hang_up:
        session_.hang_up();
        hung_up_ = true;
        return;
      case Action::stall_signal:
        signal_while_stalled(event);
        return;
    }
  }

  void expect_gone_soon() {
    if (!wait_gone(kQuitSeconds)) fail("did not end at once on the signal");
  }

  void stop_and_continue(const Event& event) {
    session_.send_signal(SIGTSTP);
    if (!session_.wait_stopped(kStopSeconds)) {
      if (!gone()) fail("did not stop on SIGTSTP");
      return;
    }
    expect_settings_as_before("while the program is stopped");
    for (const std::string& piece : event.pieces) type(piece, 0.1);
    pause(event.pause_ms);
    session_.send_signal(SIGCONT);
  }

  // The terminal stops taking output; the signal must act all the same.
  void signal_while_stalled(const Event& event) {
    try {
      session_.stop_output();
    } catch (const std::runtime_error&) {
      return;  // the program has just ended and closed its terminal
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(event.pause_ms));
    session_.send_signal(event.signal_number);
    if (event.signal_number == SIGTSTP) {
      if (!wait_state('T', kStalledSeconds)) {
        fail("did not stop on SIGTSTP while its output was held: " + where_it_waits());
      } else if (!gone()) {
        expect_settings_as_before("while stopped with its output held");
      }
    } else if (!wait_gone(kStalledSeconds, false)) {
      fail("did not end on a signal while its output was held: " + where_it_waits());
    }
    session_.start_output();
    session_.send_signal(SIGCONT);
  }

  // Waits, without reading, until the program is in the state or gone.
  bool wait_state(char state, double seconds) {
    const Deadline deadline(seconds);
    while (process_state(session_.pid()) != state && !gone()) {
      if (deadline.passed()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Types the closing lines until the program ends; one still computing a
  // Fibonacci term is ended with SIGQUIT.
  void finish() {
    const bool computes = may_compute_long(case_.program);
    const Deadline patience(kPatience), deadline(kFinishSeconds);
    while (!hung_up_ && !gone() && !deadline.passed()) {
      for (const char* line : kClosingLines) {
        session_.offer(line, 0.1);
        session_.pump_for(kRoundPause);
      }
      if (computes && patience.passed() && computing()) break;
    }
    if (wait_gone(hung_up_ ? (computes ? kPatience : kFinishSeconds) : 0)) return;
    if (computes && computing()) {
      // The quit key's signal itself: the key would wait behind the keys
      // typed ahead once the terminal's input is full.
      outcome_.quit_computing = true;
      session_.send_signal(SIGQUIT);
      if (wait_gone(kQuitSeconds)) return;
    }
    fail("did not end: " + where_it_waits() + "\n  settings now: " +
         describe_settings(session_.settings_now()));
  }

  // What the kernel tells of a process that does not end, thread by thread.
  std::string where_it_waits() const {
    std::string report;
    for (const pid_t thread : threads_of(session_.pid())) {
      const std::string proc = "/proc/" + std::to_string(thread);
      report += "thread " + std::to_string(thread) + ": state " + process_state(thread) +
                ", waiting in " + read_file(proc + "/wchan") + "\n";
      std::istringstream status(read_file(proc + "/status"));
      for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Sig") || line.starts_with("ShdPnd")) report += "  " + line + "\n";
      }
      report += read_file(proc + "/stack");
    }
    return report;
  }

  // Whether any of its threads runs: the program may run on a thread of its own.
  bool running() const {
    for (const pid_t thread : threads_of(session_.pid())) {
      if (process_state(thread) == 'R') return true;
    }
    return false;
  }

  bool computing() {
    for (int i = 0; i < 10; ++i) {
      if (running()) return true;
      if (hung_up_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      } else {
        session_.pump_for(0.01);
      }
    }
    return false;
  }

  // How it ended: after a failure it is killed first, and only the
  // sanitizer's reports are looked for.
  void judge_end() {
    const ExitStatus status = session_.wait_exit(outcome_.failure.empty() ? kQuitSeconds : 0);
    const std::string sanitizer = reports_.take_new();
    if (!sanitizer.empty()) {
      outcome_.failure += (outcome_.failure.empty() ? "" : "; and ") +
                          std::string("a sanitizer report:\n") + sanitizer;
    }
    if (!outcome_.failure.empty()) return;
    if (status.timed_out) fail("did not end");
    if (!status.exited) fail("ended by signal " + std::to_string(status.signal));
    outcome_.exit_code = status.code;
    if (status.exited && !documented_exit(status.code)) {
      fail("exit code " + std::to_string(status.code) + " is not a documented one");
    }
    if (hung_up_) return;  // no terminal left to look at
    expect_settings_as_before("after the end");
    const std::string message = "Runtime error " + std::to_string(status.code) + " at ";
    if (status.exited && is_run_error(status.code) &&
        session_.received().find(message) == std::string::npos) {
      fail("exit code " + std::to_string(status.code) + " without its message");
    }
  }

  const Case& case_;
  SanitizerReports& reports_;
  PtySession session_;
  bool hung_up_ = false;
  Outcome outcome_;
};

}  // namespace

Outcome run_case(const Case& c, SanitizerReports& reports) { return Runner(c, reports).run(); }
