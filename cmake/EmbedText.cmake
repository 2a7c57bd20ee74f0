# cmake -DOUTPUT=<header> -DNAMESPACE=<ns> -DINPUTS="<name>=<file>;..." -P EmbedText.cmake
# Writes a header with one string_view constant per input file, so that page scripts stay
# files of their own and are never assembled in C++.
set(content "#pragma once\n// Generated from page scripts. Do not edit.\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n")
foreach(pair IN LISTS INPUTS)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  file(READ "${file}" text)
  string(APPEND content "\ninline constexpr std::string_view ${name} = R\"qvscript(${text})qvscript\";\n")
endforeach()
string(APPEND content "\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${content}")
