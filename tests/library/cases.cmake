# The library's shared cases, compiled into the Linux test program here and
# into the Windows test program (tests/windows), so both run the same table.
set(QUILTMARK_LIBRARY_CASES
  ${CMAKE_CURRENT_LIST_DIR}/library_cases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_image_cases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hearthify_cases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_cases.cpp)
