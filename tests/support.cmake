# SPDX-License-Identifier: GPL-3.0-or-later
# The support library of the tests and the benchmarks, in two back ends: the part that needs no
# SDL (scratch folders and their snapshots, a fault-injecting file layer, a whole game driven
# frame by frame, a file layer in memory that builds what power cuts leave) is built into both, each with its pictures, fonts and canvas.
#   quarrytale_test_null  plain pictures, null fonts, the recording canvas: the logic tests
#   quarrytale_test_sdl   the real pictures and fonts, SDL's offscreen canvas: the drawing
#                         tests and the benchmarks (with SDL only)
# Included from tests/ and from bench/, whichever comes first.
if(NOT TARGET quarrytale_test_common)
  add_library(quarrytale_test_common OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/power_cut.cpp)
  target_include_directories(quarrytale_test_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_options(quarrytale_test_common PRIVATE ${QT_WARNINGS})
  target_link_libraries(quarrytale_test_common PUBLIC quarrytale_shell quarrytale_files)

  add_library(quarrytale_test_null STATIC
    ${CMAKE_CURRENT_LIST_DIR}/support_null.cpp)
  target_compile_options(quarrytale_test_null PRIVATE ${QT_WARNINGS})
  target_link_libraries(quarrytale_test_null PUBLIC quarrytale_test_common quarrytale_null)

  if(QUARRYTALE_SDL)
    add_library(quarrytale_test_sdl STATIC
      ${CMAKE_CURRENT_LIST_DIR}/support_sdl.cpp)
    target_compile_options(quarrytale_test_sdl PRIVATE ${QT_WARNINGS})
    target_link_libraries(quarrytale_test_sdl PUBLIC
      quarrytale_test_common quarrytale_gfx quarrytale_platform quarrytale_start_up)
  endif()
endif()
