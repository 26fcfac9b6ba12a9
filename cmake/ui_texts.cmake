# Turns the UTF-8 text table into a header of GB18030 byte literals, the core's
# encoding: the same bytes as GBK for every character GBK has. Every byte is
# written as an escape, so the header means the same to GCC and to clang (which
# cannot convert literals to another character set itself).
#
# iconv's GB18030 is the 2005 mapping, the core's codec code page 936's: they
# give different bytes for these characters (UTF-8, in hex), so a text that
# holds one is refused rather than shown as another character: U+1E3F, the
# euro sign U+20AC (0x80 in code page 936), U+9FB4..U+9FBB, U+E76C, U+E7C7,
# the vertical forms U+FE10..U+FE19, U+20087, U+20089, U+200CC, U+215D7,
# U+2298F and U+241FE.
set(disputed "e1b8bf|e282ac|e9beb[4-9ab]|ee9dac|ee9f87|efb89[0-9]|f0a0828[79]|f0a0838c|f0a19797|f0a2a68f|f0a487be")
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(body "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR NOT line MATCHES "^([A-Za-z0-9_]+) = (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(utf8 "${CMAKE_MATCH_2}")
  file(WRITE "${WORKDIR}/text.utf8" "${utf8}")
  file(READ "${WORKDIR}/text.utf8" utf8_hex HEX)
  # Whole bytes only: a match between two hexadecimal digits of different
  # bytes is no character.
  if(utf8_hex MATCHES "^(..)*(${disputed})")
    message(FATAL_ERROR "ui text '${name}' holds a character whose GB18030 bytes iconv and the codec disagree on")
  endif()
  execute_process(COMMAND iconv -f UTF-8 -t GB18030 "${WORKDIR}/text.utf8" -o "${WORKDIR}/text.gb18030"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ui text '${name}' is not valid UTF-8")
  endif()
  file(READ "${WORKDIR}/text.gb18030" hex HEX)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "inline constexpr std::string_view ${name} = \"${escaped}\";\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from app/ui_texts.txt; do not edit.\n#pragma once\n#include <string_view>\nnamespace inkmoss::ui {\n${body}}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
