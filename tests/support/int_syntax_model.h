// An independent model of the integer syntax of the number reader, for
// checking it: a pattern match, then the value by text comparison and the
// standard library's conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>

inline std::optional<std::int32_t> model_parse_int(const std::string& token) {
  static const std::regex syntax("([+-]?)(\\$[0-9A-Fa-f]+|[0-9]+)");
  std::smatch match;
  if (!std::regex_match(token, match, syntax)) return std::nullopt;
  const bool negative = match[1] == "-";
  std::string digits = match[2];
  const bool hex = digits[0] == '$';
  if (hex) digits.erase(0, 1);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (hex) {
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t pattern = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    if (negative) pattern = ~pattern + 1;
    return static_cast<std::int32_t>(pattern);
  }
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
    return std::nullopt;
  }
  const long long magnitude = std::stoll(digits);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
