#pragma once
// Owners of what a raw print job opens in the spooler: the printer handle, the open
// document and the open page. Each owner holds the one opened before it, so dropping an
// owner on any failure path closes exactly what was opened, innermost first (page, then
// document, then printer), without the print logic spelling the order out.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "common/result.hpp"
#include "printer/desktop_printers/spooler.hpp"

namespace qv::printer {

class OpenedPrinter {
 public:
  // Opens `name`; on failure the error is the spooler's reason for it.
  static Result<OpenedPrinter> open(Spooler& spooler, const std::u16string& name);

  OpenedPrinter(OpenedPrinter&& other) noexcept
      : spooler_(std::exchange(other.spooler_, nullptr)), handle_(other.handle_) {}
  OpenedPrinter& operator=(OpenedPrinter&&) = delete;
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  ~OpenedPrinter() {
    if (spooler_ != nullptr) spooler_->close_printer(handle_);
  }

  [[nodiscard]] Spooler& spooler() const { return *spooler_; }
  [[nodiscard]] SpoolerHandle handle() const { return handle_; }

 private:
  OpenedPrinter(Spooler& spooler, SpoolerHandle handle) : spooler_(&spooler), handle_(handle) {}

  Spooler* spooler_;
  SpoolerHandle handle_;
};

class OpenedDocument {
 public:
  // Starts a document on `printer`; on failure the printer is closed after the reason is read.
  static Result<OpenedDocument> start(OpenedPrinter printer, const DocumentInfo& info);

  OpenedDocument(OpenedDocument&& other) noexcept
      : printer_(std::move(other.printer_)),
        job_id_(other.job_id_),
        open_(std::exchange(other.open_, false)) {}
  OpenedDocument& operator=(OpenedDocument&&) = delete;
  OpenedDocument(const OpenedDocument&) = delete;
  OpenedDocument& operator=(const OpenedDocument&) = delete;
  ~OpenedDocument() {
    if (open_) printer_.spooler().end_doc_printer(printer_.handle());
  }

  [[nodiscard]] std::uint32_t job_id() const { return job_id_; }
  [[nodiscard]] const OpenedPrinter& printer() const { return printer_; }
  // Ends the document and reports whether the spooler accepted it; the document is handed
  // over only here, so a failure at this point is a lost job and must not pass as success.
  Status end() &&;

 private:
  OpenedDocument(OpenedPrinter printer, std::uint32_t job_id)
      : printer_(std::move(printer)), job_id_(job_id) {}

  OpenedPrinter printer_;
  std::uint32_t job_id_;
  bool open_ = true;
};

class OpenedPage {
 public:
  // Starts a page of `document`; on failure the document is ended and the printer closed.
  static Result<OpenedPage> start(OpenedDocument document);

  OpenedPage(OpenedPage&& other) noexcept
      : document_(std::move(other.document_)), open_(std::exchange(other.open_, false)) {}
  OpenedPage& operator=(OpenedPage&&) = delete;
  OpenedPage(const OpenedPage&) = delete;
  OpenedPage& operator=(const OpenedPage&) = delete;
  ~OpenedPage() {
    if (open_) spooler().end_page_printer(handle());
  }

  // Hands `bytes` to the spooler in one call; gives the count it reports as written.
  Result<std::uint32_t> write(std::span<const std::uint8_t> bytes);
  // Ends the page (its result tells nothing about the job) and then the document.
  Status end() &&;

 private:
  explicit OpenedPage(OpenedDocument document) : document_(std::move(document)) {}
  [[nodiscard]] Spooler& spooler() const { return document_.printer().spooler(); }
  [[nodiscard]] SpoolerHandle handle() const { return document_.printer().handle(); }

  OpenedDocument document_;
  bool open_ = true;
};

}  // namespace qv::printer
