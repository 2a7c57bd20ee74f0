// Printer benchmarks: a receipt rendered end to end, and the text encoder on Spanish text.
//   printer_benchmarks [benchmark flags] [JOB.json ...]
// Each job file given becomes a benchmark of its own; without any, a built-in 30-line
// receipt is used (the shared receipt jobs are the usual arguments).

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "printer/bench/render_job.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"

namespace qv::printer::bench {
namespace {

// 30 printed lines: header, a 20-row table, totals and the footer.
std::string built_in_receipt() {
  // Each row is a JSON array of three cells: a quantity cycling through 2, 3, 4, 1, a numbered
  // name and a price. The totals further down are fixed text, so changing the rows leaves them as
  // they are.
  std::string body;
  for (int i = 1; i <= 20; ++i) {
    if (i > 1) body += ",";
    // For i = 1 this adds [{"text":"2"},{"text":"Empanada de carne n1"},{"text":"$1035"}].
    body += R"([{"text":")" + std::to_string(i % 4 + 1) + R"("},{"text":"Empanada de carne n)" +
            std::to_string(i) + R"("},{"text":"$)" + std::to_string(1000 + 35 * i) + R"("}])";
  }
  // The rows are spliced in as the table's body; its column widths add up to 4 + 34 + 10 = 48.
  return R"({"printer":"Caja","paper_size":"Mm80",
    "options":{"cut_paper":true,"beep":false,"open_cash_drawer":true,
               "code_page":{"code_page":6,"encode":"WINDOWS_1252"}},
    "sections":[
      {"Title":{"text":"Panadería Ñandú"}},
      {"Text":{"text":"Av. Siempre Viva 742","styles":{"align":"center"}}},
      {"Text":{"text":"Ticket 000123 - 17/12/2026 10:42"}},
      {"Line":{"character":"-"}},
      {"Table":{"columns":3,"column_widths":[4,34,10],"truncate":false,"body":[)" +
         body + R"(]}},
      {"Line":{"character":"-"}},
      {"GlobalStyles":{"bold":true}},
      {"Text":{"text":"TOTAL: $25.410","styles":{"align":"right","bold":true}}},
      {"GlobalStyles":{}},
      {"Text":{"text":"Efectivo: $30.000"}},
      {"Text":{"text":"Vuelto: $4.590"}},
      {"Subtitle":{"text":"¡Gracias por su compra!"}},
      {"Feed":{"feed_type":"lines","value":2}},
      {"Cut":{"mode":"full","feed":0}}
    ]})";
}

void render(benchmark::State& state, const std::string& text) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<Bytes> document = render_job_text(text);
    if (!document) {
      // The error marks this benchmark as failed; the return is needed because the library wants
      // the loop left after SkipWithError.
      state.SkipWithError(document.error().c_str());
      return;
    }
    bytes = document->size();
    // Without this the compiler could drop work whose result nobody reads.
    benchmark::DoNotOptimize(document->data());
  }
  // Set after the loop, so it is the size of the last document, shown beside the time.
  state.counters["bytes"] = static_cast<double>(bytes);
}

std::string spanish_text() {
  const std::string sentence =
      "El señor Muñoz pidió un café con leche, dos medialunas y una porción de tarta de "
      "limón; pagó con tarjeta y dejó propina. ¿Volverá mañana? ¡Ojalá! ";
  // Grows by whole sentences, so no UTF-8 character is cut and the result passes 10240 bytes by
  // less than one sentence.
  std::string text;
  while (text.size() < std::size_t{10} * 1024) text += sentence;
  return text;
}

void encode(benchmark::State& state, Encode encode) {
  // Built before the loop, so making the text is not timed.
  const std::string text = spanish_text();
  const EncodingSettings settings{encode, false};
  for (auto _ : state) {
    Bytes bytes = encode_text(settings, text);
    benchmark::DoNotOptimize(bytes.data());
  }
  // Throughput counts the UTF-8 bytes read, not the encoded bytes produced.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

}  // namespace
}  // namespace qv::printer::bench

int main(int argc, char** argv) {
  using namespace qv::printer::bench;
  // Takes the library's own flags out of argv first; what is left, a mistyped flag included, is
  // opened as a job file below.
  benchmark::Initialize(&argc, argv);
  std::vector<std::pair<std::string, std::string>> jobs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::cerr << "cannot open " << argv[i] << '\n';
      return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    jobs.emplace_back(argv[i], text.str());
  }
  if (jobs.empty()) jobs.emplace_back("built-in receipt", built_in_receipt());
  // The benchmarks registered here run later, in RunSpecifiedBenchmarks, while jobs is still
  // alive.
  for (const auto& [name, text] : jobs) {
    benchmark::RegisterBenchmark(("render/" + name).c_str(), render, text);
  }
  benchmark::RegisterBenchmark("encode/WINDOWS_1252/10KB", encode,
                               qv::printer::Encode::Windows1252);
  benchmark::RegisterBenchmark("encode/ACCENT_REMOVER/10KB", encode,
                               qv::printer::Encode::AccentRemover);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
