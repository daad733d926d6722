// Runs one case in a pseudo-terminal and judges its end. A case passes when
// the program ends within the bounds of run_case.cpp, by exit with a code the README
// documents (a run-time error code with its message in the output), with no
// sanitizer report, and with the terminal's settings as they were before it
// started, also while it was stopped.
#pragma once

#include <string>

#include "tests/fuzz/programs/sanitizer_reports.h"
#include "tests/fuzz/programs/scenario.h"

struct Outcome {
  std::string failure;  // empty: the case passed
  int exit_code = -1;
  // The program was still computing when the closing keys had been typed
  // (a Fibonacci program given a large term) and was ended by SIGQUIT.
  bool quit_computing = false;
  std::string log;     // the events as they ran, one a line
  std::string screen;  // the emulator's rows at the end, for a failure
  std::string last_output;  // the last bytes the program sent
};

Outcome run_case(const Case& c, SanitizerReports& reports);
