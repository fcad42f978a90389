# The picture import, included from bench/CMakeLists.txt.
add_executable(bench_import bench_import.cpp)
target_link_libraries(bench_import PRIVATE designer_core benchmark::benchmark)
target_compile_definitions(bench_import PRIVATE QUILTMARK_PROGRAM_DIR="${QUILTMARK_PROGRAM_DIR}")
add_dependencies(bench_import library palettes_dat)
set_target_properties(bench_import PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
