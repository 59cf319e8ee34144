# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DOUT=FILE -DDIR=FOLDER -DSOURCES=A.cpp|B.cpp|... -P batch.cmake: writes FILE, one
# translation unit that compiles the test files A.cpp, B.cpp... (names in FOLDER) of one test
# program together (qt_test_program in tests/CMakeLists.txt). Every file's includes come first,
# once each, in the order the files name them; then each file inside a namespace of its own
# (qt_batch_ and its name), so that what the files keep in their anonymous namespaces never
# meets: with every header read already, a file's own #include lines there read nothing. FILE
# is written only when its text changes, so that an unchanged batch is not compiled again.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" sources "${SOURCES}")
set(heads "")
set(bodies "")
foreach(name IN LISTS sources)
  file(STRINGS "${DIR}/${name}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line IN_LIST heads)
      list(APPEND heads "${line}")
    endif()
  endforeach()
  get_filename_component(stem "${name}" NAME_WE)
  string(MAKE_C_IDENTIFIER "${stem}" id)
  string(APPEND bodies "namespace qt_batch_${id} {\n#include \"${name}\"\n} // namespace qt_batch_${id}\n")
endforeach()
string(REPLACE ";" ", " names "${sources}")
set(text "// Written by tests/batch.cmake: ${names}, compiled as one.\n")
foreach(line IN LISTS heads)
  string(APPEND text "${line}\n")
endforeach()
string(APPEND text "${bodies}")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
