# Copying a library folder inside the library (what a paste does), timed by
# transfer_compare.sh beside cp -r on the same files.
add_executable(transfer_bench transfer_bench.cpp)
target_link_libraries(transfer_bench PRIVATE dvlibrary)
