# Block previews of a drawing of 200 blocks, against ezdxf's drawing add-on:
# bench/block_preview_compare.sh BUILD_DIR
add_executable(block_preview_bench block_preview_bench.cpp)
target_link_libraries(block_preview_bench PRIVATE dvpreview dvcad Qt6::Gui)
