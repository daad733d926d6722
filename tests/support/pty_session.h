// Runs a real exercise program in a pseudo-terminal and reads what it shows
// through a terminal emulator: the rows, the colours of chosen cells, the
// cursor, the exit status and the terminal's settings before and after.
// Every wait pumps the program's output until a condition holds or a timeout
// runs out; none sleeps for a fixed time.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

// The emulator shows at most this many rows and columns of a larger terminal:
// more than a window of the programs ever covers.
constexpr int kMaxEmulatedSize = 256;

struct PtyOptions {
  std::string lang = "C.UTF-8";
  std::string lc_all;     // empty: LC_ALL is not set
  std::string term = "xterm";
  int rows = 25;
  int columns = 80;
  std::optional<termios> settings;      // the terminal's settings at the start, if not the system's
  std::vector<std::string> environment;  // more NAME=value entries for the program
  bool size_unreadable = false;  // the terminal reports no size (0 by 0)
  unsigned closed_fds = 0;  // bit n set: standard descriptor n is closed (kClosedInput, ...)
  bool input_pipe = false;  // standard input from a pipe the test writes (pipe_input)
  bool error_blocked = false;  // standard error a pipe that is full and never read
  // The terminal's output processing (OPOST, with its CR before every LF);
  // off, the bytes read are exactly those the program wrote.
  bool process_output = true;
};

struct ExitStatus {
  bool exited = false;  // ended by exit with code
  int code = -1;
  int signal = 0;       // the signal that ended it, if any
  bool timed_out = false;
};

// A colour as the emulator reports it: kDefaultColour or a palette index 0..15
// in the terminal's own numbering (1 red, 4 blue, ...).
constexpr int kDefaultColour = -1;

struct CellLook {
  int foreground;
  int background;
  bool blink;
};

struct CursorPosition {
  int x, y;
  bool operator==(const CursorPosition&) const = default;
};

class PtySession {
 public:
  // Starts the program found by program_path(name).
  explicit PtySession(std::string_view program, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Writes every byte, reading the program's output while the terminal's
  // input is full; throws when the program has taken nothing for a long time.
  void send(std::string_view bytes);
  // Writes what the terminal takes within the seconds, reading output
  // meanwhile: how many bytes went in (fewer when the program stops reading).
  std::size_t offer(std::string_view bytes, double seconds);
  // Closes the terminal's master side: the program's terminal hangs up, and
  // nothing is read or sent any more.
  void hang_up();
  // Writes what the terminal takes at once of bytes, without waiting for
  // room; returns how many it took.
  std::size_t send_some(std::string_view bytes);
  // With PtyOptions::input_pipe: writes bytes to the program's standard input
  // and closes it.
  void pipe_input(std::string_view bytes);
  // Stops the terminal's output, as a flow-control stop does: from now on
  // every write of the program to it waits, as for a terminal that has
  // stopped reading.
  void stop_output();
  // Lets the output go on after stop_output; false when the terminal is gone.
  bool start_output();
  // Gives the terminal new settings from outside, as another process on it may.
  void set_settings(const termios& settings);
  // Feeds bytes to the emulator as if another program had written them to the
  // terminal (a shell while the program was stopped).
  void write_elsewhere(std::string_view bytes);
  void send_signal(int signal_number);
  // Gives the terminal a new size (TIOCSWINSZ, which sends SIGWINCH), the
  // emulator with it, from 2 to kMaxEmulatedSize in each direction.
  void resize(int rows, int columns);
  int rows() const { return options_.rows; }
  int columns() const { return options_.columns; }

  // Pumps output until condition() holds; false when the timeout ran out or
  // the program's output ended first without it holding.
  bool wait_until(const std::function<bool()>& condition, double timeout_seconds = 10);
  // Reads output for the seconds, or until it ends: false once it has ended.
  bool pump_for(double seconds);
  // Reads what the program has written so far (not what it writes meanwhile),
  // waiting for nothing more.
  void read_what_is_there();
  // Waits until row y reads exactly text (trailing blanks aside).
  bool wait_for_row(int y, std::string_view text, double timeout_seconds = 10);

  // Row y as UTF-8 text, trailing blanks cut.
  std::string row(int y) const;
  // Every row, one a line, for failure messages.
  std::string screen() const;
  CellLook look(int x, int y) const;
  CursorPosition cursor() const;
  // Every byte the program has sent to the terminal so far.
  const std::string& received() const { return received_; }
  // True once the program and every holder of the terminal are gone (or it hung up).
  bool output_ended() const { return output_ended_; }

  // Waits until the program has stopped (on SIGTSTP); false after the timeout.
  bool wait_stopped(double timeout_seconds = 10);
  // Pumps output to its end and waits for the program, killing it after the timeout.
  ExitStatus wait_exit(double timeout_seconds = 10);

  pid_t pid() const { return pid_; }  // the program's, for signals
  // The terminal's settings as the program found them, and as they are now.
  const termios& settings_before() const { return before_; }
  termios settings_now() const;
  // The bytes of whole lines typed on the terminal that no one has read yet:
  // once they count here, the terminal has echoed them or not.
  int lines_typed_ahead() const;

 private:
  // Reads what is there, waiting up to timeout_ms for it; false once the output has ended.
  bool pump(int timeout_ms);

  int master_ = -1;
  int input_pipe_ = -1;  // the write end of its standard input, with PtyOptions::input_pipe
  int error_pipe_ = -1;  // the read end of its standard error, with PtyOptions::error_blocked
  pid_t leader_ = -1;  // the session leader, which ends as the program ended
  pid_t pid_ = -1;     // the program
  bool output_ended_ = false;
  bool reaped_ = false;
  ExitStatus status_;
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* vscreen_ = nullptr;
  int emulated_rows_ = 0;
  int emulated_columns_ = 0;
  PtyOptions options_;
  std::string received_;
};

// Whether two sets of terminal settings agree in every flag and control character.
bool same_settings(const termios& a, const termios& b);
std::string describe_settings(const termios& t);
