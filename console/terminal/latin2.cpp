/*
 * Maps between Latin-2 bytes and Unicode code points through one table, kHighHalf, read by index
 * in one direction and searched in the other. A separate encoder turns a code point into UTF-8
 * bytes, so drawing a Latin-2 byte takes two steps: look up, then encode. The locale test works on
 * the name's text alone and asks the system nothing. No function here keeps state between calls.
 */
#include "console/terminal/latin2.h"

namespace {

// Code points of the bytes 0xA0 to 0xFF; below them Latin-2 is ISO 8859-1.
constexpr char16_t kHighHalf[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

constexpr std::uint8_t kHighStart = 0xA0;

char lower_ascii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The codeset part of a name like "hr_HR.UTF-8@euro" or "C.utf8", lower case, without '-'.
bool codeset_is_utf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  name.remove_prefix(dot + 1);
  // Without an '@', find gives npos and substr keeps the whole rest. "hr_HR.UTF-8@euro" becomes
  // "UTF-8" here and "utf8" after the loop.
  const std::string_view codeset = name.substr(0, name.find('@'));
  char squeezed[8];
  std::size_t size = 0;
  for (const char ch : codeset) {
    if (ch == '-' || ch == '_') continue;
    // A ninth character cannot belong to "utf8", so a long codeset ends here before it overruns
    // the buffer.
    if (size == sizeof squeezed) return false;
    squeezed[size++] = lower_ascii(ch);
  }
  return std::string_view(squeezed, size) == "utf8";
}

}  // namespace

char32_t latin2_to_unicode(std::uint8_t byte) {
  return byte < kHighStart ? char32_t{byte} : char32_t{kHighHalf[byte - kHighStart]};
}

bool unicode_to_latin2(char32_t code_point, std::uint8_t& byte) {
  if (code_point < kHighStart) {
    byte = static_cast<std::uint8_t>(code_point);
    return true;
  }
  // A linear search, since the table is ordered by byte and not by code point: 0x0141 is found at
  // index 3 and gives 0xA3. When nothing matches, byte is left untouched.
  for (std::size_t i = 0; i < sizeof kHighHalf / sizeof kHighHalf[0]; ++i) {
    if (kHighHalf[i] == code_point) {
      byte = static_cast<std::uint8_t>(kHighStart + i);
      return true;
    }
  }
  return false;
}

std::size_t encode_utf8(char32_t code_point, char* out) {
  const auto cp = static_cast<std::uint32_t>(code_point);
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  // Two bytes carry 5 and 6 bits: 0x0141 gives 0xC5 0x81.
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | ((cp >> 12) & 0x0F));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

bool locale_speaks_utf8(std::string_view locale_name) {
  // Only these exact names pass here; "C.utf8" is decided by its codeset, and "hr_HR", having
  // none, gives false.
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return true;
  return codeset_is_utf8(locale_name);
}
