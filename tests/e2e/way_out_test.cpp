// Every way out of every exercise, in a pseudo-terminal: the ordinary end, a
// run-time error, the break key and the three signals that end a program at
// once. Each must leave the terminal's settings as the program found them and
// the pen reset, so that the shell's prompt comes back plain.
#include <signal.h>

#include <gtest/gtest.h>

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_checks.h"
#include "tests/support/pty_session.h"

namespace {

struct Prompted {
  std::string prompt;  // as written, trailing blank included
  std::string answer;  // typed, then Enter
};

struct WayOutProgram {
  const char* name;
  std::vector<Prompted> valid;      // each prompt on the row below the one before
  std::vector<std::string> result;  // the rows after the answers, as written
  std::vector<std::string> error;   // answers to the same prompts that stop the program
  int error_code;
};

// 59 levels of the painting fit; the 60th, which would only return, does not.
const std::string kFiftyNineVowels(59, 'a');

const std::vector<WayOutProgram> kPrograms = {
    {"nested_root", {{"...koliko: ", "3"}}, {"2.54"}, {"abc"}, 106},
    {"inverse_squares", {{"...do kojeg broja: ", "3"}}, {"0.8611"}, {"abc"}, 106},
    {"base_convert",
     {{"...broj: ", "101"}, {"...baza: ", "2"}, {"...u bazu: ", "10"}},
     {"5"},
     {"101", "abc"},
     106},
    {"vowel_strip", {{"...poruka: ", "kolo"}}, {"kl"}, {std::string(20, 'a')}, 202},
    // Ends in a vowel: the last cell drawn is red, so the pen is set when the program ends.
    {"vowel_paint", {{"...poruka: ", "kolo"}}, {"kolo"}, {kFiftyNineVowels}, 202},
    {"count_up", {{"...do kojeg broja: ", "5"}}, {"1 2 3 4 5 "}, {"abc"}, 106},
    {"count_down", {{"...do: ", "5"}}, {"54321"}, {"abc"}, 106},
    {"binary_digits", {{"...broj: ", "5"}}, {"101"}, {"abc"}, 106},
    {"read_limit", {{"do kojeg broja: ", "5"}}, {}, {"abc"}, 106},
    {"fib_list", {{"...koliko clanova: ", "5"}}, {"1 1 2 3 5 "}, {"abc"}, 106},
    {"fib_sum", {{"...koji clan: ", "5"}}, {"11235", "12"}, {"abc"}, 106},
    {"fib_term", {{"...koji clan: ", "10"}}, {"55"}, {"abc"}, 106},
    {"power", {{"...baza: ", "2"}, {"...eksponent: ", "3"}}, {"8"}, {"abc"}, 106},
    {"gcd", {{"x: ", "12"}, {"y: ", "18"}}, {"6"}, {"abc"}, 106},
    {"threes_sum", {{"...n: ", "10"}}, {"18"}, {"abc"}, 106},
};

enum class Ending { kOrdinary, kRunTimeError, kBreakKey, kSignal };

struct Way {
  const char* name;
  Ending ending;
  int signal_number;  // for kSignal
};

constexpr Way kWays[] = {
    {"ordinary end", Ending::kOrdinary, 0},   {"run-time error", Ending::kRunTimeError, 0},
    {"break key", Ending::kBreakKey, 0},      {"SIGTERM", Ending::kSignal, SIGTERM},
    {"SIGHUP", Ending::kSignal, SIGHUP},      {"SIGQUIT", Ending::kSignal, SIGQUIT},
};

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string escaped(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// ---- the pen as the SGR sequences in the output leave it ----

struct Pen {
  bool foreground_set = false;
  bool background_set = false;
  std::bitset<10> attributes;  // bold, faint, italic, underline, blink, ..., crossed out
  bool unknown_set = false;    // a parameter this reader does not know: only a reset clears it
  bool is_default() const {
    return !foreground_set && !background_set && attributes.none() && !unknown_set;
  }
};

struct PenReport {
  Pen pen;
  std::size_t last_reset_end = std::string::npos;  // just past the last sequence that resets
  std::size_t last_drawn_end = 0;                  // just past the last character drawn
  std::string last_sgr;
};

// The parameters of one SGR sequence, ';'-separated; a ':' sub-parameter list
// counts as its leading number.
std::vector<int> sgr_parameters(std::string_view text) {
  std::vector<int> parameters(1, 0);
  bool in_sub = false;
  for (const char ch : text) {
    if (ch == ';') {
      parameters.push_back(0);
      in_sub = false;
    } else if (ch == ':') {
      in_sub = true;
    } else if (!in_sub) {
      parameters.back() = parameters.back() * 10 + (ch - '0');
    }
  }
  return parameters;
}

// Applies one SGR sequence; true when it resets the whole pen on the way.
bool apply_sgr(Pen& pen, const std::vector<int>& p) {
  bool reset = false;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const int v = p[k];
    if (v == 0) {
      pen = Pen{};
      reset = true;
    } else if (v >= 1 && v <= 9) {
      pen.attributes.set(static_cast<std::size_t>(v));
    } else if (v == 22) {
      pen.attributes.reset(1);
      pen.attributes.reset(2);
    } else if (v >= 23 && v <= 29 && v != 26) {
      pen.attributes.reset(static_cast<std::size_t>(v - 20));
      if (v == 25) pen.attributes.reset(6);
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      pen.foreground_set = true;
    } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
      pen.background_set = true;
    } else if (v == 39) {
      pen.foreground_set = false;
    } else if (v == 49) {
      pen.background_set = false;
    } else if (v == 38 || v == 48) {
      (v == 38 ? pen.foreground_set : pen.background_set) = true;
      if (k + 1 < p.size()) k += p[k + 1] == 5 ? 2u : p[k + 1] == 2 ? 4u : 0u;  // 5;n or 2;r;g;b
    } else {
      pen.unknown_set = true;
    }
  }
  return reset;
}

bool is_parameter_byte(char ch) { return ch >= 0x30 && ch <= 0x3f; }
bool is_intermediate_byte(char ch) { return ch >= 0x20 && ch <= 0x2f; }
bool is_control(char ch) { return (ch >= 0 && ch < 0x20) || ch == 0x7f; }

// Follows the output byte by byte: the SGR sequences that set and reset the
// pen, and where the last character was drawn. Other control sequences move
// and erase, and draw nothing.
PenReport pen_after(std::string_view bytes) {
  PenReport report;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != '\x1b') {
      if (!is_control(bytes[at])) report.last_drawn_end = at + 1;
      ++at;
      continue;
    }
    if (at + 1 < bytes.size() && bytes[at + 1] != '[') {  // a two-byte escape
      at += 2;
      continue;
    }
    std::size_t end = at + 2;
    while (end < bytes.size() && is_parameter_byte(bytes[end])) ++end;
    const std::size_t parameters_end = end;
    while (end < bytes.size() && is_intermediate_byte(bytes[end])) ++end;
    if (end >= bytes.size()) break;
    const std::string_view parameters = bytes.substr(at + 2, parameters_end - at - 2);
    const bool plain_sgr = bytes[end] == 'm' && parameters_end == end &&
                           parameters.find_first_of("<=>?") == std::string_view::npos;
    if (plain_sgr) {
      report.last_sgr = bytes.substr(at, end + 1 - at);
      if (apply_sgr(report.pen, sgr_parameters(parameters))) report.last_reset_end = end + 1;
    }
    at = end + 1;
  }
  return report;
}

// The program's last word to the terminal resets the pen: a reset follows
// the last character drawn (the run-time error message aside, which comes
// after it in plain characters) and nothing after it sets the pen again.
void expect_pen_reset(const PtySession& session, std::size_t message_at = std::string::npos) {
  const std::string_view output = session.received();
  const PenReport drawn = pen_after(output.substr(0, message_at));
  EXPECT_TRUE(drawn.last_reset_end != std::string::npos &&
              drawn.last_reset_end >= drawn.last_drawn_end)
      << "no SGR reset after the last character drawn; the output ends: "
      << escaped(output.substr(drawn.last_drawn_end > 40 ? drawn.last_drawn_end - 40 : 0));
  const PenReport all = pen_after(output);
  EXPECT_TRUE(all.pen.is_default())
      << "the pen is left set; last SGR " << escaped(all.last_sgr)
      << ", output after it: " << escaped(output.substr(output.rfind(all.last_sgr)));
}

// ---- one run ----

// The program shows the prompt on row y, waits after it, and has put the
// terminal in raw mode (so a restore has something to undo).
bool waits_at(PtySession& session, const std::string& prompt, int y) {
  const CursorPosition after_prompt{static_cast<int>(prompt.size()), y};
  return session.wait_until([&] {
    return session.row(y) == trimmed(prompt) && session.cursor() == after_prompt &&
           (session.settings_now().c_lflag & ICANON) == 0;
  });
}

// Answers the prompts in turn, each once it is shown; false when one is not.
bool answer(PtySession& session, const WayOutProgram& program,
            const std::vector<std::string>& answers) {
  for (std::size_t k = 0; k < answers.size(); ++k) {
    if (!waits_at(session, program.valid[k].prompt, static_cast<int>(k))) {
      ADD_FAILURE() << "prompt " << k << " not shown\n" << session.screen();
      return false;
    }
    session.send(answers[k] + "\r");
  }
  return true;
}

// The result is on the screen in full and the cursor after it: the final wait.
bool shows_result(PtySession& session, const WayOutProgram& program) {
  const int first = static_cast<int>(program.valid.size());
  const int rows = static_cast<int>(program.result.size());
  const CursorPosition end =
      rows == 0 ? CursorPosition{0, first}
                : CursorPosition{static_cast<int>(program.result.back().size()), first + rows - 1};
  return session.wait_until([&] {
    for (int k = 0; k < rows; ++k) {
      if (session.row(first + k) != trimmed(program.result[static_cast<std::size_t>(k)])) {
        return false;
      }
    }
    return session.cursor() == end;
  });
}

// Each way ends the program, then checks its exit, the settings and the pen.

void end_ordinarily(PtySession& session, const WayOutProgram& program) {
  std::vector<std::string> answers;
  for (const Prompted& p : program.valid) answers.push_back(p.answer);
  ASSERT_TRUE(answer(session, program, answers));
  ASSERT_TRUE(shows_result(session, program)) << "no result shown\n" << session.screen();
  session.send("\r");
  expect_exit(session, 0);
  expect_pen_reset(session);
}

void stop_with_error(PtySession& session, const WayOutProgram& program) {
  ASSERT_TRUE(answer(session, program, program.error));
  expect_exit(session, program.error_code);
  const std::string message = "Runtime error " + std::to_string(program.error_code) + " at ";
  const std::size_t at = session.received().rfind(message);
  EXPECT_NE(at, std::string::npos) << escaped(session.received());
  expect_pen_reset(session, at);
}

void break_at_first_prompt(PtySession& session, const WayOutProgram& program, const Way& way) {
  const std::string& prompt = program.valid.front().prompt;
  ASSERT_TRUE(waits_at(session, prompt, 0)) << "first prompt not shown\n" << session.screen();
  if (way.ending == Ending::kBreakKey) {
    session.send("\x03");  // the terminal's interrupt key
    expect_exit(session, 255);
    EXPECT_EQ(session.row(0), prompt + "^C");
    EXPECT_EQ(session.cursor(), (CursorPosition{0, 1}));
  } else {
    session.send_signal(way.signal_number);
    expect_exit(session, 255);
    EXPECT_EQ(session.row(0), trimmed(prompt));
    EXPECT_EQ(session.received().find("^C"), std::string::npos) << session.screen();
  }
  expect_pen_reset(session);
}

void run_way_out(const WayOutProgram& program, const Way& way) {
  SCOPED_TRACE(std::string(program.name) + ", " + way.name);
  PtySession session(program.name);
  switch (way.ending) {
    case Ending::kOrdinary:
      end_ordinarily(session, program);
      break;
    case Ending::kRunTimeError:
      stop_with_error(session, program);
      break;
    case Ending::kBreakKey:
    case Ending::kSignal:
      break_at_first_prompt(session, program, way);
      break;
  }
}

TEST(WayOut, EveryWayOutRestoresTheTerminalAndResetsThePen) {
  for (const WayOutProgram& program : kPrograms) {
    for (const Way& way : kWays) run_way_out(program, way);
  }
}

}  // namespace
