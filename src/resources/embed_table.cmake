# Writes a C++ source that holds the bytes of a file as an array.
# cmake -DINPUT=<table file> -DOUTPUT=<source to write> -DSYMBOL=<array name> -P embed_table.cmake
# The array is `SYMBOL` and its size `SYMBOLSize`, both in res::detail.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Generated from ${INPUT} at build time; do not edit.\n"
"#include \"resources/builtin_table.h\"\n\n"
"namespace res::detail {\n\n"
"// One trailing zero byte, not counted in the size, keeps the array non-empty.\n"
"extern const unsigned char ${SYMBOL}[] = {\n    ${bytes}0x00};\n"
"extern const std::size_t ${SYMBOL}Size = ${size};\n\n"
"}  // namespace res::detail\n")
