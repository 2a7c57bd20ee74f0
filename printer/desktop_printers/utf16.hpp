#pragma once
// UTF-8 <-> UTF-16 for the spooler's wide-character strings. Both directions replace what
// they cannot decode (invalid UTF-8, unpaired surrogates) with U+FFFD rather than failing,
// so that a strange printer name still shows up in the list instead of hiding all printers.

#include <string>
#include <string_view>

namespace qv::printer {

std::u16string to_utf16(std::string_view text);
std::string to_utf8(std::u16string_view utf16);

}  // namespace qv::printer
