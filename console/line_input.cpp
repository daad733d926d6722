/*
 * Turns keys into lines and takes text and numbers out of them. A read that finds the buffer used
 * up runs edit_line, which passes each key through act_on and hands the line over with
 * deliver_line; the read then takes its bytes through unread_input and consume_input.
 */
#include "console/line_input.h"

#include "console/frame.h"
#include "console/host_interface.h"
#include "console/number_syntax.h"
#include "console/window.h"

namespace {

constexpr char kInputEndedNote[] = "input ended before a value was read";
constexpr std::uint8_t kRubOut[] = {kBackspace, ' ', kBackspace};

// The line being typed and how far its template reaches.
struct Edit {
  int length;
  // Starts at the old line's read position, its CR LF included: after a two-character line it is
  // 4, and recall stops at the CR at index 2.
  int template_limit;
  bool echoed;
};

void echo(Edit& edit, std::uint8_t byte) {
  put_char(byte);
  edit.echoed = true;
}

// Only the length shrinks: the byte stays in the buffer, so recall can bring it back.
void rub_out(Edit& edit) {
  --edit.length;
  for (const std::uint8_t byte : kRubOut) echo(edit, byte);
}

void store(Edit& edit, std::uint8_t ch) {
  if (edit.length == kMaxLineChars) return;
  store_line_byte(edit.length++, ch);
  echo(edit, ch);
  if (edit.length > edit.template_limit) edit.template_limit = edit.length;
}

// Brings back the template's character at the end of the line, if there is one.
bool recall(Edit& edit) {
  if (edit.length >= edit.template_limit || line_byte(edit.length) < kFirstCharKey) return false;
  echo(edit, line_byte(edit.length++));
  return true;
}

void act_on(Edit& edit, std::uint8_t code) {
  switch (code) {
    case kKeyBackspace:
    case kKeyCtrlS:
      if (edit.length > 0) rub_out(edit);
      break;
    case kKeyEsc:
    case kKeyCtrlA:
      while (edit.length > 0) rub_out(edit);
      break;
    case kKeyCtrlD:
      recall(edit);
      break;
    case kKeyCtrlF:
      while (recall(edit)) {
      }
      break;
    default:
      if (code >= kFirstCharKey) store(edit, code);  // other control codes are ignored
  }
}

// The byte at the read position, from a new line when the current one is used up.
std::uint8_t peek_byte() {
  // A delivered line holds at least CR LF, so front() has a byte even after an empty line.
  if (unread_input().empty()) edit_line(false);
  return unread_input().front();
}

}  // namespace

void edit_line(bool end_is_enter) {
  Edit edit{0, static_cast<int>(input_read_position()), false};
  bool typed = false;
  for (;;) {
    const Key key = run_state.host->read_key();
    if (key.event == KeyEvent::ended) {
      if (typed || end_is_enter) break;
      end_as_system_break(kInputEndedNote);
    }
    // Comes before the test for an interrupted wait, so that a break that cut the wait short is
    // seen before the loop waits again.
    check_break();
    if (key.event == KeyEvent::interrupted) continue;
    typed = true;
    if (key.code == kKeyEnter) break;
    // A key that changes nothing, such as Backspace on an empty line, leaves this false and the
    // window is not shown again.
    edit.echoed = false;
    if (key.code != kKeyExtended) act_on(edit, key.code);  // extended keys are ignored
    if (edit.echoed) show_window();
  }
  deliver_line(edit.length);
  put_char(kCarriageReturn);
  put_char(kLineFeed);
  show_window();
}

void skip_line() {
  if (run_state.pending_io != 0) return;
  if (unread_input().empty()) {
    edit_line(true);
    consume_input(unread_input().size());
    return;
  }
  // Up to the next CR and the LF after it, or the whole rest.
  const std::span<const std::uint8_t> rest = unread_input();
  std::size_t count = 0;
  while (count < rest.size() && rest[count++] != kCarriageReturn) {
  }
  // The loop has already stepped past the CR: for two characters and CR LF, count is 3 here and
  // becomes 4.
  if (count < rest.size() && rest[count] == kLineFeed) ++count;
  consume_input(count);
}

ShortText read_text(std::uint8_t capacity) {
  ShortText text;
  if (run_state.pending_io != 0) return text;
  // Called only to have a line typed when none is left. The CR is not consumed, so a further
  // read_text at the line's end returns empty text.
  peek_byte();
  const std::span<const std::uint8_t> rest = unread_input();
  std::size_t count = 0;
  while (count < rest.size() && rest[count] != kCarriageReturn && text.length < capacity) {
    text.chars[text.length++] = rest[count++];
  }
  consume_input(count);
  return text;
}

// CR and LF are skipped as blanks too, so an empty line leads to another being typed. The token is
// consumed before it is parsed, so a bad one is not read again.
std::int32_t read_int() {
  if (run_state.pending_io != 0) return 0;
  while (peek_byte() <= ' ') consume_input(1);
  const std::span<const std::uint8_t> rest = unread_input();
  std::size_t length = 0;
  while (length < rest.size() && rest[length] > ' ' && length < kMaxTokenBytes) ++length;
  consume_input(length);
  std::int32_t value = 0;
  std::size_t stop = 0;
  if (!parse_int_syntax(rest.data(), length, value, stop)) {
    run_state.pending_io = kBadNumber;
    return 0;
  }
  return value;
}

