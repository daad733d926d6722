// parse_int on any text agrees with the independent model of the syntax.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/line_input.h"
#include "console/number_syntax.h"
#include "tests/support/int_syntax_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size < 255 ? size : 255);
  const ParsedInt parsed = parse_int(ShortText(source));
  // Leading blanks are cut off for the model. Empty or all-blank text gives npos, which min turns
  // into size(), so substr returns an empty string instead of throwing.
  const auto expected = model_parse_int(source.substr(std::min(
      source.find_first_not_of(' '), source.size())));
  // Position 0 means success; a refusal must give 1 to size() + 1, so only 1 for empty text, with
  // value 0.
  if (expected) {
    if (parsed.error_position != 0 || parsed.value != *expected) std::abort();
  } else if (parsed.error_position == 0 || parsed.error_position > source.size() + 1 ||
             parsed.value != 0) {
    std::abort();
  }
  return 0;
}
