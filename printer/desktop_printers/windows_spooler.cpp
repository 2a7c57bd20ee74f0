// The Windows print spooler behind the spooler interface (winspool, any Windows since 7;
// also Wine's implementation, which the tests run against).
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "printer/desktop_printers/spooler.hpp"
#include "printer/desktop_printers/utf16.hpp"

namespace qv::printer {
namespace {

// The spooler takes mutable wide strings; these are copies it may scribble on.
std::wstring to_wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::u16string from_wide(const wchar_t* text) {
  if (text == nullptr) return {};
  const std::size_t length = std::wcslen(text);
  std::u16string converted(length, u'\0');
  for (std::size_t i = 0; i < length; ++i) converted[i] = static_cast<char16_t>(text[i]);
  return converted;
}

HANDLE to_native(SpoolerHandle handle) { return static_cast<HANDLE>(handle); }

class WindowsSpooler final : public Spooler {
 public:
  EnumResult enum_printers(std::span<std::byte> buffer) override {
    DWORD needed = 0;
    DWORD returned = 0;
    const BOOL ok =
        EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, reinterpret_cast<LPBYTE>(buffer.data()),
                      static_cast<DWORD>(buffer.size()), &needed, &returned);
    return EnumResult{.ok = ok != FALSE, .bytes_needed = needed, .count = returned};
  }

  [[nodiscard]] std::size_t printer_record_size() const override { return sizeof(PRINTER_INFO_2W); }

  [[nodiscard]] SpoolerPrinter printer_record(std::span<const std::byte> buffer,
                                              std::size_t index) const override {
    // The records' text lives further on in the same buffer, where their pointers lead.
    PRINTER_INFO_2W record;
    std::memcpy(&record, buffer.data() + index * sizeof(PRINTER_INFO_2W), sizeof(PRINTER_INFO_2W));
    return SpoolerPrinter{.name = from_wide(record.pPrinterName),
                          .port = from_wide(record.pPortName),
                          .status = record.Status};
  }

  bool open_printer(const std::u16string& name, SpoolerHandle& handle) override {
    // The name reaches the spooler NUL-terminated: one with a NUL inside would open the
    // printer named by its first part, so it is refused as the unknown name it is.
    if (name.find(u'\0') != std::u16string::npos) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return false;
    }
    std::wstring wide_name = to_wide(name);
    HANDLE printer = nullptr;
    if (OpenPrinterW(wide_name.data(), &printer, nullptr) == FALSE) return false;
    handle = printer;
    return true;
  }

  std::uint32_t start_doc_printer(SpoolerHandle handle, const DocumentInfo& info) override {
    std::wstring document_name = to_wide(info.document_name);
    std::wstring datatype = to_wide(info.datatype);
    DOC_INFO_1W document{
        .pDocName = document_name.data(), .pOutputFile = nullptr, .pDatatype = datatype.data()};
    return StartDocPrinterW(to_native(handle), 1, reinterpret_cast<LPBYTE>(&document));
  }

  bool start_page_printer(SpoolerHandle handle) override {
    return StartPagePrinter(to_native(handle)) != FALSE;
  }

  bool write_printer(SpoolerHandle handle, std::span<const std::uint8_t> bytes,
                     std::uint32_t& written) override {
    // A document beyond 4 GiB is offered in part and then reported as a short write.
    const auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD count = 0;
    const BOOL ok =
        WritePrinter(to_native(handle), const_cast<std::uint8_t*>(bytes.data()), length, &count);
    written = count;
    return ok != FALSE;
  }

  bool end_page_printer(SpoolerHandle handle) override {
    return EndPagePrinter(to_native(handle)) != FALSE;
  }
  bool end_doc_printer(SpoolerHandle handle) override {
    return EndDocPrinter(to_native(handle)) != FALSE;
  }
  bool close_printer(SpoolerHandle handle) override {
    return ClosePrinter(to_native(handle)) != FALSE;
  }

  SpoolerError last_error() override {
    const DWORD code = GetLastError();
    std::array<wchar_t, 512> text{};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text.data(), static_cast<DWORD>(text.size()), nullptr);
    return SpoolerError{.code = code,
                        .message = to_utf8(from_wide(length == 0 ? L"" : text.data()))};
  }
};

}  // namespace

std::unique_ptr<Spooler> make_platform_spooler() { return std::make_unique<WindowsSpooler>(); }

// The Windows spooler tidies its own queue.
void clean_up_platform_spooler() {}

}  // namespace qv::printer
