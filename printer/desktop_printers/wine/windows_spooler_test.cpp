// The Windows adapter through the real spooler API, run under Wine by run.sh. Wine's
// spooler delivers a job for a port named by a Unix path to that file, so the bytes that
// reach the "printer" can be compared with the bytes sent. Wine words its system messages
// differently from Windows; the tests compare the error codes.

#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printer/desktop_printers/printers.hpp"

namespace qv::printer {
namespace {

constexpr char kPrinterName[] = "Recibos \xC3\xB1";  // "Recibos ñ": the name travels as UTF-16
constexpr wchar_t kWidePrinterName[] = L"Recibos \u00F1";

// The Unix file behind the printer's port, from run.sh.
std::string port_file() {
  const char* path = std::getenv("QV_WINE_PORT_FILE");
  return path != nullptr ? path : "";
}

// The same file as this Windows program opens it: through Wine's drive Z:, the Unix root.
std::string read_port_file() {
  std::string path = "Z:" + port_file();
  std::replace(path.begin(), path.end(), '/', '\\');
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A fresh prefix has no printer and no driver to make one with; Wine's PostScript driver
// serves, since a raw job bypasses the driver anyway.
void add_receipt_printer() {
  std::wstring driver_name = L"Wine PostScript Driver";
  std::wstring driver_file = L"C:\\windows\\system32\\wineps.drv";
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = driver_name.data();
  driver.pDriverPath = driver_file.data();
  driver.pDataFile = driver_file.data();
  driver.pConfigFile = driver_file.data();
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver),
                                  APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
      << "AddPrinterDriverExW failed: " << GetLastError();

  std::wstring name = kWidePrinterName;
  const std::string unix_port = port_file();
  std::wstring port(unix_port.begin(), unix_port.end());
  std::wstring processor = L"winprint";
  std::wstring datatype = L"RAW";
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = name.data();
  printer.pPortName = port.data();
  printer.pDriverName = driver_name.data();
  printer.pPrintProcessor = processor.data();
  printer.pDatatype = datatype.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
  ASSERT_NE(added, nullptr) << "AddPrinterW failed: " << GetLastError();
  ClosePrinter(added);
}

// Runs first: the prefix is new, and Wine lists no printer of the host here.
TEST(FreshPrefix, ListsNoPrinters) {
  const auto printers = get_printers_info();
  ASSERT_TRUE(printers.ok()) << printers.error();
  EXPECT_TRUE(printers->empty());
}

class ReceiptPrinter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(port_file().empty()) << "QV_WINE_PORT_FILE is not set";
    add_receipt_printer();
  }
};

TEST_F(ReceiptPrinter, IsListed) {
  const auto printers = get_printers_info();
  ASSERT_TRUE(printers.ok()) << printers.error();
  ASSERT_EQ(printers->size(), 1U);
  const PrinterInfo& printer = printers->front();
  EXPECT_EQ(printer.name, kPrinterName);
  EXPECT_EQ(printer.identifier, port_file());
  EXPECT_EQ(printer.interface_type, "Other");  // a Unix path: no colon, no known prefix
  EXPECT_EQ(printer.status, "Idle");
}

TEST_F(ReceiptPrinter, ReceivesTheBytesUntouched) {
  // Every byte value, in an order that shows swaps and drops, with the ESC/POS reset first.
  std::vector<std::uint8_t> document{0x1B, 0x40};
  for (int value = 255; value >= 0; --value) document.push_back(static_cast<std::uint8_t>(value));
  document.insert(document.end(), {'\r', '\n', '\n', 0x1D, 0x56, 0x00});

  const Status printed = print_raw_data(kPrinterName, document);
  ASSERT_TRUE(printed.ok()) << printed.error();
  EXPECT_EQ(read_port_file(), std::string(document.begin(), document.end()));
}

TEST_F(ReceiptPrinter, AnUnknownNameFailsWithTheSpoolersError) {
  const std::string names[] = {"No such printer",
                               std::string(kPrinterName) + std::string("\0junk", 5)};
  for (const std::string& name : names) {
    const Status printed = print_raw_data(name, std::vector<std::uint8_t>{'x'});
    ASSERT_FALSE(printed.ok());
    EXPECT_TRUE(ends_with(printed.error(), " (os error 1801)")) << printed.error();
  }
}

}  // namespace
}  // namespace qv::printer
