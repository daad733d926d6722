#include "console/line_input.h"

#include "console/frame.h"
#include "console/host/host.h"
#include "console/window.h"

LineBuffer line;

namespace {

constexpr std::uint16_t kBadNumber = 106;

// The line being typed and how far its template reaches.
struct Edit {
  int length;
  int template_limit;
  bool echoed;
};

void echo(Edit& edit, std::uint8_t byte) {
  put_char(byte);
  edit.echoed = true;
}

void rub_out(Edit& edit) {
  --edit.length;
  for (const std::uint8_t byte : {std::uint8_t{8}, std::uint8_t{32}, std::uint8_t{8}}) {
    echo(edit, byte);
  }
}

void store(Edit& edit, std::uint8_t ch) {
  if (edit.length == kMaxLineChars) return;
  line.bytes[edit.length++] = ch;
  echo(edit, ch);
  if (edit.length > edit.template_limit) edit.template_limit = edit.length;
}

// Brings back the template's character at the end of the line, if there is one.
bool recall(Edit& edit) {
  if (edit.length >= edit.template_limit || line.bytes[edit.length] < 32) return false;
  echo(edit, line.bytes[edit.length++]);
  return true;
}

void act_on(Edit& edit, std::uint8_t code) {
  switch (code) {
    case 8:
    case 19:
      if (edit.length > 0) rub_out(edit);
      break;
    case 27:
    case 1:
      while (edit.length > 0) rub_out(edit);
      break;
    case 4:
      recall(edit);
      break;
    case 6:
      while (recall(edit)) {
      }
      break;
    default:
      if (code >= 32) store(edit, code);  // other control codes are ignored
  }
}

// The byte at the read position, from a new line when the current one is used up.
std::uint8_t peek_byte() {
  if (line.pos == line.end) edit_line(false);
  return line.bytes[line.pos];
}

}  // namespace

void reset_input() {
  line.end = 0;
  line.pos = 0;
}

void edit_line(bool end_is_enter) {
  Edit edit{0, line.pos, false};
  bool typed = false;
  for (;;) {
    const Key key = run_state.host->read_key();
    if (key.event == KeyEvent::ended) {
      if (typed || end_is_enter) break;
      end_as_system_break("input ended before a value was read");
    }
    check_break();
    if (key.event == KeyEvent::interrupted) continue;
    typed = true;
    if (key.code == 13) break;
    edit.echoed = false;
    if (key.code != 0) act_on(edit, key.code);  // code 0: an extended key, ignored
    if (edit.echoed) show_window();
  }
  line.bytes[edit.length] = 13;
  line.bytes[edit.length + 1] = 10;
  line.pos = 0;
  line.end = static_cast<std::uint16_t>(edit.length + 2);
  put_char(13);
  put_char(10);
  show_window();
}

void skip_line() {
  if (run_state.pending_io != 0) return;
  if (line.pos == line.end) {
    edit_line(true);
    line.pos = line.end;
    return;
  }
  while (line.pos < line.end) {
    if (line.bytes[line.pos++] != 13) continue;
    if (line.pos < line.end && line.bytes[line.pos] == 10) ++line.pos;
    return;
  }
}

ShortText read_text(std::uint8_t capacity) {
  ShortText text;
  if (run_state.pending_io != 0) return text;
  peek_byte();
  while (line.pos < line.end && line.bytes[line.pos] != 13 && text.length < capacity) {
    text.chars[text.length++] = line.bytes[line.pos++];
  }
  return text;
}

std::int32_t read_int() {
  if (run_state.pending_io != 0) return 0;
  while (peek_byte() <= 32) ++line.pos;
  const std::uint16_t start = line.pos;
  while (line.pos < line.end && line.bytes[line.pos] > 32 && line.pos - start < kMaxTokenBytes) {
    ++line.pos;
  }
  std::int32_t value = 0;
  std::size_t stop = 0;
  if (!parse_int_syntax(line.bytes + start, line.pos - start, value, stop)) {
    run_state.pending_io = kBadNumber;
    return 0;
  }
  return value;
}

namespace {

int hex_digit(std::uint8_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Hex digits from text[i]: a 32-bit pattern, a ninth significant digit an overflow.
bool parse_hex(const std::uint8_t* text, std::size_t size, std::size_t& i, std::uint32_t& pattern) {
  const std::size_t first = i;
  for (int digit; i < size && (digit = hex_digit(text[i])) >= 0; ++i) {
    if (pattern >> 28 != 0) return false;
    pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
  }
  return i > first;
}

// Decimal digits from text[i] while the magnitude stays within limit.
bool parse_decimal(const std::uint8_t* text, std::size_t size, std::size_t& i,
                   std::uint32_t limit, std::uint32_t& magnitude) {
  const std::size_t first = i;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    const std::uint64_t next = std::uint64_t{magnitude} * 10 + (text[i] - '0');
    if (next > limit) return false;
    magnitude = static_cast<std::uint32_t>(next);
  }
  return i > first;
}

}  // namespace

bool parse_int_syntax(const std::uint8_t* text, std::size_t size, std::int32_t& value,
                      std::size_t& stop) {
  std::size_t i = 0;
  const bool negative = size > 0 && text[0] == '-';
  if (size > 0 && (text[0] == '+' || text[0] == '-')) ++i;
  std::uint32_t pattern = 0;
  bool digits_ok;
  if (i < size && text[i] == '$') {
    ++i;
    digits_ok = parse_hex(text, size, i, pattern);
  } else {
    digits_ok = parse_decimal(text, size, i, negative ? 0x80000000U : 0x7FFFFFFFU, pattern);
  }
  if (!digits_ok || i < size) {
    stop = i;
    value = 0;
    return false;
  }
  // Negation modulo 2^32, then the pattern read as signed (a conversion).
  value = static_cast<std::int32_t>(negative ? 0U - pattern : pattern);
  stop = size;
  return true;
}

ParsedInt parse_int(const ShortText& text) {
  std::size_t blanks = 0;
  while (blanks < text.length && text.chars[blanks] == ' ') ++blanks;
  std::int32_t value = 0;
  std::size_t stop = 0;
  if (parse_int_syntax(text.chars + blanks, text.length - blanks, value, stop)) return {value, 0};
  return {0, static_cast<std::uint16_t>(blanks + stop + 1)};
}

ShortText char_to_text(std::uint8_t ch) {
  ShortText text;
  text.length = 1;
  text.chars[0] = ch;
  return text;
}
