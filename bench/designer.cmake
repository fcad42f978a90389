# The designer's benchmarks, included from bench/CMakeLists.txt.
#
# The start-up probes are started by bench_startup, not by themselves: the
# designer's probe lies in the program's folder (it reads palettes.dat and
# binds the library there), the minimal one in a folder of its own.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(quiltmark_startup_probe startup/quiltmark_probe.cpp startup/first_paint.cpp)
target_link_libraries(quiltmark_startup_probe PRIVATE designer_core)
add_dependencies(quiltmark_startup_probe library palettes_dat)

add_executable(minimal_startup_probe startup/minimal_probe.cpp startup/first_paint.cpp)
target_link_libraries(minimal_startup_probe PRIVATE Qt6::Widgets)
set_target_properties(minimal_startup_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                       ${CMAKE_BINARY_DIR}/bench/probes)

add_executable(bench_startup bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark)
target_include_directories(bench_startup PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_startup PRIVATE
                           QUILTMARK_PROBE="$<TARGET_FILE:quiltmark_startup_probe>"
                           MINIMAL_PROBE="$<TARGET_FILE:minimal_startup_probe>")
add_dependencies(bench_startup quiltmark_startup_probe minimal_startup_probe)
set_target_properties(bench_startup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The palette step, the editing grid's steps and the chart, in one run.
add_executable(bench_palette_step bench_palette_step.cpp bench_edit_step.cpp bench_chart.cpp
                                  main_window_main.cpp)
target_link_libraries(bench_palette_step PRIVATE designer_core chart Qt6::Test benchmark::benchmark)
target_compile_definitions(bench_palette_step PRIVATE QUILTMARK_PROGRAM_DIR="${QUILTMARK_PROGRAM_DIR}")
add_dependencies(bench_palette_step library palettes_dat)
set_target_properties(bench_palette_step PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
