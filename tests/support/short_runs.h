// A short run of every exercise: the lines that answer its prompts and bring
// it to the final wait for Enter. The end-of-input tests cut them; the
// start-up benchmark runs them whole.
#pragma once

struct ShortRun {
  const char* program;
  const char* values;  // the lines that answer its prompts, before the final Enter
};

inline constexpr ShortRun kShortRuns[] = {
    {"nested_root", "5\n"},          {"inverse_squares", "5\n"},  {"base_convert", "12\n10\n2\n"},
    {"vowel_strip", "hello\n"},      {"vowel_paint", "hello\n"},  {"count_up", "5\n"},
    {"count_down", "5\n"},           {"binary_digits", "6\n"},    {"read_limit", "7\n"},
    {"fib_list", "7\n"},             {"fib_sum", "7\n"},          {"fib_term", "7\n"},
    {"power", "2\n10\n"},            {"gcd", "12\n18\n"},         {"threes_sum", "10\n"},
};
