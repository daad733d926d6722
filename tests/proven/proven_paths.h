// A routine's proven form against the same routine with every level checked:
// the same result or the same stop (code, message and any internal fault's
// note), the same free stack after, the same number of calls. Each routine is
// reached from a test by including its program's source, the program's main
// part renamed to an unused local function, so that the test runs the very
// routine the program runs and the program reads as the exercise.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/real6.h"
#include "console/types.h"

// Budgets about each boundary (a budget at which a subtree just fits): the
// boundary, one byte either side, and the same a level either side; then a
// full stack and nothing.
std::vector<std::uint16_t> budgets_around(std::initializer_list<std::int32_t> boundaries,
                                          std::int32_t level_bytes);

// The least budget at which a call taking chain bytes at its deepest can
// have no refusal: more than 516 bytes must be left.
constexpr std::int32_t fit_budget(std::int32_t chain) { return chain + 517; }

// Runs call, which gives its result as text, from budget bytes free, once
// with the proven forms and once with every level checked, and expects the
// same outcome; what names the case in a failure.
void expect_proven_as_checked(std::uint16_t budget, const std::string& what,
                              const std::function<std::string()>& call);

std::string text_of(const ShortText& text);
std::string text_of(Real6 value);
