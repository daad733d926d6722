// Runs a real exercise program with its standard input and output on pipes.
#pragma once

#include <string>
#include <string_view>

struct RunResult {
  std::string output;  // standard output, byte for byte
  std::string error;   // standard error
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if any
  bool timed_out = false;
};

// The path of the named program in the build tree.
std::string program_path(std::string_view name);

// Starts the program, writes input to its standard input and closes it,
// collects its output and waits for it, killing it after timeout_seconds.
RunResult run_piped(std::string_view program, std::string_view input,
                    double timeout_seconds = 20.0);

// As run_piped, with standard input read from the file at path (for example
// /dev/null) and standard output to a pipe, or to output_path when given.
RunResult run_with_files(std::string_view program, const char* input_path,
                         const char* output_path = nullptr, double timeout_seconds = 20.0);
