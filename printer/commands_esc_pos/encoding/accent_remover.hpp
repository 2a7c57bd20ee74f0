#pragma once
// Our own transliteration of accented Latin letters and common symbols to plain ASCII, for
// printers whose character table is unknown: "Ñandú" prints as "Nandu", "€" as "EUR".

#include <optional>
#include <string_view>

namespace qv::printer::encoding {

// The ASCII replacement of a character, or nothing when the table does not list it.
std::optional<std::string_view> transliterate(char32_t code_point);

}  // namespace qv::printer::encoding
