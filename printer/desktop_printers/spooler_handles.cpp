#include "printer/desktop_printers/spooler_handles.hpp"

namespace qv::printer {

// Every failure reads the spooler's reason right after the failed call: the owners dropped
// on the way out make clean-up calls of their own, which may overwrite it.

Result<OpenedPrinter> OpenedPrinter::open(Spooler& spooler, const std::u16string& name) {
  SpoolerHandle handle = nullptr;
  if (!spooler.open_printer(name, handle)) return fail(describe(spooler.last_error()));
  return OpenedPrinter(spooler, handle);
}

Result<OpenedDocument> OpenedDocument::start(OpenedPrinter printer, const DocumentInfo& info) {
  const std::uint32_t job_id = printer.spooler().start_doc_printer(printer.handle(), info);
  if (job_id == 0) return fail(describe(printer.spooler().last_error()));
  return OpenedDocument(std::move(printer), job_id);
}

Status OpenedDocument::end() && {
  open_ = false;
  if (!printer_.spooler().end_doc_printer(printer_.handle()))
    return fail(describe(printer_.spooler().last_error()));
  return {};
}

Result<OpenedPage> OpenedPage::start(OpenedDocument document) {
  const OpenedPrinter& printer = document.printer();
  if (!printer.spooler().start_page_printer(printer.handle()))
    return fail(describe(printer.spooler().last_error()));
  return OpenedPage(std::move(document));
}

Result<std::uint32_t> OpenedPage::write(std::span<const std::uint8_t> bytes) {
  std::uint32_t written = 0;
  if (!spooler().write_printer(handle(), bytes, written))
    return fail(describe(spooler().last_error()));
  return written;
}

Status OpenedPage::end() && {
  open_ = false;
  spooler().end_page_printer(handle());
  return std::move(document_).end();
}

}  // namespace qv::printer
