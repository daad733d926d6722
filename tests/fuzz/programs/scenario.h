// One case of the whole-program fuzzer, drawn from its seed alone: a program,
// the terminal it starts in, and what happens to it while it runs.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

enum class Action {
  type,           // write pieces to the terminal, pause_ms apart
  resize,         // a new terminal size (and so SIGWINCH)
  signal,         // send signal_number to the program
  stop_continue,  // SIGTSTP, check the settings while stopped, type pieces, SIGCONT
  pause,          // read output for pause_ms
  hang_up,        // close the terminal's master side; the last event
  stall_signal,   // hold the output for pause_ms, then signal_number, then let it go
};

struct Event {
  Action action = Action::pause;
  std::string label;                // what the pieces are, for the log
  std::vector<std::string> pieces;  // type, stop_continue
  int pause_ms = 0;
  int rows = 0, columns = 0;  // resize
  int signal_number = 0;      // signal, stall_signal
  bool ends = false;          // signal: the program is to be gone soon after
};

// The terminal a program starts in: its size, the locale it is told, and how
// its settings differ from a new terminal's (restored at every end).
struct Terminal {
  int rows, columns;
  std::string term, lang, lc_all;
  cc_t erase;          // the erase key
  tcflag_t iflag_on;   // input flags set
  tcflag_t lflag_off;  // local flags cleared
};

struct Case {
  std::uint64_t seed;
  std::string program;
  Terminal terminal;
  std::vector<Event> events;
};

struct CaseOptions {
  std::string program;  // empty: any of the fifteen
};

extern const std::vector<std::string> kPrograms;

Case make_case(std::uint64_t seed, const CaseOptions& options);

// One line for the log of a failing case.
std::string describe(const Event& event);
std::string describe(const Terminal& terminal);
// The first most bytes, those outside printable ASCII as \xNN.
std::string printable(const std::string& bytes, std::size_t most);
