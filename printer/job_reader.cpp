/*
 * Turns the JSON of a print job or test-page request into typed records, or into a failure that
 * names the first thing wrong. Job text goes first to a quick RapidJSON attempt; if that gives no
 * job, the same text is parsed again by nlohmann, whose answer is final. A caller that already
 * holds an nlohmann document starts at that second stage. Both stages run the same read templates
 * over DomValue or FastValue, so a rule changed in a record holds for both. Each record hands its
 * fields, in declaration order, to read_record, which calls back into read for nested values. The
 * last function goes the other way and writes the printer list as JSON.
 */
#include "printer/job_reader.hpp"

#include <rapidjson/document.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// ---- The two kinds of document --------------------------------------------------------
// The records below read any value through one small interface. DomValue is a parsed
// nlohmann document: the reference, whose errors are the ones the caller sees. FastValue is
// a RapidJSON document parsed from the job's text with a stack-backed pool: about ten times
// quicker, but it only ever answers "this is the job" or "ask the reference", so the texts
// of its errors are never shown and it gives none.

class DomValue {
 public:
  explicit DomValue(const Json& json) : json_(&json) {}

  [[nodiscard]] bool is_null() const { return json_->is_null(); }
  [[nodiscard]] bool is_boolean() const { return json_->is_boolean(); }
  [[nodiscard]] bool is_string() const { return json_->is_string(); }
  [[nodiscard]] bool is_array() const { return json_->is_array(); }
  [[nodiscard]] bool is_object() const { return json_->is_object(); }
  [[nodiscard]] bool is_unsigned() const { return json_->is_number_unsigned(); }
  // nlohmann counts an unsigned number as an integer too, so the unsigned ones are taken out here
  // to keep the two questions exclusive. Parsed text gives 5 as unsigned and -5 as signed.
  [[nodiscard]] bool is_signed() const {
    return json_->is_number_integer() && !json_->is_number_unsigned();
  }

  [[nodiscard]] bool boolean() const { return json_->get<bool>(); }
  // A view into the document's own string, not a copy; it holds as long as the document is alive
  // and unchanged.
  [[nodiscard]] std::string_view string() const { return json_->get_ref<const std::string&>(); }
  [[nodiscard]] std::uint64_t unsigned_value() const { return json_->get<std::uint64_t>(); }
  [[nodiscard]] std::int64_t signed_value() const { return json_->get<std::int64_t>(); }

  [[nodiscard]] std::size_t size() const { return json_->size(); }
  // The index is not checked here: callers compare it with size() first.
  [[nodiscard]] DomValue at(std::size_t index) const { return DomValue((*json_)[index]); }
  [[nodiscard]] std::optional<DomValue> member(std::string_view key) const {
    const auto found = json_->find(key);
    if (found == json_->end()) return std::nullopt;
    return DomValue(*found);
  }
  // The value must be an object with at least one member, which the section reader checks first.
  // The key view refers to the document, so it outlives the iterator.
  [[nodiscard]] std::pair<std::string_view, DomValue> only_member() const {
    const auto entry = json_->begin();
    return {entry.key(), DomValue(entry.value())};
  }

  // How the value is named in a type error.
  [[nodiscard]] std::string describe() const {
    // The texts end up in messages the caller sees. Scalars are shown with their value, containers
    // only by kind, so a large array or object does not swell the message.
    switch (json_->type()) {
      case Json::value_t::null:
        return "null";
      case Json::value_t::boolean:
        return "boolean `" + json_->dump() + "`";
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
        return "integer `" + json_->dump() + "`";
      // An integer too large for 64 bits also lands here, because nlohmann stores it as floating
      // point: 18446744073709551616 is a type error, not a range error.
      case Json::value_t::number_float:
        return "floating point `" + json_->dump() + "`";
      case Json::value_t::string:
        // The string is shortened before dump() adds the quotes and escapes. The cut has to fall
        // between whole characters, since dump() throws on broken UTF-8.
        return "string " + Json(quoted_value(string())).dump();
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
  [[nodiscard]] std::string integer_text() const { return json_->dump(); }

 private:
  // Borrowed: the document must outlive this value and the views taken from it.
  const Json* json_;
};

class FastValue {
 public:
  // A template so that a GenericDocument, which derives from GenericValue, is accepted as its root
  // value. The pointer assignment compiles just for the encoding and allocator of
  // rapidjson::Value.
  template <typename Encoding, typename Allocator>
  explicit FastValue(const rapidjson::GenericValue<Encoding, Allocator>& value) : value_(&value) {}

  // Every kind question asks known() first, so the blank value is of no kind at all. It must not
  // pass for null either: an optional field would then be cleared and the record accepted.
  [[nodiscard]] bool is_null() const { return known() && value_->IsNull(); }
  [[nodiscard]] bool is_boolean() const { return known() && value_->IsBool(); }
  [[nodiscard]] bool is_string() const { return known() && value_->IsString(); }
  [[nodiscard]] bool is_array() const { return known() && value_->IsArray(); }
  [[nodiscard]] bool is_object() const { return known() && value_->IsObject(); }
  [[nodiscard]] bool is_unsigned() const { return known() && value_->IsUint64(); }
  // RapidJSON marks a non-negative number as fitting both Int64 and Uint64, so the second test
  // leaves the negative ones: 5 is unsigned, -5 is signed.
  [[nodiscard]] bool is_signed() const {
    return known() && value_->IsInt64() && !value_->IsUint64();
  }

  // This and the accessors below use the pointer unchecked. The caller must have asked for the
  // kind first, which a blank value answers with false.
  [[nodiscard]] bool boolean() const { return value_->GetBool(); }
  [[nodiscard]] std::string_view string() const {
    return {value_->GetString(), value_->GetStringLength()};
  }
  [[nodiscard]] std::uint64_t unsigned_value() const { return value_->GetUint64(); }
  [[nodiscard]] std::int64_t signed_value() const { return value_->GetInt64(); }

  // MemberCount counts a repeated key each time, while nlohmann keeps one entry per key, so the
  // two documents can differ in size for the same text.
  [[nodiscard]] std::size_t size() const {
    return value_->IsArray() ? value_->Size() : value_->MemberCount();
  }
  [[nodiscard]] FastValue at(std::size_t index) const {
    return FastValue((*value_)[static_cast<rapidjson::SizeType>(index)]);
  }
  // A key given twice is left to the reference, whose document keeps the last of them.
  [[nodiscard]] std::optional<FastValue> member(std::string_view key) const {
    // The scan runs to the end even after a match, since only that shows whether the key comes
    // again. A record has few keys, so a linear search is enough.
    std::optional<FastValue> found;
    for (auto entry = value_->MemberBegin(); entry != value_->MemberEnd(); ++entry) {
      if (entry->name.GetStringLength() != key.size() ||
          std::memcmp(entry->name.GetString(), key.data(), key.size()) != 0) {
        continue;
      }
      // A blank value, not nullopt: nullopt would mean that the key is absent, and an optional or
      // defaulted field would accept that. The blank one makes the field's read fail, which sends
      // the text to the reference.
      if (found) return FastValue();
      found = FastValue(entry->value);
    }
    return found;
  }
  [[nodiscard]] std::pair<std::string_view, FastValue> only_member() const {
    const auto entry = value_->MemberBegin();
    return {{entry->name.GetString(), entry->name.GetStringLength()}, FastValue(entry->value)};
  }

  // Never shown: a failure sends the text to the reference reader.
  [[nodiscard]] static std::string describe() { return {}; }
  [[nodiscard]] static std::string integer_text() { return {}; }

 private:
  FastValue() = default;  // a value that reads as nothing, so that any use of it fails
  [[nodiscard]] bool known() const { return value_ != nullptr; }

  // Null just for the blank value; otherwise it points into a document that must outlive this
  // object.
  const rapidjson::Value* value_ = nullptr;
};

template <typename Value>
Failure invalid_type(const Value& value, std::string_view expected) {
  return fail("invalid type: " + value.describe() + ", expected " + std::string(expected));
}

Failure missing_field(std::string_view key) {
  return fail("missing field `" + std::string(key) + "`");
}

// Lists every accepted name in table order. For the paper size "A4" the text starts: unknown
// variant `A4`, expected one of `Mm40`, `Mm44`.
template <std::size_t N>
Failure unknown_variant(std::string_view name, const std::array<std::string_view, N>& names) {
  std::string text = "unknown variant `" + quoted_value(name) + "`, expected one of ";
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += ", ";
    text.append("`").append(names[i]).append("`");
  }
  return fail(std::move(text));
}

// ---- Values ----------------------------------------------------------------------------
// Every overload is declared before the templates below so that they find each other.

template <typename Value>
Status read(const Value& json, bool& out);
template <typename Value>
Status read(const Value& json, std::string& out);
template <typename Value>
Status read(const Value& json, std::uint8_t& out);
template <typename Value>
Status read(const Value& json, std::uint16_t& out);
template <typename Value>
Status read(const Value& json, std::int32_t& out);
template <typename Value>
Status read(const Value& json, Encode& out);
template <typename Value>
Status read(const Value& json, PaperSize& out);
template <typename Value>
Status read(const Value& json, CodePage& out);
template <typename Value>
Status read(const Value& json, PrinterOptions& out);
template <typename Value>
Status read(const Value& json, GlobalStyles& out);
template <typename Value>
Status read(const Value& json, Text& out);
template <typename Value>
Status read(const Value& json, Title& out);
template <typename Value>
Status read(const Value& json, Subtitle& out);
template <typename Value>
Status read(const Value& json, Feed& out);
template <typename Value>
Status read(const Value& json, Cut& out);
template <typename Value>
Status read(const Value& json, Beep& out);
template <typename Value>
Status read(const Value& json, Drawer& out);
template <typename Value>
Status read(const Value& json, Qr& out);
template <typename Value>
Status read(const Value& json, Barcode& out);
template <typename Value>
Status read(const Value& json, Table& out);
template <typename Value>
Status read(const Value& json, DataMatrixModel& out);
template <typename Value>
Status read(const Value& json, Pdf417& out);
template <typename Value>
Status read(const Value& json, Image& out);
template <typename Value>
Status read(const Value& json, Logo& out);
template <typename Value>
Status read(const Value& json, Line& out);
template <typename Value>
Status read(const Value& json, PrintSection& out);
template <typename Value>
Status read(const Value& json, PrintJobRequest& out);
template <typename Value>
Status read(const Value& json, TestPrintRequest& out);

// Reads any JSON array element by element. A nested list, such as a table's rows of cells, comes
// back through this same overload for each row. The first bad element ends the read and leaves the
// earlier ones in `out`, which does no harm because read_top drops the whole record on failure.
template <typename Value, typename T>
Status read(const Value& json, std::vector<T>& out) {
  if (!json.is_array()) return invalid_type(json, "a sequence");
  out.clear();
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    T value{};
    QV_TRY(read(json.at(i), value));
    out.push_back(std::move(value));
  }
  return {};
}

template <typename Value>
Status read(const Value& json, bool& out) {
  if (!json.is_boolean()) return invalid_type(json, "a boolean");
  out = json.boolean();
  return {};
}

template <typename Value>
Status read(const Value& json, std::string& out) {
  if (!json.is_string()) return invalid_type(json, "a string");
  // This copy is what lets a job outlive its document: on the fast path the view points into a
  // buffer that is gone once read_print_job_fast returns.
  out = json.string();
  return {};
}

// JSON integers only: a number written with a fraction or an exponent is a type error even
// when its value is whole, and a whole number outside the type's range is a value error.
template <typename Value, typename Int>
Status read_integer(const Value& json, Int& out, std::string_view expected) {
  // Range checks are made in 64 bits before the cast, so nothing wraps. For a byte, 300 is greater
  // than 255 and fails; casting first would have made it 44.
  if (json.is_unsigned()) {
    const std::uint64_t value = json.unsigned_value();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      return fail("invalid value: integer `" + json.integer_text() + "`, expected " +
                  std::string(expected));
    }
    out = static_cast<Int>(value);
    return {};
  }
  // A negative number for an unsigned target is refused by the lower bound: -1 is below 0, so a
  // byte gets a value error, not a type error. Documents built in code can also hold non-negative
  // numbers as signed, hence the upper bound.
  if (json.is_signed()) {
    const std::int64_t value = json.signed_value();
    if (value < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
      return fail("invalid value: integer `" + json.integer_text() + "`, expected " +
                  std::string(expected));
    }
    out = static_cast<Int>(value);
    return {};
  }
  // Reached by values that are not integers, among them 1.0 and 1e2.
  return invalid_type(json, expected);
}

template <typename Value>
Status read(const Value& json, std::uint8_t& out) {
  return read_integer(json, out, "a byte (0 to 255)");
}
template <typename Value>
Status read(const Value& json, std::uint16_t& out) {
  return read_integer(json, out, "a word (0 to 65535)");
}
template <typename Value>
Status read(const Value& json, std::int32_t& out) {
  return read_integer(json, out, "a signed 32-bit integer");
}

// The position of the name in the table becomes the enum value, so table and enum must keep the
// same order: "UTF_8" is at index 24, which is Encode::Utf8. The comparison is exact, so "utf_8"
// is an unknown variant.
template <typename Value, typename Enum, std::size_t N>
Status read_name(const Value& json, Enum& out, const std::array<std::string_view, N>& names) {
  if (!json.is_string()) return invalid_type(json, "a string");
  const std::string_view name = json.string();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) {
      out = static_cast<Enum>(i);
      return {};
    }
  }
  return unknown_variant(name, names);
}

template <typename Value>
Status read(const Value& json, Encode& out) {
  return read_name(json, out, kEncodeNames);
}
template <typename Value>
Status read(const Value& json, PaperSize& out) {
  return read_name(json, out, kPaperSizeNames);
}

// A style word is any string; the words the printer knows become their values.
template <typename Value, typename Enum>
Status read(const Value& json, StyleWord<Enum>& out) {
  if (!json.is_string()) return invalid_type(json, "a string");
  // Unlike read_name, an unknown word is not an error: "CENTER" becomes Align::Center and "middle"
  // becomes Align::Other.
  out = StyleWord<Enum>(json.string());
  return {};
}

// ---- Records ---------------------------------------------------------------------------
// A record is described by its fields in declaration order; each field knows its key, how
// absence and null are treated, and where the value goes.

enum class Presence { Required, Optional, Defaulted };

// Lets read_field decide at compile time whether null is an accepted value for the target.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Ties a key to the member it fills. `out` points into the record being read, so a Field is meant
// to last no longer than the read_record call it is passed to.
template <typename Target>
struct Field {
  std::string_view key;
  Presence presence = Presence::Required;
  Target* out = nullptr;
};

// The key must be present, and null does not count as a value unless the target's own reader takes
// it.
template <typename T>
Field<T> required(std::string_view key, T& out) {
  return {key, Presence::Required, &out};
}
// Absence leaves the target as it is, empty in a fresh record, and null empties it.
template <typename T>
Field<std::optional<T>> optional(std::string_view key, std::optional<T>& out) {
  return {key, Presence::Optional, &out};
}
// Absence keeps the member initialiser from the struct. Null is not absence here: "use_gbk": null
// fails with a type error that expects a boolean.
template <typename T>
Field<T> defaulted(std::string_view key, T& out) {
  return {key, Presence::Defaulted, &out};
}

// The value of one field, or nothing when the record does not hold it.
template <typename Value>
std::optional<Value> field_value(const Value& record, std::size_t index, std::string_view key) {
  if (record.is_array()) {
    // A short array is allowed: the fields past its end count as absent, and just a required one
    // among them fails.
    if (index < record.size()) return record.at(index);
    return std::nullopt;
  }
  return record.member(key);
}

template <typename Value, typename T>
Status read_field(const Value& record, std::size_t index, const Field<T>& field) {
  const std::optional<Value> value = field_value(record, index, field.key);
  // Optional and defaulted fields both succeed without touching the target, so it must already
  // hold its default.
  if (!value) {
    return field.presence == Presence::Required ? Status(missing_field(field.key)) : Status();
  }
  if constexpr (IsOptional<T>::value) {
    if (value->is_null()) {
      field.out->reset();
      return {};
    }
    // Read into a local first, so the target gets a value just when the whole inner read has
    // succeeded.
    typename T::value_type inner{};
    QV_TRY(read(*value, inner));
    *field.out = std::move(inner);
    return {};
  } else {
    // No null check here, so null reaches the type's own reader and is refused there as the wrong
    // type.
    return read(*value, *field.out);
  }
}

// A record may be an object, read by key, or an array, read by position. For CodePage, [16] gives
// code page 16 with the other two defaults, while an array of four fails with: invalid length 4,
// expected struct CodePage with 3 elements. Keys of an object that no field names are ignored,
// since the lookup goes from field to key.
template <typename Value, typename... Targets>
Status read_record(const Value& json, std::string_view name, const Field<Targets>&... fields) {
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
  // The && fold runs from left to right, so index++ gives each field its place in the argument
  // list. That place is its position in an array record: reordering the fields of a record changes
  // the meaning of its arrays.
  std::size_t index = 0;
  // Fields are read in declaration order and the first error stops the record.
  static_cast<void>(((status = read_field(json, index++, fields), status.ok()) && ...));
  return status;
}

template <typename Value>
Status read(const Value& json, CodePage& out) {
  return read_record(json, "CodePage", required("code_page", out.code_page),
                     defaulted("encode", out.encode), defaulted("use_gbk", out.use_gbk));
}

// All four keys are required, although the struct has initialisers for them; those just give a
// fresh record defined values.
template <typename Value>
Status read(const Value& json, PrinterOptions& out) {
  return read_record(json, "PrinterOptions", required("cut_paper", out.cut_paper),
                     required("beep", out.beep), required("open_cash_drawer", out.open_cash_drawer),
                     required("code_page", out.code_page));
}

template <typename Value>
Status read(const Value& json, GlobalStyles& out) {
  return read_record(json, "GlobalStyles", optional("bold", out.bold),
                     optional("underline", out.underline), optional("align", out.align),
                     optional("italic", out.italic), optional("invert", out.invert),
                     optional("font", out.font), optional("rotate", out.rotate),
                     optional("upside_down", out.upside_down), optional("size", out.size));
}

// Title and Subtitle derive from Text, so one field list fills all three through the base
// reference. The name changes nothing but the error text.
template <typename Value>
Status read_text_record(const Value& json, std::string_view name, Text& out) {
  return read_record(json, name, required("text", out.text), optional("styles", out.styles));
}

template <typename Value>
Status read(const Value& json, Text& out) {
  return read_text_record(json, "Text", out);
}
template <typename Value>
Status read(const Value& json, Title& out) {
  return read_text_record(json, "Title", out);
}
template <typename Value>
Status read(const Value& json, Subtitle& out) {
  return read_text_record(json, "Subtitle", out);
}

template <typename Value>
Status read(const Value& json, Feed& out) {
  return read_record(json, "Feed", required("feed_type", out.feed_type),
                     required("value", out.value));
}

template <typename Value>
Status read(const Value& json, Cut& out) {
  return read_record(json, "Cut", required("mode", out.mode), required("feed", out.feed));
}

template <typename Value>
Status read(const Value& json, Beep& out) {
  return read_record(json, "Beep", required("times", out.times),
                     required("duration", out.duration));
}

template <typename Value>
Status read(const Value& json, Drawer& out) {
  return read_record(json, "Drawer", required("pin", out.pin),
                     required("pulse_time", out.pulse_time));
}

// `align` is a style word, so an unknown one is accepted as Other, while `error_correction` is
// kept as the string given.
template <typename Value>
Status read(const Value& json, Qr& out) {
  return read_record(json, "Qr", required("data", out.data), required("size", out.size),
                     required("error_correction", out.error_correction),
                     required("model", out.model), optional("align", out.align));
}

template <typename Value>
Status read(const Value& json, Barcode& out) {
  return read_record(json, "Barcode", required("data", out.data),
                     required("barcode_type", out.barcode_type), required("width", out.width),
                     required("height", out.height), required("text_position", out.text_position),
                     optional("align", out.align));
}

// Each cell is a full Text record, so it is written {"text": "x"} or ["x"]; a bare "x" is a type
// error. `header` and `column_widths` may be absent or null, but `body` must be an array, which
// may be empty.
template <typename Value>
Status read(const Value& json, Table& out) {
  return read_record(json, "Table", required("columns", out.columns),
                     optional("column_widths", out.column_widths), optional("header", out.header),
                     required("body", out.body), required("truncate", out.truncate));
}

// The section key for this record is "DataMatrix", from kSectionKindNames; the struct name appears
// in error messages.
template <typename Value>
Status read(const Value& json, DataMatrixModel& out) {
  return read_record(json, "DataMatrixModel", required("data", out.data),
                     required("size", out.size));
}

template <typename Value>
Status read(const Value& json, Pdf417& out) {
  return read_record(json, "Pdf417", required("data", out.data), required("columns", out.columns),
                     required("rows", out.rows), required("width", out.width),
                     required("height", out.height),
                     required("error_correction", out.error_correction));
}

// `align` and `size` are plain strings in this record, not style words, so they are stored exactly
// as written, including their case.
template <typename Value>
Status read(const Value& json, Image& out) {
  return read_record(json, "Image", required("data", out.data),
                     required("max_width", out.max_width), required("align", out.align),
                     required("dithering", out.dithering), required("size", out.size));
}

template <typename Value>
Status read(const Value& json, Logo& out) {
  return read_record(json, "Logo", required("key_code", out.key_code), required("mode", out.mode));
}

template <typename Value>
Status read(const Value& json, Line& out) {
  return read_record(json, "Line", required("character", out.character));
}

// Reads the record of the kind at `index` into the section.
template <std::size_t Index = 0, typename Value>
Status read_section_kind(const Value& record, std::size_t index, PrintSection& out) {
  // Turns a run-time index into a compile-time type by stepping through the alternatives: index 2
  // passes Title and Subtitle and reads a Text. This depends on the variant and kSectionKindNames
  // having the same order.
  if constexpr (Index < std::variant_size_v<PrintSection>) {
    if (index != Index) return read_section_kind<Index + 1>(record, index, out);
    std::variant_alternative_t<Index, PrintSection> value{};
    QV_TRY(read(record, value));
    // The assignment selects the alternative from the type of `value`. A Title stays a Title
    // although it is also a Text, because the exact type wins over the base.
    out = std::move(value);
    return {};
  } else {
    // Ends the recursion. The caller's index comes from kSectionKindNames, which has as many names
    // as the variant has alternatives, so a match found there does not get this far.
    return fail("unknown section kind");
  }
}

// A section is an object whose one key names the kind and whose value is the kind's record.
template <typename Value>
Status read(const Value& json, PrintSection& out) {
  if (!json.is_object()) return invalid_type(json, "a map with one section kind");
  // An empty object or one with two kinds is refused, which also makes only_member() valid below.
  // A kind given twice has size 2 on the fast path and fails there; the reference then sees one
  // entry, the last, and reads it.
  if (json.size() != 1) {
    return fail("invalid length " + std::to_string(json.size()) +
                ", expected a map with one section kind");
  }
  const auto [kind, record] = json.only_member();
  for (std::size_t i = 0; i < kSectionKindNames.size(); ++i) {
    if (kSectionKindNames[i] == kind) return read_section_kind(record, i, out);
  }
  return unknown_variant(kind, kSectionKindNames);
}

// `sections` may be an empty array but not absent. `paper_size` is required as well, despite the
// initialiser in the struct.
template <typename Value>
Status read(const Value& json, PrintJobRequest& out) {
  return read_record(json, "PrintJobRequest", required("printer", out.printer),
                     required("sections", out.sections), required("options", out.options),
                     required("paper_size", out.paper_size));
}

// `printer_info` is a whole job, so its `sections` key is needed here too. A new flag must take
// the same place in this list as in the struct, because a request written as an array goes by
// position: `custom_text` is element 3.
template <typename Value>
Status read(const Value& json, TestPrintRequest& out) {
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

// Starts from a fresh record, so absent fields show their defaults, and returns it only when every
// read succeeded; a partly filled one is dropped with the failure.
template <typename T, typename Value>
Result<T> read_top(const Value& json) {
  T value{};
  QV_TRY(read(json, value));
  return value;
}

// Buffers on the stack hold the text and the whole parsed document of a typical receipt,
// so reading one asks the system for no memory but the job's own strings.
constexpr std::size_t kPoolBytes = std::size_t{16} * 1024;
// Working space of the parser itself, apart from the pool that holds the finished values.
constexpr std::size_t kParseStackBytes = std::size_t{2} * 1024;
constexpr std::size_t kInPlaceBytes = std::size_t{16} * 1024;
// Iterative: a deeply nested value costs heap, never the thread's stack.
constexpr unsigned kParseFlags =
    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// An escaped low surrogate (U+DC00 to U+DFFF). RapidJSON takes one that no high surrogate
// precedes, which nlohmann refuses, so a text that holds one (or what looks like one) goes to
// the reference.
bool may_hold_low_surrogate_escape(std::string_view text) {
  // This looks at raw characters, not at parsed escapes, so an escaped backslash followed by "udc"
  // matches as well. Such a false match just costs the slower parse.
  for (std::size_t at = text.find("\\u"); at != std::string_view::npos;
       at = text.find("\\u", at + 1)) {
    // The bound keeps both lookups inside a text that ends in the middle of an escape. The first
    // half of a pair, D83D, does not match because of the 8, but the second half, DE00, does: an
    // escaped emoji goes to the reference, while one written as plain UTF-8 stays on the fast
    // path.
    if (at + 3 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D')) {
      const char next = text[at + 3];
      if ((next >= 'c' && next <= 'f') || (next >= 'C' && next <= 'F')) return true;
    }
  }
  return false;
}

// An empty result means "not decided here", not "invalid": the caller must then ask the reference.
// Nothing of the reason is passed on.
std::optional<PrintJobRequest> read_print_job_fast(std::string_view text) {
  if (may_hold_low_surrogate_escape(text)) return std::nullopt;
  using Pool = rapidjson::MemoryPoolAllocator<>;
  // Parsed in place from a copy: the strings then stay where they are instead of being copied
  // into the pool. The copy ends the text with the NUL the in-place parser stops at, so a NUL
  // of the text's own would end it early: such a text goes to the reference.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  std::array<char, kInPlaceBytes> in_place;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  // Declared at function level because the parsed strings point into this buffer or the array
  // above until the job has been read.
  std::string on_heap;
  char* copy = in_place.data();
  // Strictly less, to leave room for the NUL: 16383 bytes still fit, 16384 go to the heap, where
  // std::string supplies the terminator.
  if (text.size() < in_place.size()) {
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
  } else {
    on_heap.assign(text);
    copy = on_heap.data();
  }
  std::array<char, kPoolBytes> pool;         // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::array<char, kParseStackBytes> stack;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  // The pools use these buffers first and take heap blocks when they run out, so a large job
  // becomes slower but does not fail. They are declared before the document so that they are
  // destroyed after it.
  Pool allocator(pool.data(), pool.size());
  Pool stack_allocator(stack.data(), stack.size());
  // The parse stack starts at half of its buffer, because the pool keeps its own bookkeeping in
  // the same bytes.
  rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, Pool> document(
      &allocator, kParseStackBytes / 2, &stack_allocator);
  // Parsing overwrites the buffer with decoded strings, so it must work on the copy and not on the
  // caller's text. The encoding flag makes malformed UTF-8 a parse error, in line with nlohmann,
  // which refuses it too.
  document.ParseInsitu<kParseFlags>(copy);
  if (document.HasParseError()) return std::nullopt;
  // The records copy their strings out of the document, so the job stays valid when the buffers go
  // out of scope.
  Result<PrintJobRequest> job = read_top<PrintJobRequest>(FastValue(document));
  if (!job) return std::nullopt;
  return std::move(*job);
}

}  // namespace

// For callers that have parsed the JSON themselves. The size limit of read_print_job_text is not
// applied here.
Result<PrintJobRequest> read_print_job(const nlohmann::json& json) {
  return read_top<PrintJobRequest>(DomValue(json));
}

Result<TestPrintRequest> read_test_print_request(const nlohmann::json& json) {
  return read_top<TestPrintRequest>(DomValue(json));
}

Result<PrintJobRequest> read_print_job_text(std::string_view text) {
  // Checked before any copy or parse, so an oversized text costs no more than this comparison.
  if (text.size() > kMaxJobTextBytes) {
    return fail("The print job is larger than " + std::to_string(kMaxJobTextBytes) + " bytes");
  }
  // A good job normally ends here. One that is refused is parsed a second time below, which is the
  // price of getting its error text from a single place.
  if (std::optional<PrintJobRequest> job = read_print_job_fast(text)) return std::move(*job);
  // The false turns exceptions off: text that is not JSON gives a discarded value, which must be
  // tested before the document is read.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return fail(std::string(kJobNotJson));
  return read_print_job(json);
}

// ordered_json keeps the keys in the order written below, where the plain json type would sort
// them.
nlohmann::ordered_json printers_to_json(const std::vector<PrinterInfo>& printers) {
  // Starting from an explicit array makes an empty printer list come out as [] and not as null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PrinterInfo& printer : printers) {
    // nlohmann turns a braced list of pairs that each begin with a string into one object, so each
    // printer adds a single element.
    list.push_back({{"name", printer.name},
                    {"interface_type", printer.interface_type},
                    {"identifier", printer.identifier},
                    {"status", printer.status}});
  }
  return list;
}

}  // namespace qv::printer
