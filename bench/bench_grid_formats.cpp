/*
 * Measures how fast grids go to and from text files, as megabytes of file per second. The first
 * benchmarks make their own file in a scratch path, time the calls on it and remove it; the last
 * three work on a file named from outside and leave it in place. Reading directly, reading through
 * readGrid and converting text already in memory share the same input, so their differences show
 * what detection and file handling cost.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_grids.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"

namespace {

using bench_grids::benchPath;
using bench_grids::countMegabytes;
using bench_grids::fileSize;
using bench_grids::kSide;
using bench_grids::makeSurface;

void BM_WriteGslib2000(benchmark::State& state) {
  GridReal g;
  makeSurface(g);
  const std::string path = benchPath("ondal_bench.gslib");
  for (auto _ : state) {
    // Each pass writes the same surface to the same path, so the size taken once after the loop
    // holds for them all.
    if (!g.writeGslib(path, nullptr)) state.SkipWithError(g.getLastError().c_str());
  }
  countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

// The surface as the GSLIB writer lays it out, read directly or through readGrid.
void readWrittenGslib(benchmark::State& state, bool detect) {
  GridReal g;
  makeSurface(g);
  const std::string path = benchPath("ondal_bench.gslib");
  // Written once, untimed; the grid that wrote the file then reads it back in every pass.
  g.writeGslib(path, nullptr);
  for (auto _ : state) {
    if (!(detect ? g.readGrid(path) : g.readGslib(path)))
      state.SkipWithError(g.getLastError().c_str());
  }
  countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

void BM_ReadGslib2000(benchmark::State& state) {
  readWrittenGslib(state, false);
}

void BM_ReadPlain2000(benchmark::State& state) {
  GridReal g;
  makeSurface(g);
  const std::string path = benchPath("ondal_bench.txt");
  g.writePlainValues(path, nullptr);
  for (auto _ : state) {
    if (!g.readPlainValues(path)) state.SkipWithError(g.getLastError().c_str());
  }
  countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

// Rows of five values, as CPS-3 exports lay them out.
void BM_ReadCps3_2000(benchmark::State& state) {
  const std::string path = benchPath("ondal_bench.cps");
  {
    // The header must agree with the values that follow: 2000 nodes 25 apart span 1999 x 25 =
    // 49975. A change of kSide has to be carried into these literals and into the 2000s of the
    // loop below.
    std::string text =
        "FSASCI 0 1 COMPUTED 0 1e30\nFSATTR 0 0\nFSLIMI 0 49975 0 49975 0 3000\n"
        "FSNROW 2000 2000\nFSXINC 25 25\n->MSMODL: Surface\n";
    for (int n = 0; n < kSide * kSide; ++n) {
      // A ramp that rises along a row and falls slowly from row to row: n = 2001 gives 1000 + 0.37
      // - 0.011 = 1000.359. Values stay between 978.011 and 1739.63, inside the header's 0 to
      // 3000.
      ondal::appendDefault(text, 1000.0 + (n % 2000) * 0.37 - (n / 2000) * 0.011);
      text += n % 5 == 4 ? '\n' : ' ';
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first read.
    std::ofstream(path, std::ios::binary) << text;
  }
  GridReal g;
  for (auto _ : state) {
    if (!g.readCps3(path)) state.SkipWithError(g.getLastError().c_str());
  }
  countMegabytes(state, fileSize(path));
  std::remove(path.c_str());
}

// With the format detection in front, as imports do it.
void BM_ReadGridGslib2000(benchmark::State& state) {
  readWrittenGslib(state, true);
}

// The file of the comparison script, read directly and through readGrid.
void readGivenGslib(benchmark::State& state, bool detect) {
  const std::string path = bench_grids::givenGslibFile();
  if (path.empty()) {
    state.SkipWithError("ONDAL_BENCH_GSLIB names no file (set by bench/compare_loadtxt.py)");
    return;
  }
  // The node counts of the file's title, which the script writes.
  int nx = kSide;
  int ny = kSide;
  {
    std::ifstream in(path);
    std::string title;
    std::getline(in, title);
    const std::size_t counts = title.find('=');
    // The counts follow the title's first equals sign: "=2000x1500" sets nx to 2000 and ny to
    // 1500. Both must be found, or the benchmark stops before its loop.
    if (counts == std::string::npos ||
        std::sscanf(title.c_str() + counts + 1, "%dx%d", &nx, &ny) != 2) {
      state.SkipWithError("the file's title gives no node counts");
      return;
    }
  }
  GridReal g;
  // Only the node counts come from the file; the spacing of 25 and the zero origin are fixed here.
  g.setGeometry2D(25, 25, nx, ny, 0, 0, 0);
  for (auto _ : state) {
    if (!(detect ? g.readGrid(path) : g.readGslib(path)))
      state.SkipWithError(g.getLastError().c_str());
  }
  countMegabytes(state, fileSize(path));
}

void BM_ReadGivenGslib(benchmark::State& state) {
  readGivenGslib(state, false);
}

void BM_ReadGridGivenGslib(benchmark::State& state) {
  readGivenGslib(state, true);
}

// The conversion alone over the same file held in memory: what the reader costs beyond it is
// the file's reading and the storage of the nodes.
void BM_ConvertGivenGslib(benchmark::State& state) {
  const std::string path = bench_grids::givenGslibFile();
  if (path.empty()) {
    state.SkipWithError("ONDAL_BENCH_GSLIB names no file (set by bench/compare_loadtxt.py)");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The nested searches, innermost first, find the third line end, and the values start just after
  // it. In "a\nb\nc\n1.5\n" the line ends are at 1, 3 and 5, so header is 6.
  const std::size_t header = text.find("\n", text.find("\n", text.find('\n') + 1) + 1) + 1;
  // One slot per line after the three header lines, which relies on one value a line and a line
  // end after the last. The short text above has four line ends and gets one slot.
  std::vector<double> values(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) -
                             3);
  for (auto _ : state) {
    const ondal::RealRun run = ondal::scanReals(text.data() + header, text.data() + text.size(),
                                                false, "NA", values.data(), values.size());
    // A count that differs from the slots means that the scan did not cover the file as laid out
    // above, so its time would not compare with the readers'.
    if (run.count != values.size()) state.SkipWithError("the file holds other values");
    benchmark::DoNotOptimize(values.data());
  }
  // The header's bytes count too, though they are not scanned, so that the rate rests on the same
  // size as the file readers'.
  countMegabytes(state, static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_WriteGslib2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGslib2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlain2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCps3_2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridGslib2000)->Unit(benchmark::kMillisecond);
// These three report an error instead of a figure when no file is given; the ones above need
// nothing from outside.
BENCHMARK(BM_ReadGivenGslib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridGivenGslib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertGivenGslib)->Unit(benchmark::kMillisecond);
