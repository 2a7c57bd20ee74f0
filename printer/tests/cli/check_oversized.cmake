# Writes a job no real receipt could be, runs `printer-cli render` on it and expects exit
# status 1 with the error text, and nothing on standard output.
#   cmake -DCLI=... -DWORK_DIR=... -DCASE=(huge_job|huge_document|huge_paper_size) -P check_oversized.cmake
cmake_minimum_required(VERSION 3.25)

set(options [=["options": {"cut_paper": true, "beep": false, "open_cash_drawer": false, "code_page": {"code_page": 6}}]=])
if(CASE STREQUAL "huge_job")
  # 33 MiB of text: past the reader's limit of 32 MiB.
  string(REPEAT "a" 34603008 text)
  set(job "{\"printer\": \"P\", \"paper_size\": \"Mm58\", ${options}, \"sections\": [{\"Text\": {\"text\": \"${text}\"}}]}")
  set(expected "The print job is larger than 33554432 bytes")
elseif(CASE STREQUAL "huge_document")
  # 10 MB in a column one character wide after a wide one: each character its own line,
  # padded across the paper, ~330 MB.
  string(REPEAT "a" 10000000 text)
  set(job "{\"printer\": \"P\", \"paper_size\": \"Mm58\", ${options}, \"sections\": [{\"Table\": {\"columns\": 2, \"column_widths\": [31, 1], \"truncate\": false, \"body\": [[{\"text\": \"b\"}, {\"text\": \"${text}\"}]]}}]}")
  set(expected "The printed document would be larger than 16777216 bytes")
elseif(CASE STREQUAL "huge_paper_size")
  # A 1 MB bad value: the error quotes its first 64 bytes only.
  string(REPEAT "M" 1000000 paper)
  set(job "{\"printer\": \"P\", \"paper_size\": \"${paper}\", ${options}, \"sections\": []}")
  string(REPEAT "M" 64 start)
  set(expected "unknown variant `${start}…`, expected one of `Mm40`, `Mm44`, `Mm58`, `Mm72`, `Mm80`, `Mm104`")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(path ${WORK_DIR}/${CASE}.json)
file(WRITE ${path} "${job}")
execute_process(COMMAND ${CLI} render ${path}
  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status)
file(REMOVE ${path})
string(STRIP "${error}" error)
string(LENGTH "${output}" output_length)
if(NOT status EQUAL 1 OR NOT error STREQUAL expected OR NOT output_length EQUAL 0)
  string(SUBSTRING "${error}" 0 300 shown)
  message(FATAL_ERROR "expected exit 1 with \"${expected}\", got ${status} with \"${shown}\"")
endif()
