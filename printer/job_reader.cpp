#include "printer/job_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qv::printer {
namespace {

using Json = nlohmann::json;

// How a JSON value is named in a type error.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
    case Json::value_t::discarded:
      break;
  }
  return "value";
}

Failure invalid_type(const Json& value, std::string_view expected) {
  return fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Failure missing_field(std::string_view key) {
  return fail("missing field `" + std::string(key) + "`");
}

template <std::size_t N>
Failure unknown_variant(std::string_view name, const std::array<std::string_view, N>& names) {
  std::string text = "unknown variant `" + std::string(name) + "`, expected one of ";
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += ", ";
    text.append("`").append(names[i]).append("`");
  }
  return fail(std::move(text));
}

// ---- Values ----------------------------------------------------------------------------
// Every overload is declared before the templates below so that they find each other.

Status read(const Json& json, bool& out);
Status read(const Json& json, std::string& out);
Status read(const Json& json, std::uint8_t& out);
Status read(const Json& json, std::uint16_t& out);
Status read(const Json& json, std::int32_t& out);
Status read(const Json& json, Encode& out);
Status read(const Json& json, PaperSize& out);
Status read(const Json& json, CodePage& out);
Status read(const Json& json, PrinterOptions& out);
Status read(const Json& json, GlobalStyles& out);
Status read(const Json& json, Text& out);
Status read(const Json& json, Title& out);
Status read(const Json& json, Subtitle& out);
Status read(const Json& json, Feed& out);
Status read(const Json& json, Cut& out);
Status read(const Json& json, Beep& out);
Status read(const Json& json, Drawer& out);
Status read(const Json& json, Qr& out);
Status read(const Json& json, Barcode& out);
Status read(const Json& json, Table& out);
Status read(const Json& json, DataMatrixModel& out);
Status read(const Json& json, Pdf417& out);
Status read(const Json& json, Image& out);
Status read(const Json& json, Logo& out);
Status read(const Json& json, Line& out);
Status read(const Json& json, PrintSection& out);
Status read(const Json& json, PrintJobRequest& out);
Status read(const Json& json, TestPrintRequest& out);

template <typename T>
Status read(const Json& json, std::vector<T>& out) {
  if (!json.is_array()) return invalid_type(json, "a sequence");
  out.clear();
  out.reserve(json.size());
  for (const Json& element : json) {
    T value{};
    QV_TRY(read(element, value));
    out.push_back(std::move(value));
  }
  return {};
}

Status read(const Json& json, bool& out) {
  if (!json.is_boolean()) return invalid_type(json, "a boolean");
  out = json.get<bool>();
  return {};
}

Status read(const Json& json, std::string& out) {
  if (!json.is_string()) return invalid_type(json, "a string");
  out = json.get<std::string>();
  return {};
}

// JSON integers only: a number written with a fraction or an exponent is a type error even
// when its value is whole, and a whole number outside the type's range is a value error.
template <typename Int>
Status read_integer(const Json& json, Int& out, std::string_view expected) {
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      return fail("invalid value: integer `" + json.dump() + "`, expected " +
                  std::string(expected));
    }
    out = static_cast<Int>(value);
    return {};
  }
  if (json.is_number_integer()) {
    const auto value = json.get<std::int64_t>();
    if (value < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
      return fail("invalid value: integer `" + json.dump() + "`, expected " +
                  std::string(expected));
    }
    out = static_cast<Int>(value);
    return {};
  }
  return invalid_type(json, expected);
}

Status read(const Json& json, std::uint8_t& out) {
  return read_integer(json, out, "a byte (0 to 255)");
}
Status read(const Json& json, std::uint16_t& out) {
  return read_integer(json, out, "a word (0 to 65535)");
}
Status read(const Json& json, std::int32_t& out) {
  return read_integer(json, out, "a signed 32-bit integer");
}

template <typename Enum, std::size_t N>
Status read_name(const Json& json, Enum& out, const std::array<std::string_view, N>& names) {
  if (!json.is_string()) return invalid_type(json, "a string");
  const auto& name = json.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) {
      out = static_cast<Enum>(i);
      return {};
    }
  }
  return unknown_variant(name, names);
}

Status read(const Json& json, Encode& out) { return read_name(json, out, kEncodeNames); }
Status read(const Json& json, PaperSize& out) { return read_name(json, out, kPaperSizeNames); }

// ---- Records ---------------------------------------------------------------------------
// A record is described by its fields in declaration order; each field knows its key, how
// absence and null are treated, and where the value goes.

enum class Presence { Required, Optional, Defaulted };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Target>
struct Field {
  std::string_view key;
  Presence presence = Presence::Required;
  Target* out = nullptr;
};

template <typename T>
Field<T> required(std::string_view key, T& out) {
  return {key, Presence::Required, &out};
}
template <typename T>
Field<std::optional<T>> optional(std::string_view key, std::optional<T>& out) {
  return {key, Presence::Optional, &out};
}
template <typename T>
Field<T> defaulted(std::string_view key, T& out) {
  return {key, Presence::Defaulted, &out};
}

// The value of one field, or nullptr when the record does not hold it.
const Json* field_value(const Json& record, std::size_t index, std::string_view key) {
  if (record.is_array()) return index < record.size() ? &record[index] : nullptr;
  const auto found = record.find(key);
  return found == record.end() ? nullptr : &*found;
}

template <typename T>
Status read_field(const Json& record, std::size_t index, const Field<T>& field) {
  const Json* value = field_value(record, index, field.key);
  if (value == nullptr) {
    return field.presence == Presence::Required ? Status(missing_field(field.key)) : Status();
  }
  if constexpr (IsOptional<T>::value) {
    if (value->is_null()) {
      field.out->reset();
      return {};
    }
    typename T::value_type inner{};
    QV_TRY(read(*value, inner));
    *field.out = std::move(inner);
    return {};
  } else {
    return read(*value, *field.out);
  }
}

template <typename... Targets>
Status read_record(const Json& json, std::string_view name, const Field<Targets>&... fields) {
  constexpr std::size_t kCount = sizeof...(Targets);
  if (json.is_array()) {
    if (json.size() > kCount) {
      return fail("invalid length " + std::to_string(json.size()) + ", expected struct " +
                  std::string(name) + " with " + std::to_string(kCount) + " elements");
    }
  } else if (!json.is_object()) {
    return invalid_type(json, "struct " + std::string(name));
  }
  Status status;
  std::size_t index = 0;
  // Fields are read in declaration order and the first error stops the record.
  static_cast<void>(((status = read_field(json, index++, fields), status.ok()) && ...));
  return status;
}

Status read(const Json& json, CodePage& out) {
  return read_record(json, "CodePage", required("code_page", out.code_page),
                     defaulted("encode", out.encode), defaulted("use_gbk", out.use_gbk));
}

Status read(const Json& json, PrinterOptions& out) {
  return read_record(json, "PrinterOptions", required("cut_paper", out.cut_paper),
                     required("beep", out.beep), required("open_cash_drawer", out.open_cash_drawer),
                     required("code_page", out.code_page));
}

Status read(const Json& json, GlobalStyles& out) {
  return read_record(json, "GlobalStyles", optional("bold", out.bold),
                     optional("underline", out.underline), optional("align", out.align),
                     optional("italic", out.italic), optional("invert", out.invert),
                     optional("font", out.font), optional("rotate", out.rotate),
                     optional("upside_down", out.upside_down), optional("size", out.size));
}

Status read_text_record(const Json& json, std::string_view name, Text& out) {
  return read_record(json, name, required("text", out.text), optional("styles", out.styles));
}

Status read(const Json& json, Text& out) { return read_text_record(json, "Text", out); }
Status read(const Json& json, Title& out) { return read_text_record(json, "Title", out); }
Status read(const Json& json, Subtitle& out) { return read_text_record(json, "Subtitle", out); }

Status read(const Json& json, Feed& out) {
  return read_record(json, "Feed", required("feed_type", out.feed_type),
                     required("value", out.value));
}

Status read(const Json& json, Cut& out) {
  return read_record(json, "Cut", required("mode", out.mode), required("feed", out.feed));
}

Status read(const Json& json, Beep& out) {
  return read_record(json, "Beep", required("times", out.times),
                     required("duration", out.duration));
}

Status read(const Json& json, Drawer& out) {
  return read_record(json, "Drawer", required("pin", out.pin),
                     required("pulse_time", out.pulse_time));
}

Status read(const Json& json, Qr& out) {
  return read_record(json, "Qr", required("data", out.data), required("size", out.size),
                     required("error_correction", out.error_correction),
                     required("model", out.model), optional("align", out.align));
}

Status read(const Json& json, Barcode& out) {
  return read_record(json, "Barcode", required("data", out.data),
                     required("barcode_type", out.barcode_type), required("width", out.width),
                     required("height", out.height), required("text_position", out.text_position),
                     optional("align", out.align));
}

Status read(const Json& json, Table& out) {
  return read_record(json, "Table", required("columns", out.columns),
                     optional("column_widths", out.column_widths), optional("header", out.header),
                     required("body", out.body), required("truncate", out.truncate));
}

Status read(const Json& json, DataMatrixModel& out) {
  return read_record(json, "DataMatrixModel", required("data", out.data),
                     required("size", out.size));
}

Status read(const Json& json, Pdf417& out) {
  return read_record(json, "Pdf417", required("data", out.data), required("columns", out.columns),
                     required("rows", out.rows), required("width", out.width),
                     required("height", out.height),
                     required("error_correction", out.error_correction));
}

Status read(const Json& json, Image& out) {
  return read_record(json, "Image", required("data", out.data),
                     required("max_width", out.max_width), required("align", out.align),
                     required("dithering", out.dithering), required("size", out.size));
}

Status read(const Json& json, Logo& out) {
  return read_record(json, "Logo", required("key_code", out.key_code), required("mode", out.mode));
}

Status read(const Json& json, Line& out) {
  return read_record(json, "Line", required("character", out.character));
}

// Reads the record of the kind at `index` into the section.
template <std::size_t Index = 0>
Status read_section_kind(const Json& record, std::size_t index, PrintSection& out) {
  if constexpr (Index < std::variant_size_v<PrintSection>) {
    if (index != Index) return read_section_kind<Index + 1>(record, index, out);
    std::variant_alternative_t<Index, PrintSection> value{};
    QV_TRY(read(record, value));
    out = std::move(value);
    return {};
  } else {
    return fail("unknown section kind");
  }
}

// A section is an object whose one key names the kind and whose value is the kind's record.
Status read(const Json& json, PrintSection& out) {
  if (!json.is_object()) return invalid_type(json, "a map with one section kind");
  if (json.size() != 1) {
    return fail("invalid length " + std::to_string(json.size()) +
                ", expected a map with one section kind");
  }
  const auto entry = json.begin();
  for (std::size_t i = 0; i < kSectionKindNames.size(); ++i) {
    if (kSectionKindNames[i] == entry.key()) return read_section_kind(entry.value(), i, out);
  }
  return unknown_variant(entry.key(), kSectionKindNames);
}

Status read(const Json& json, PrintJobRequest& out) {
  return read_record(json, "PrintJobRequest", required("printer", out.printer),
                     required("sections", out.sections), required("options", out.options),
                     required("paper_size", out.paper_size));
}

Status read(const Json& json, TestPrintRequest& out) {
  return read_record(
      json, "TestPrintRequest", required("printer_info", out.printer_info),
      defaulted("include_text", out.include_text),
      defaulted("include_custom_text", out.include_custom_text),
      optional("custom_text", out.custom_text),
      defaulted("include_text_styles", out.include_text_styles),
      defaulted("include_alignment", out.include_alignment),
      defaulted("include_columns", out.include_columns),
      defaulted("include_separators", out.include_separators),
      defaulted("include_barcode", out.include_barcode),
      defaulted("include_barcode_types", out.include_barcode_types),
      defaulted("include_qr", out.include_qr), defaulted("include_image", out.include_image),
      optional("image_base64", out.image_base64), defaulted("include_beep", out.include_beep),
      defaulted("test_cash_drawer", out.test_cash_drawer), defaulted("cut_paper", out.cut_paper),
      defaulted("test_feed", out.test_feed), defaulted("test_all_fonts", out.test_all_fonts),
      defaulted("test_invert", out.test_invert), defaulted("test_rotate", out.test_rotate));
}

template <typename T>
Result<T> read_top(const Json& json) {
  T value{};
  QV_TRY(read(json, value));
  return value;
}

}  // namespace

Result<PrintJobRequest> read_print_job(const nlohmann::json& json) {
  return read_top<PrintJobRequest>(json);
}

Result<TestPrintRequest> read_test_print_request(const nlohmann::json& json) {
  return read_top<TestPrintRequest>(json);
}

nlohmann::json printers_to_json(const std::vector<PrinterInfo>& printers) {
  Json list = Json::array();
  for (const PrinterInfo& printer : printers) {
    list.push_back({{"name", printer.name},
                    {"interface_type", printer.interface_type},
                    {"identifier", printer.identifier},
                    {"status", printer.status}});
  }
  return list;
}

}  // namespace qv::printer
