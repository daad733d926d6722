// The integer exercises end to end through pipes: the transcript (prompts,
// the echo of the typed keys, the results, the run-time error message) byte
// for byte, and the exit code.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/transcript.h"

namespace {

struct PairCase {
  std::string first, second;
  std::string shown;
  int exit_code;
};

// Builds the whole expected transcript from the two typed values: each prompt, the value's echo
// and the Enter, then shown. The input has one more empty line, for the Enter a program waits for
// at its end. Both prompts are always expected, so a case that stops at the first value can't go
// through here.
void check_pair_program(std::string_view program, std::string_view first_prompt,
                        std::string_view second_prompt, std::initializer_list<PairCase> cases) {
  for (const PairCase& c : cases) {
    expect_run(program, c.first + "\n" + c.second + "\n\n",
               std::string(first_prompt) + c.first + std::string(kEnter) +
                   std::string(second_prompt) + c.second + std::string(kEnter) + c.shown,
               c.exit_code);
  }
}

// first, first - 1, ..., last run together.
std::string numbers_down(int first, int last) {
  // numbers_down(3, 1) gives "321"; with first below last the result is empty.
  std::string out;
  for (int k = first; k >= last; --k) out += std::to_string(k);
  return out;
}

// The first count Fibonacci numbers modulo 65536, read as signed.
std::vector<std::int16_t> fibonacci(int count) {
  std::vector<std::int16_t> terms;
  // Both values stay from 0 to 65535, so their sum is at most 131070 and fits 32 bits for any
  // count. The signed reading is made only for the stored copy; the recurrence goes on with the
  // unsigned values.
  std::int32_t older = 0, newer = 1;
  for (int k = 0; k < count; ++k) {
    // The 24th number, 46368, is stored as 46368 - 65536 = -19168.
    terms.push_back(static_cast<std::int16_t>(newer));
    const std::int32_t next = (older + newer) % 65536;
    older = newer;
    newer = next;
  }
  return terms;
}

// fib_list's row: each term followed by a blank.
std::string fib_row(int count) {
  std::string out;
  // The last term has its blank too, which the break test relies on to recognize a finished term.
  for (const std::int16_t term : fibonacci(count)) out += std::to_string(term) + " ";
  return out;
}

// fib_sum's first line: the terms run together.
std::string fib_run(int count) {
  std::string out;
  // Seven terms give "11235813", with nothing to show where 8 ends and 13 begins.
  for (const std::int16_t term : fibonacci(count)) out += std::to_string(term);
  return out;
}

TEST(CountUpProgram, CountsToTheLimitUntilTheStackRunsOut) {
  // The numbers go upwards from 1, so every limit too large for the stack shows the same output:
  // 2644 numbers are out when level 2645 is refused, whether the limit is 2644 or 32767.
  const std::string stack_stop = numbers_up_to(2644) + runtime_error(202, "0000:0040");
  check_number_program("count_up", "...do kojeg broja: ",
                       {
                           {"5", ends("1 2 3 4 5 "), 0},
                           {"1", ends("1 "), 0},
                           {"0", ends(""), 0},
                           {"-3", ends(""), 0},
                           {"2643", ends(numbers_up_to(2643)), 0},
                           {"2644", stack_stop, 202},  // level 2645 would only return
                           {"3000", stack_stop, 202},
                           {"32767", stack_stop, 202},
                           {"70000", stack_stop, 202},  // taken as 4464
                           {"65536", ends(""), 0},      // taken as 0
                           {"abc", runtime_error(106, "0000:00C4"), 106},
                       });
}

// The final wait echoes what is typed before its Enter, so "ok" lands straight after the last
// number's blank.
TEST(CountUpProgram, TextTypedBeforeTheFinalEnterFollowsTheResult) {
  expect_run("count_up", "3\nok\n", "...do kojeg broja: 3\r\n1 2 3 ok\r\n", 0);
}

// Here the numbers start at the typed value, so the output before a stop depends on it, while its
// count does not: 1984 down to 2 and 32767 down to 30785 are both 1983 numbers, and the next level
// is refused. A value of 1 or less is written once, as it stands, which is why 0 and -7 appear.
TEST(CountDownProgram, WritesEveryNumberDownToOneUntilTheStackRunsOut) {
  check_number_program(
      "count_down", "...do: ",
      {
          {"5", ends("54321"), 0},
          {"12", ends("121110987654321"), 0},
          {"1", ends("1"), 0},
          {"0", ends("0"), 0},
          {"-7", ends("-7"), 0},
          {"1983", ends(numbers_down(1983, 1)), 0},
          {"1984", numbers_down(1984, 2) + runtime_error(202, "0001:0008"), 202},
          {"32767", numbers_down(32767, 30785) + runtime_error(202, "0001:0008"), 202},
          {"abc", runtime_error(106, "0000:0044"), 106},
      });
}

// The largest value, 32767, is fifteen ones, and 16384 is 2 to the 14th, a one with fourteen
// zeros. Zero and negative values write no digit at all, not even "0"; 65535 falls among them
// because it wraps to -1.
TEST(BinaryDigitsProgram, WritesPositiveNumbersInBaseTwo) {
  check_number_program("binary_digits", "...broj: ",
                       {
                           {"6", ends("110"), 0},
                           {"1", ends("1"), 0},
                           {"32767", ends(std::string(15, '1')), 0},
                           {"16384", ends("1" + std::string(14, '0')), 0},
                           {"0", ends(""), 0},
                           {"-5", ends(""), 0},
                           {"65535", ends(""), 0},  // taken as -1
                           {"abc", runtime_error(106, "0000:0084"), 106},
                       });
}

// The value is never shown, but it is still read as a number: "abc" stops with error 106.
TEST(ReadLimitProgram, OnlyReadsAndWaits) {
  check_number_program("read_limit", "do kojeg broja: ",
                       {
                           {"7", ends(""), 0},
                           {"abc", runtime_error(106, "0000:0044"), 106},
                       });
}

// The row for 25 is spelled out, so it checks the program without leaning on fibonacci(), which
// builds the row for 24. The last two terms are the wrapped ones: 46368 - 65536 = -19168 and 75025
// - 65536 = 9489.
TEST(FibListProgram, WritesTheFirstTermsEachWithABlank) {
  check_number_program("fib_list", "...koliko clanova: ",
                       {
                           {"7", ends("1 1 2 3 5 8 13 "), 0},
                           {"2", ends("1 1 "), 0},
                           {"0", ends(""), 0},
                           {"-4", ends(""), 0},
                           {"24", ends(fib_row(24)), 0},  // ends in "-19168 "
                           {"25", ends("1 1 2 3 5 8 13 21 34 55 89 144 233 377 610 987 1597 "
                                       "2584 4181 6765 10946 17711 28657 -19168 9489 "),
                            0},
                           {"65543", ends("1 1 2 3 5 8 13 "), 0},  // taken as 7
                           {"abc", runtime_error(106, "0000:0044"), 106},
                       });
}

// The sum of the first n Fibonacci numbers is the term n + 2 less 1, which gives the totals by
// hand. For 21 it is 28657 - 1 = 28656, the last one that fits; for 22 it is 46368 - 1 = 46367,
// shown as 46367 - 65536 = -19169. With no terms the first line is empty and the total 0.
TEST(FibSumProgram, WritesTheTermsRunTogetherThenTheirWrappedTotal) {
  check_number_program("fib_sum", "...koji clan: ",
                       {
                           {"7", ends("11235813\r\n33"), 0},
                           {"1", ends("1\r\n1"), 0},
                           {"0", ends("\r\n0"), 0},
                           {"-2", ends("\r\n0"), 0},
                           {"21", ends(fib_run(21) + "\r\n28656"), 0},
                           {"22", ends(fib_run(22) + "\r\n-19169"), 0},
                           {"23", ends(fib_run(23) + "\r\n9488"), 0},
                           {"25", ends(fib_run(25) + "\r\n-191"), 0},
                           {"65543", ends("11235813\r\n33"), 0},  // taken as 7
                           {"abc", runtime_error(106, "0000:0044"), 106},
                       });
}

// Terms below 3, negative ones included, are 1. The stack cases depend on the order of the calls:
// fib goes down by n - 2 first, and only then calls n - 1 while holding the first result. So 3964
// reaches 2 at its 1982nd call and returns; the 1983rd is fib(3), beside a held result, and its
// own call of fib(1), the 1984th, is one level deeper and is refused. Smaller terms get further
// before a chain grows too deep, so the stop comes later but looks the same.
TEST(FibTermProgram, WritesTheWrappedTermOrStopsOnTheStack) {
  const std::string stack_stop = runtime_error(202, "0002:0008");
  check_number_program("fib_term", "...koji clan: ",
                       {
                           {"7", ends("13"), 0},
                           {"0", ends("1"), 0},
                           {"1", ends("1"), 0},
                           {"2", ends("1"), 0},
                           {"-5", ends("1"), 0},
                           {"32768", ends("1"), 0},  // taken as -32768
                           {"22", ends("17711"), 0},
                           {"23", ends("28657"), 0},
                           {"24", ends("-19168"), 0},
                           {"25", ends("9489"), 0},
                           {"27", ends("-190"), 0},
                           {"30", ends("-19928"), 0},
                           {"65543", ends("13"), 0},
                           {"4000", stack_stop, 202},  // refused on the first descent
                           {"3965", stack_stop, 202},
                           {"3964", stack_stop, 202},  // at the 1984th call
                           {"3950", stack_stop, 202},  // at the 2719th call
                           {"3940", stack_stop, 202},  // at the 15488th call
                           {"abc", runtime_error(106, "0000:0044"), 106},
                       });
}

// An exponent takes as many levels of 10 bytes as its value, so 1586 is the last that fits and
// 1587 is refused. The recursion ends at 1, not at 0: an exponent of 0 or below counts down past
// -32768 and runs out of stack long before it could come round to 1. Results keep their low 16
// bits, as in 3 to the 10th: 59049 - 65536 = -6487.
TEST(PowerProgram, WritesTheWrappedPowerForExponentsFrom1To1586) {
  const std::string stack_stop = runtime_error(202, "0000:0008");
  check_pair_program("power", "...baza: ", "...eksponent: ",
                     {
                         {"5", "1", ends("5"), 0},
                         {"-9", "1", ends("-9"), 0},
                         {"2", "10", ends("1024"), 0},
                         {"2", "14", ends("16384"), 0},
                         {"2", "15", ends("-32768"), 0},
                         {"2", "16", ends("0"), 0},
                         {"2", "1586", ends("0"), 0},
                         {"3", "10", ends("-6487"), 0},
                         {"10", "4", ends("10000"), 0},
                         {"10", "5", ends("-31072"), 0},
                         {"181", "2", ends("32761"), 0},
                         {"182", "2", ends("-32412"), 0},
                         {"-2", "3", ends("-8"), 0},
                         {"-2", "15", ends("-32768"), 0},
                         {"-32768", "2", ends("0"), 0},
                         {"0", "5", ends("0"), 0},
                         {"-1", "1586", ends("1"), 0},
                         {"-1", "1585", ends("-1"), 0},
                         {"65535", "3", ends("-1"), 0},  // base taken as -1
                         {"2", "1587", stack_stop, 202},
                         {"2", "0", stack_stop, 202},
                         {"2", "-3", stack_stop, 202},
                         {"2", "65536", stack_stop, 202},  // exponent taken as 0
                         {"2", "abc", runtime_error(106, "0000:00A8"), 106},
                     });
  // A refused base stops the program before its second prompt, which check_pair_program would
  // expect in the transcript.
  check_number_program("power", "...baza: ", {{"abc", runtime_error(106, "0000:0074"), 106}});
}

// Each level goes on with y and the remainder of x by y, and the last, with y = 0, gives x. A
// remainder takes the sign of the number divided, so signs travel down the chain: (12, -18), (-18,
// 12), (12, -6), (-6, 0) gives -6, while (100, -75), (-75, 25), (25, 0) gives 25. Dividing -32768
// by -1 would give 32768, too large for 16 bits, and stops with error 200; (-1, -32768) comes to
// that same division one level later.
TEST(GcdProgram, TheResultTakesTheSignOfWhereTheChainEnds) {
  const std::string division_fault = runtime_error(200, "0000:0024");
  check_pair_program("gcd", "x: ", "y: ",
                     {
                         {"12", "18", ends("6"), 0},
                         {"18", "12", ends("6"), 0},
                         {"-12", "18", ends("6"), 0},
                         {"12", "-18", ends("-6"), 0},
                         {"-12", "-18", ends("-6"), 0},
                         {"100", "-75", ends("25"), 0},
                         {"-100", "75", ends("-25"), 0},
                         {"17", "5", ends("1"), 0},
                         {"17711", "28657", ends("1"), 0},  // the longest chain
                         {"0", "0", ends("0"), 0},
                         {"5", "0", ends("5"), 0},
                         {"-7", "0", ends("-7"), 0},
                         {"0", "5", ends("5"), 0},
                         {"0", "-7", ends("-7"), 0},
                         {"-32768", "0", ends("-32768"), 0},
                         {"0", "-32768", ends("-32768"), 0},
                         {"-32768", "-32768", ends("-32768"), 0},
                         {"5", "-32768", ends("-1"), 0},
                         {"-32768", "-1", division_fault, 200},
                         {"32768", "-1", division_fault, 200},  // x taken as -32768
                         {"-1", "-32768", division_fault, 200},  // meets -32768 by -1 next
                         {"12", "abc", runtime_error(106, "0000:00B8"), 106},
                     });
  // The stop comes at the first value, so no second prompt belongs in the transcript.
  check_number_program("gcd", "x: ", {{"abc", runtime_error(106, "0000:0084"), 106}});
}

// The pairs about a boundary show that numbers not divisible by 3 add nothing: 441 and 443 agree.
// Up to 441 the sum is 3 * (147 * 148 / 2) = 32634, the last below 32768; adding 444 makes 33078,
// shown as 33078 - 65536 = -32458. The recursion goes down to 0, so a limit k takes k + 1 levels,
// and 1981 is the last to fit.
TEST(ThreesSumProgram, SumsTheMultiplesOfThreeUntilTheStackRunsOut) {
  const std::string stack_stop = runtime_error(202, "0000:0008");
  check_number_program("threes_sum", "...n: ",
                       {
                           {"-5", ends("0"), 0},
                           {"0", ends("0"), 0},
                           {"2", ends("0"), 0},
                           {"3", ends("3"), 0},
                           {"5", ends("3"), 0},
                           {"10", ends("18"), 0},
                           {"12", ends("30"), 0},
                           {"100", ends("1683"), 0},
                           {"441", ends("32634"), 0},
                           {"443", ends("32634"), 0},
                           {"444", ends("-32458"), 0},
                           {"446", ends("-32458"), 0},
                           {"447", ends("-32011"), 0},
                           {"1000", ends("-29775"), 0},
                           {"1981", ends("-970"), 0},
                           {"1982", stack_stop, 202},  // level 1983 would only return 0
                           {"5000", stack_stop, 202},
                           {"abc", runtime_error(106, "0000:0084"), 106},
                       });
}

TEST(FibListProgram, BreakStopsAfterTheTermInProgress) {
  // 50 terms take seconds; the break is sent once 25 are on the screen.
  const std::string header = "...koliko clanova: 50\r\n";
  // The full row is only a yardstick: the output must be a true beginning of it.
  const std::string all_terms = fib_row(50);
  PipedProgram program("fib_list");
  ASSERT_TRUE(program.send("50\n"));
  // Waiting for 25 terms makes sure that the break meets the program while it is writing the row,
  // not while it reads its input or before it has started.
  ASSERT_TRUE(program.read_until(header + fib_row(25), 60)) << visible(program.received());
  program.send_signal(SIGINT);
  const RunResult run = program.finish(60);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 255);
  // Must hold before the terms are cut out below: it makes sure that the header and the closing
  // "^C" line are both there, so the length in substr can't go below zero.
  ASSERT_TRUE(run.output.starts_with(header) && run.output.ends_with("^C\r\n"))
      << visible(run.output);
  // The 4 is the length of "^C\r\n".
  const std::string terms =
      run.output.substr(header.size(), run.output.size() - header.size() - 4);
  // Being shorter than the full row proves that the break cut it off, and the closing blank proves
  // that the last term was written whole: a break inside 10946 could leave "109", which is also a
  // beginning of the row but has no blank. How many terms follow the 25th depends on timing, so no
  // count is expected.
  EXPECT_TRUE(terms.size() < all_terms.size() && all_terms.starts_with(terms) &&
              terms.ends_with(' '))
      << "the terms before ^C: " << terms;
}

}  // namespace
