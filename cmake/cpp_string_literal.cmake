# dorvanex_cpp_string_literal(OUT_LITERAL OUT_ERROR VALUE)
# Turns a build setting into a C++ string literal for a generated header. Every byte is written
# as a \x escape, so no quote, backslash, comment marker or line of a setting ever reaches the
# compiler as code. OUT_ERROR is empty when VALUE is usable: one line of printable UTF-8 text
# (control characters and bytes that are not UTF-8 would show as boxes or break the line).
function(dorvanex_cpp_string_literal out_literal out_error value)
  string(HEX "${value}" hex)
  # One alternative per well-formed UTF-8 sequence (no overlongs, surrogates or code points past
  # U+10FFFF), matched pair by pair on the lower-case hex.
  set(tail "[89ab][0-9a-f]")
  set(printable_ascii "[2-6][0-9a-f]|7[0-9a-e]")
  set(two_bytes "(c[2-9a-f]|d[0-9a-f])${tail}")
  set(three_bytes "e0[ab][0-9a-f]${tail}|(e[1-9a-c]|e[ef])${tail}${tail}|ed[89][0-9a-f]${tail}")
  set(four_bytes "f0[9ab][0-9a-f]${tail}${tail}|f[1-3]${tail}${tail}${tail}|f48[0-9a-f]${tail}${tail}")
  if(NOT hex MATCHES "^(${printable_ascii}|${two_bytes}|${three_bytes}|${four_bytes})*$")
    set(${out_error} "must be one line of UTF-8 text without control characters" PARENT_SCOPE)
    set(${out_literal} "\"\"" PARENT_SCOPE)
    return()
  endif()
  # A \x escape runs on while hex digits follow; here another escape or the closing quote does.
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${out_error} "" PARENT_SCOPE)
  set(${out_literal} "\"${escaped}\"" PARENT_SCOPE)
endfunction()
