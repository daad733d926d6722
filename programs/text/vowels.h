// The vowels of the text exercises: A E I O U, upper and lower case, nothing else.
#pragma once

#include "console/types.h"

inline constexpr CharSet VOWELS = make_char_set("AEIOUaeiou");
