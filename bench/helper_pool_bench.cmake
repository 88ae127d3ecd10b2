# Reading other programs' drawings: warm helpers against a helper process per file, side by
# side in one run. Run: bin/helper_pool_bench ../shared/corpus
add_executable(helper_pool_bench helper_pool_bench.cpp)
target_link_libraries(helper_pool_bench PRIVATE dvcad Qt6::Gui)
