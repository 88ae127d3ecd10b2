# The item list on a folder of 5,000 drawings: rows shown, first thumbnails, the longest
# stall of the event loop while thumbnails are painted, and memory per row. Run by hand:
#   QT_QPA_PLATFORM=offscreen list_bench [COUNT]
add_executable(list_bench list_bench.cpp)
target_include_directories(list_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(list_bench PRIVATE dvwindow)
