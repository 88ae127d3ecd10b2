# Drawing-file probe and summary scanner over a large folder tree; drawing_compare.sh times
# them side by side with `file -b`, a minimal C reader and `grep -c -F`.
add_executable(drawing_bench drawing_bench.cpp)
target_link_libraries(drawing_bench PRIVATE dvdrawing)
add_executable(drawing_min_reader drawing_min_reader.c)
