# cmake -P: which credit settings the build takes and which it refuses, through the same check
# as ui/CMakeLists.txt.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/cpp_string_literal.cmake)

string(ASCII 9 tab)
string(ASCII 127 delete)
string(ASCII 233 latin1_e_acute)
string(ASCII 192 175 overlong_slash)
string(ASCII 237 160 128 surrogate)
string(ASCII 244 144 128 128 beyond_unicode)
string(ASCII 195 truncated)

set(accepted "support@example.org" "" "O'Brien \"Q\" \\" "Ŋdéné" "😀" "${CMAKE_CURRENT_LIST_DIR}")
set(refused_names "line break" "tab" "delete" "Latin-1 e acute" "overlong /" "surrogate" "beyond U+10FFFF"
    "truncated sequence")
set(refused_values "a\nb" "a${tab}b" "a${delete}b" "caf${latin1_e_acute}" "${overlong_slash}" "${surrogate}"
    "${beyond_unicode}" "a${truncated}")

set(failures 0)
foreach(value IN LISTS accepted)
  dorvanex_cpp_string_literal(literal error "${value}")
  if(error)
    message(SEND_ERROR "refused \"${value}\": ${error}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
foreach(index RANGE 7)
  list(GET refused_names ${index} name)
  list(GET refused_values ${index} value)
  dorvanex_cpp_string_literal(literal error "${value}")
  if(NOT error)
    message(SEND_ERROR "accepted the ${name}: ${literal}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} credit settings judged wrongly")
endif()
