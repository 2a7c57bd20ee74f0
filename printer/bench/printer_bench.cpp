// printer-bench JOB.json N [--typed]: renders the job N times in one process and prints one
// JSON line {"lib":"quelvora","bytes":…,"median_us":…} to compare with other ESC/POS
// generators rendering the same job. median_us is the whole path, JSON text → bytes. With
// --typed, each run also renders the job already read (typed job → bytes alone, as a
// generator that starts from objects in memory does) right after the whole path, and the
// line gains "typed_median_us": both figures from the same run, under the same noise.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "printer/bench/render_job.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double micros_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

int run(int argc, char** argv) {
  const bool typed = argc == 4 && std::string_view(argv[3]) == "--typed";
  const int runs = (argc == 3 || typed) ? std::atoi(argv[2]) : 0;
  if (runs <= 0) {
    std::cerr << "usage: printer-bench JOB.json N [--typed]\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "cannot open " << argv[1] << '\n';
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  const std::string job_text = text.str();
  const qv::Result<qv::printer::PrintJobRequest> job = qv::printer::read_print_job_text(job_text);
  if (!job) {
    std::cerr << job.error() << '\n';
    return 1;
  }

  std::vector<double> whole;
  std::vector<double> typed_only;
  whole.reserve(static_cast<std::size_t>(runs));
  typed_only.reserve(static_cast<std::size_t>(runs));
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    const qv::Result<qv::printer::Bytes> document = qv::printer::bench::render_job_text(job_text);
    whole.push_back(micros_since(start));
    if (!document) {
      std::cerr << document.error() << '\n';
      return 1;
    }
    bytes = document->size();
    if (typed) {
      start = Clock::now();
      const qv::Result<qv::printer::Bytes> again = qv::printer::generate_document(*job);
      typed_only.push_back(micros_since(start));
      if (!again || again->size() != bytes) {
        std::cerr << "the typed job rendered differently\n";
        return 1;
      }
    }
  }
  nlohmann::json line{{"lib", "quelvora"}, {"bytes", bytes}, {"median_us", median(whole)}};
  if (typed) line["typed_median_us"] = median(typed_only);
  std::cout << line.dump() << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A throw (out of memory, say) ends the run with a message and a failure status, not an abort.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "printer-bench: " << error.what() << '\n';
    return 1;
  }
}
