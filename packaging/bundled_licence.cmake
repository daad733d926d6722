# bundled_licence(COPYRIGHT LICENCE FILES COMMENT): appends to the copyright
# file COPYRIGHT the paragraph of a bundled library whose licence (the MIT
# terms) is the text file LICENCE: its "Copyright (c)" lines become the
# Copyright field, the rest the licence text, indented as the format wants.
function(bundled_licence copyright licence files comment)
  if(NOT EXISTS "${licence}")
    message(FATAL_ERROR "The bundled licence is missing: ${licence}")
  endif()
  file(READ "${licence}" text)
  string(REGEX MATCHALL "Copyright \\(c\\) [^\n]*" holders "${text}")
  if(NOT holders)
    message(FATAL_ERROR "No copyright line in ${licence}")
  endif()
  list(TRANSFORM holders REPLACE "^Copyright \\(c\\) " "")
  list(JOIN holders "\n " holders)
  string(REGEX REPLACE "^(Copyright \\(c\\)[^\n]*\n)+\n*" "" terms "${text}")
  string(STRIP "${terms}" terms)
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(APPEND "${copyright}" "
Files: ${files}
Copyright: ${holders}
License: Expat
Comment: ${comment}

License: Expat
 ${terms}
")
endfunction()
