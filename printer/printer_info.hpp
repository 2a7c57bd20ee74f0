#pragma once
// One printer as the printer-list command reports it; every field is text so that the
// record goes to the front end exactly as the spooler back end filled it.

#include <string>

namespace qv::printer {

struct PrinterInfo {
  std::string name;
  std::string interface_type;
  std::string identifier;
  std::string status;
};

}  // namespace qv::printer
