#include "printer/job.hpp"

namespace qv::printer {

PaperMetrics paper_metrics(PaperSize size) {
  switch (size) {
    case PaperSize::Mm40:
      return {256, 21};
    case PaperSize::Mm44:
      return {288, 24};
    case PaperSize::Mm58:
      return {384, 32};
    case PaperSize::Mm72:
      return {512, 42};
    case PaperSize::Mm80:
      return {576, 48};
    case PaperSize::Mm104:
      return {752, 62};
  }
  return {576, 48};
}

}  // namespace qv::printer
