// Six-byte reals on arbitrary bytes, against exact models. Byte 0 chooses the
// operation (its low 7 bits mod 7); with its top bit set, b's exponent byte
// becomes a's plus byte 7 less 128, so that operands overlap more often.
// Bytes 1-6 are a, 7-12 are b, 13 and 14 give the text format; missing bytes
// are 0. Checked: the four cores against exact rounding and, for different
// signs, against the addition steps; the tenfold; the square root within a
// unit of its last place and against the Newton steps on exact cores; the
// twelve digits against an exact decimal expansion; and the text forms.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/real6.h"
#include "console/real6_text.h"
#include "tests/support/real6_model.h"

namespace {

constexpr std::size_t kInputBytes = 15;
constexpr Real6 kZero{};

struct Case {
  const char* operation;
  Real6 a, b;
};

std::string result_of(RealResult r) { return r.overflow ? "overflow" : to_hex(r.value); }

[[noreturn]] void fail(const Case& c, const std::string& detail) {
  std::fprintf(stderr, "real6_fuzz: %s, a = %s, b = %s: %s\n", c.operation, to_hex(c.a).c_str(),
               to_hex(c.b).c_str(), detail.c_str());
  std::abort();
}

// An overflow leaves the value meaningless; otherwise the six bytes count.
void require_result(const Case& c, RealResult got, RealResult expected) {
  if (got.overflow == expected.overflow && (got.overflow || got.value == expected.value)) return;
  fail(c, "got " + result_of(got) + ", expected " + result_of(expected));
}

// --- Models of the arithmetic ---

int top_bit(std::uint64_t w) {
  int top = 63;
  while (((w >> top) & 1U) == 0) --top;
  return top;
}

// Operands of different signs, step by step: the working values are the
// significands times 2^8, the one of the smaller exponent shifted right by the
// distance with its shifted-out bits dropped; their difference takes the sign
// of the greater; normalising it moves bit by bit down to an exponent of 0,
// which gives zero; then one rounding, which is exact rounding of the
// difference.
RealResult stepped_difference(Real6 a, Real6 b) {
  const bool a_larger = real_exponent(a) >= real_exponent(b);
  const Real6 larger = a_larger ? a : b;
  const Real6 smaller = a_larger ? b : a;
  const int distance = real_exponent(larger) - real_exponent(smaller);
  if (distance > 40) return {larger, false};
  const std::uint64_t w_larger = real_significand(larger) << 8;
  const std::uint64_t w_smaller = (real_significand(smaller) << 8) >> distance;
  if (w_larger == w_smaller) return {kZero, false};
  const bool smaller_wins = w_smaller > w_larger;
  const std::uint64_t w = smaller_wins ? w_smaller - w_larger : w_larger - w_smaller;
  if (real_exponent(larger) - (47 - top_bit(w)) <= 0) return {kZero, false};
  return round_exact(real_sign(smaller_wins ? smaller : larger), w, real_exponent(larger) - 176);
}

// The addition core: a zero b gives a as it is, else a zero a gives b.
RealResult model_sum(Real6 a, Real6 b) {
  if (real_exponent(b) == 0) return {a, false};
  if (real_exponent(a) == 0) return {b, false};
  if (real_sign(a) == real_sign(b)) return exact_sum(a, b);
  return stepped_difference(a, b);
}

RealResult model_product(Real6 a, Real6 b) {
  if (real_exponent(a) == 0 || real_exponent(b) == 0) return {kZero, false};
  return exact_product(a, b);
}

Real6 model_times_ten(Real6 x) {
  return round_exact(false, Uint128{real_significand(x)} * 10, real_exponent(x) - 168).value;
}

// The system's own steps, restated to pin them (the root is also checked
// independently, within a unit of the exact root, by check_square_root).
// Newton's iteration on exact cores: the start takes x's fraction with half
// its exponent (toward minus infinity); each step halves quotient + y by its
// exponent byte and stops once the change falls below the threshold. Zero if
// it has not stopped after 100 steps, which no root of a positive x is.
Real6 newton_root(Real6 x) {
  const int start = (real_exponent(x) + 128) / 2;
  Real6 y = x;
  y.bytes[0] = static_cast<std::uint8_t>(start);
  for (int step = 0; step < 100; ++step) {
    Real6 next = exact_sum(exact_quotient(x, y).value, y).value;
    --next.bytes[0];
    const Real6 change = model_sum(next, real_negate(y)).value;
    y = next;
    if (real_exponent(change) < start - 20) return y;
  }
  return kZero;
}

// --- Models of the text form ---

struct ModelDigits {
  char digits[12];
  int exponent;
};

// |x| times 10^k with the power built as for the text: the Real6 nearest to
// 10^(4 (|k| div 4)), then |k| mod 4 rounded tenfolds; one exact core.
Real6 model_scale10(Real6 x, int k) {
  const int steps = k < 0 ? -k : k;
  Uint128 exact = 1;
  for (int i = 0; i < steps / 4 * 4; ++i) exact *= 10;
  Real6 power = round_exact(false, exact, 0).value;
  for (int i = 0; i < steps % 4; ++i) power = model_times_ten(power);
  return (k >= 0 ? exact_product(x, power) : exact_quotient(x, power)).value;
}

// The system's own steps, restated to pin them (close_to_exact checks the
// result independently, against the exact decimal expansion of x).
// The decimal exponent estimated from the binary one (floor of
// ((e - 128) x 77 + 5) / 256, at least -38), |x| scaled by it into [1, 10)
// (one more tenfold when below 1), and that value's first twelve digits.
ModelDigits model_digits(const Case& c, Real6 x) {
  ModelDigits result{{'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'}, 0};
  if (real_exponent(x) == 0) return result;
  x.bytes[5] &= 0x7FU;
  const int scaled = (real_exponent(x) - 128) * 77 + 5;
  int exponent = std::max(scaled >= 0 ? scaled / 256 : -((255 - scaled) / 256), -38);
  Real6 y = model_scale10(x, -exponent);
  if (real_exponent(y) < 129) {
    y = model_times_ten(y);
    --exponent;
  }
  const Decimal expansion = exact_decimal(y);
  if (expansion.exponent != 0) fail(c, "scaled " + to_hex(y) + " is outside [1, 10)");
  std::copy_n(expansion.digits, 12, result.digits);
  result.exponent = exponent;
  return result;
}

// The twelve digits stay within 7 units of their last place of |x| itself:
// the scaling rounds at most six times, by at most 2^-40 each.
bool close_to_exact(Real6 x, const ModelDigits& d) {
  if (real_exponent(x) == 0) return true;
  const Decimal exact = exact_decimal(x);
  const int apart = d.exponent - exact.exponent;
  if (apart < -1 || apart > 1) return false;
  const Int128 unit = apart < 0 ? 1'000'000 : apart > 0 ? 100'000'000 : 10'000'000;
  const Int128 difference = static_cast<Int128>(leading(d.digits, 12)) * unit -
                            static_cast<Int128>(leading(exact.digits, 19));
  return (difference < 0 ? -difference : difference) <= 7 * unit;
}

// The first n (at most 11) of the twelve digits, increased in their last
// place when the next one is 5 or more; an increase past the first place
// leaves "1" and a greater exponent. No digits for n < 0.
struct Rounded {
  std::string digits;
  int exponent;  // of the first digit
};

Rounded rounded(const ModelDigits& all, int n) {
  if (n < 0) return {"", all.exponent};
  n = std::min(n, 11);
  std::uint64_t kept = leading(all.digits, n) + (all.digits[n] >= '5' ? 1U : 0U);
  std::string digits(static_cast<std::size_t>(n), '0');
  for (int i = n - 1; i >= 0; --i, kept /= 10) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + kept % 10);
  }
  if (kept != 0) return {"1", all.exponent + 1};
  return {digits, all.exponent};
}

// The digit of the place 10^p: a rounded digit there, else 0.
char digit_at(const Rounded& r, int p) {
  const int index = r.exponent - p;
  return index >= 0 && index < static_cast<int>(r.digits.size())
             ? r.digits[static_cast<std::size_t>(index)]
             : '0';
}

// The text by places: fixed, the places from the integer part's highest (or
// 10^0) down to 10^-places; scientific, -places digits from the first.
std::string model_text(bool negative, const ModelDigits& all, int places) {
  std::string text;
  if (places >= 0) {
    const Rounded r = rounded(all, places + all.exponent + 1);
    if (negative) text += '-';
    for (int p = std::max(r.exponent, 0); p >= -places; --p) {
      if (p == -1) text += '.';
      text += digit_at(r, p);
    }
    return text;
  }
  const Rounded r = rounded(all, -places);
  text += negative ? '-' : ' ';
  for (int i = 0; i < -places; ++i) {
    if (i == 1) text += '.';
    text += digit_at(r, r.exponent - i);
  }
  const int magnitude = r.exponent < 0 ? -r.exponent : r.exponent;
  text += 'E';
  text += r.exponent < 0 ? '-' : '+';
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "-" exactly for a set sign bit; an integer part without leading zeros, of
// E + 1 digits (E + 2 after a carry into a new place), 1 for E < 0; for
// places > 0 a point and exactly that many decimals.
bool fixed_shape(std::string_view t, bool negative, int exponent, int places) {
  if (negative != (!t.empty() && t[0] == '-')) return false;
  if (negative) t.remove_prefix(1);
  const std::size_t point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  const auto digits = static_cast<int>(whole.size());
  if (!all_digits(whole) || (digits > 1 && whole[0] == '0')) return false;
  if (digits != std::max(exponent, 0) + 1 && digits != exponent + 2) return false;
  if (places == 0) return point == std::string_view::npos;
  if (point == std::string_view::npos) return false;
  const std::string_view decimals = t.substr(point + 1);
  return decimals.size() == static_cast<std::size_t>(places) && all_digits(decimals);
}

// A blank or "-"; one digit, and for more digits a point and the rest; "E",
// a sign and two digits.
bool scientific_shape(std::string_view t, bool negative, int digits) {
  const std::size_t size = digits > 1 ? static_cast<std::size_t>(digits) + 6 : 6;
  if (t.size() != size || t[0] != (negative ? '-' : ' ')) return false;
  if (!all_digits(t.substr(1, 1))) return false;
  if (digits > 1 && (t[2] != '.' || !all_digits(t.substr(3, size - 7)))) return false;
  const std::string_view exponent = t.substr(size - 4);
  return exponent[0] == 'E' && (exponent[1] == '+' || exponent[1] == '-') &&
         all_digits(exponent.substr(2));
}

// --- The checks ---

void check_division(const Case& c) {
  if (real_exponent(c.b) == 0) return;  // the core is for nonzero divisors only
  const RealResult expected =
      real_exponent(c.a) == 0 ? RealResult{kZero, false} : exact_quotient(c.a, c.b);
  require_result(c, real_div_core(c.a, c.b), expected);
}

// A zero comes back as it is; a tenfold past the range does not fit and gives zero.
void check_times_ten(const Case& c) {
  const Real6 got = real_times_ten(c.a);
  if (real_exponent(c.a) == 0) {
    require_result(c, {got, false}, {c.a, false});
    return;
  }
  const RealResult tenfold =
      round_exact(false, Uint128{real_significand(c.a)} * 10, real_exponent(c.a) - 168);
  require_result(c, {got, false}, {tenfold.overflow ? kZero : tenfold.value, false});
}

// The root of |a|; a zero a, whatever its sign bit, comes back as it is. The
// root M x 2^(r - 168) of x is within a unit of its last place when
// (M - 1)^2 < x < (M + 1)^2, counted in units of 2^(2r - 336).
void check_square_root(const Case& c) {
  if (real_exponent(c.a) == 0) {
    require_result(c, {real_sqrt(c.a, {0, 1}), false}, {c.a, false});
    return;
  }
  Real6 x = c.a;
  x.bytes[5] &= 0x7FU;
  const Real6 root = real_sqrt(x, {0, 1});
  const int shift = real_exponent(x) - 2 * real_exponent(root) + 168;
  if (shift < 0 || shift > 80) fail(c, "root " + to_hex(root) + " is far off");
  const Uint128 scaled = Uint128{real_significand(x)} << shift;
  const Uint128 m = real_significand(root);
  if (!((m - 1) * (m - 1) < scaled && scaled < (m + 1) * (m + 1))) {
    fail(c, "root " + to_hex(root) + " is not within a unit of the exact root");
  }
  require_result(c, {root, false}, {newton_root(x), false});
}

void check_text(const Case& c, std::int16_t format) {
  const RealDigits got = real_digits(c.a);
  const ModelDigits expected = model_digits(c, c.a);
  if (!std::equal(got.digits, got.digits + 12, expected.digits) ||
      got.exponent != expected.exponent) {
    fail(c, "digits " + std::string(got.digits, 12) + " E" + std::to_string(got.exponent) +
                ", expected " + std::string(expected.digits, 12) + " E" +
                std::to_string(expected.exponent));
  }
  if (!close_to_exact(c.a, expected)) fail(c, "digits are not close to the exact value");

  const int places = std::clamp<int>(format, -11, 11);
  const bool negative = real_sign(c.a);
  const ShortText text = real_to_text(c.a, format);
  const std::string_view t = text.view();
  const std::string where =
      " for format " + std::to_string(format) + ": \"" + std::string(t) + "\"";
  if (t.size() > 52) fail(c, "longer than 52" + where);
  if (t.find_first_not_of("0123456789.-+E ") != std::string_view::npos) {
    fail(c, "a character outside the forms" + where);
  }
  if (places >= 0 ? !fixed_shape(t, negative, expected.exponent, places)
                  : !scientific_shape(t, negative, -places)) {
    fail(c, "not of the form" + where);
  }
  const std::string model = model_text(negative, expected, places);
  if (t != model) fail(c, "text" + where + ", expected \"" + model + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t input[kInputBytes] = {};
  std::copy_n(data, std::min(size, kInputBytes), input);
  Case c{"", {}, {}};
  std::copy_n(input + 1, 6, c.a.bytes);
  std::copy_n(input + 7, 6, c.b.bytes);
  if ((input[0] & 0x80U) != 0) {
    c.b.bytes[0] = static_cast<std::uint8_t>(std::clamp(c.a.bytes[0] + c.b.bytes[0] - 128, 0, 255));
  }
  // Byte 13 read as signed, times 1 + byte 14: mostly small, out to the 16-bit ends.
  const auto format =
      static_cast<std::int16_t>(static_cast<std::int8_t>(input[13]) * (1 + input[14]));
  switch ((input[0] & 0x7FU) % 7) {
    case 0:
      c.operation = "add";
      require_result(c, real_add_core(c.a, c.b), model_sum(c.a, c.b));
      break;
    case 1:
      c.operation = "sub";
      require_result(c, real_sub_core(c.a, c.b), model_sum(c.a, real_negate(c.b)));
      break;
    case 2:
      c.operation = "mul";
      require_result(c, real_mul_core(c.a, c.b), model_product(c.a, c.b));
      break;
    case 3:
      c.operation = "div";
      check_division(c);
      break;
    case 4:
      c.operation = "times_ten";
      check_times_ten(c);
      break;
    case 5:
      c.operation = "sqrt";
      check_square_root(c);
      break;
    default:
      c.operation = "text";
      check_text(c, format);
  }
  return 0;
}
