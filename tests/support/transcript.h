// Transcripts of the exercises run through pipes: the bytes a program writes
// (prompts, the echo of the typed keys, the results, the run-time error
// message), compared byte for byte, and the exit code.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/process.h"

inline constexpr std::string_view kEnter = "\r\n";  // the echo of Enter

// bytes with CR and LF written as \r and \n, for failure messages.
inline std::string visible(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else {
      out += ch;
    }
  }
  return out;
}

// Compares a whole transcript; when it differs, shows both around the first
// difference, since some transcripts run to thousands of numbers.
inline void expect_same_transcript(const std::string& actual, const std::string& expected) {
  if (actual == expected) return;
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  ADD_FAILURE() << "transcripts differ at byte " << at << " of " << expected.size()
                << " (got " << actual.size() << ")\n  got:      "
                << visible(actual.substr(from, 100)) << "\n  expected: "
                << visible(expected.substr(from, 100));
}

// Runs program with typed as its whole input: the transcript and the exit code.
inline void expect_run(std::string_view program, std::string_view typed,
                       const std::string& expected, int exit_code) {
  SCOPED_TRACE(std::string(program) + " typed \"" + visible(typed) + "\"");
  const RunResult r = run_piped(program, typed);
  ASSERT_FALSE(r.timed_out);
  expect_same_transcript(r.output, expected);
  EXPECT_EQ(r.exit_code, exit_code);
}

// Input that ends while a value is still asked for: what was shown, then 255
// and a note on standard error.
inline void expect_input_end(std::string_view program, std::string_view typed,
                             const std::string& shown) {
  SCOPED_TRACE(std::string(program) + " typed \"" + visible(typed) + "\"");
  const RunResult r = run_piped(program, typed);
  ASSERT_FALSE(r.timed_out);
  expect_same_transcript(r.output, shown);
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_FALSE(r.error.empty());
}

// The message of a run-time error stop, at the start of its line.
inline std::string runtime_error(int code, std::string_view place) {
  return "Runtime error " + std::to_string(code) + " at " + std::string(place) + ".\r\n";
}

// What follows the input line of an ordinary end: the result, then the echo
// of the final Enter.
inline std::string ends(const std::string& result) { return result + std::string(kEnter); }

// "1 2 ... last ", each number followed by a blank, as count_up writes them.
inline std::string numbers_up_to(int last) {
  std::string out;
  for (int k = 1; k <= last; ++k) out += std::to_string(k) + " ";
  return out;
}

struct NumberCase {
  std::string typed;  // the number line, without its Enter
  std::string shown;  // everything after the echo of that line
  int exit_code;
};

// Types each number and one more Enter: the transcript is the prompt, the
// echoed number and its Enter, then what the case shows.
inline void check_number_program(std::string_view program, std::string_view prompt,
                                 std::initializer_list<NumberCase> cases) {
  for (const NumberCase& c : cases) {
    expect_run(program, c.typed + "\n\n",
               std::string(prompt) + c.typed + std::string(kEnter) + c.shown, c.exit_code);
  }
}
