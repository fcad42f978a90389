# Hostile pattern files through the Open command, included from bench/CMakeLists.txt.
add_executable(bench_hostile bench_hostile.cpp main_window_main.cpp)
target_link_libraries(bench_hostile PRIVATE designer_core test_support benchmark::benchmark)
target_compile_definitions(bench_hostile PRIVATE QUILTMARK_PROGRAM_DIR="${QUILTMARK_PROGRAM_DIR}")
add_dependencies(bench_hostile library palettes_dat)
set_target_properties(bench_hostile PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
