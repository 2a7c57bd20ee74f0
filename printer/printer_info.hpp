#pragma once
// One installed printer as the printer list reports it. Kept free of every other
// dependency so that the spooler back ends can include it without the renderer.

#include <string>

namespace qv::printer {

struct PrinterInfo {
  std::string name;            // the value a job puts into `printer`
  std::string interface_type;  // "Network", "USB", "Parallel", "Serial", "File" or "Other"
  std::string identifier;      // the printer's port name
  std::string status;          // one of the spooler status texts

  bool operator==(const PrinterInfo&) const = default;
};

}  // namespace qv::printer
