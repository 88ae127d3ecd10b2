# The container's hot paths in isolation; zip_compare.sh times whole runs against the peers.
add_executable(zip_bench zip_bench.cpp)
target_link_libraries(zip_bench PRIVATE dvpackages benchmark::benchmark benchmark::benchmark_main)
