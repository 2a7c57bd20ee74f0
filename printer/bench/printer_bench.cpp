// printer-bench JOB.json N: renders the job N times in one process, end to end, and prints
// one JSON line {"lib":"quelvora","bytes":…,"median_us":…} to compare with other ESC/POS
// generators rendering the same job.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "printer/bench/render_job.hpp"

namespace {

int run(int argc, char** argv) {
  const int runs = argc == 3 ? std::atoi(argv[2]) : 0;
  if (runs <= 0) {
    std::cerr << "usage: printer-bench JOB.json N\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "cannot open " << argv[1] << '\n';
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  const std::string job = text.str();

  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(runs));
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const qv::Result<qv::printer::Bytes> document = qv::printer::bench::render_job_text(job);
    const auto end = std::chrono::steady_clock::now();
    if (!document) {
      std::cerr << document.error() << '\n';
      return 1;
    }
    bytes = document->size();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + runs / 2, micros.end());
  std::cout << nlohmann::json{{"lib", "quelvora"},
                              {"bytes", bytes},
                              {"median_us", micros[static_cast<std::size_t>(runs / 2)]}}
                   .dump()
            << '\n';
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
