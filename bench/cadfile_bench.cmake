# Reading drawings: other programs' through the helper (against bare node), and the host's
# own files. Run: bin/cadfile_bench ../shared/corpus/dwg bin/Lib
add_executable(cadfile_bench cadfile_bench.cpp)
target_link_libraries(cadfile_bench PRIVATE dvcad Qt6::Gui)
