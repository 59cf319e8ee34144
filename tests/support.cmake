# The support library of the tests and the benchmarks: the game's pictures and fonts, an
# offscreen canvas, scratch folders and their snapshots, a fault-injecting file layer, and a
# whole game driven frame by frame. Included from tests/ and from bench/, whichever comes first.
if(NOT TARGET quarrytale_test_support)
  add_library(quarrytale_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/test_support.cpp)
  target_include_directories(quarrytale_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_options(quarrytale_test_support PRIVATE ${QT_WARNINGS})
  target_link_libraries(quarrytale_test_support PUBLIC
    quarrytale_core quarrytale_files quarrytale_gfx quarrytale_platform)
endif()
