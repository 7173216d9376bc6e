# Turns the data files into a C++ source of byte arrays.
#   cmake -DOUTPUT=file.cpp -DDATA_DIR=dir -P embed.cmake
set(names base_profile pack1 pack2 pack3 pack4)
set(source "// Generated from startgrid/assets/data at build time; do not edit.\n#include \"assets/data/embedded_data.h\"\n\nnamespace startgrid {\nnamespace {\n")
foreach(name IN LISTS names)
  file(READ ${DATA_DIR}/${name}.bin hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND source "constexpr uint8_t k_${name}[${size}] = {\n${bytes}\n};\n")
endforeach()
string(APPEND source "}  // namespace\n\n"
  "std::span<const uint8_t> BaseProfileResource() { return k_base_profile; }\n\n"
  "std::span<const uint8_t> UnlockPackResource(int32_t pack) {\n"
  "  switch (pack) {\n"
  "    case 1: return k_pack1;\n    case 2: return k_pack2;\n    case 3: return k_pack3;\n    case 4: return k_pack4;\n"
  "    default: return {};\n  }\n}\n\n}  // namespace startgrid\n")
file(WRITE ${OUTPUT} "${source}")
