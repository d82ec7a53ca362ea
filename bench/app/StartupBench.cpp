// Start-up on a real display (run under xvfb-run): each iteration starts the reference
// window (bench/startup/ReferenceWindow.cpp) and then the program as main.cpp starts it
// (bench/startup/TracedProgram.cpp) in a scratch copy of the program folder that holds
// the one chart "Default", and reads the marks they print. Times count from just before
// the fork; the ratios compare the program with the plain window started in the same
// iteration. The program's phases are its marks, in ms after exec.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/app/BenchProgram.h"
#include "bench/startup/StartupTrace.h"
#include "chart/DateUtils.h"
#include "documents/ChartTemplate.h"
#include "platform/Xml.h"

namespace {

using TMarks = std::map<std::string, double>;  // ms after the fork

// folder, when given, is the program's only argument.
bool Launch(const char* path, TMarks& marks, const QByteArray& folder = {}) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const long long start = MonotonicNs();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (folder.isEmpty()) execl(path, path, static_cast<char*>(nullptr));
    else execl(path, path, folder.constData(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  FILE* in = fdopen(pipeEnds[0], "r");
  char name[64];
  long long ns = 0;
  while (in && std::fscanf(in, "%63s %lld", name, &ns) == 2) marks[name] = (ns - start) / 1e6;
  if (in) std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  return marks.count("mapped") && marks.count("painted");
}

void BM_StartUp(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) return state.SkipWithError("no DISPLAY: run under xvfb-run");
  // Every start opens the chart of the last one, as a user's does; none writes into the build.
  const TBenchFolder folder;
  TXmlDocument chart;
  LoadChartTemplate(chart, NowToMinute());
  if (!chart.SaveToFile(folder.Folder() + QStringLiteral("Charts/Default.chr")))
    return state.SkipWithError("the chart could not be written");
  const QByteArray programFolder = QFile::encodeName(folder.Folder());
  std::map<std::string, double> sums;
  int runs = 0;
  for (auto _ : state) {
    TMarks reference, program;
    if (!Launch(STARTUP_REFERENCE, reference) || !Launch(STARTUP_PROGRAM, program, programFolder))
      return state.SkipWithError("a start printed no painted mark");
    state.SetIterationTime(program["painted"] / 1000);
    for (const auto& [name, ms] : program) sums[name] += ms;
    sums["ref_main"] += reference["main"];
    sums["ref_application"] += reference["application"];
    sums["ref_shown"] += reference["shown"];
    sums["ref_mapped"] += reference["mapped"];
    sums["ref_painted"] += reference["painted"];
    sums["mapped_ratio"] += program["mapped"] / reference["mapped"];
    sums["painted_ratio"] += program["painted"] / reference["painted"];
    sums["first_paint"] += program["painted"] - program["paint"];
    // The same frame painted again: the first may cost at most twice as much.
    sums["repaint"] += program["repainted"] - program["repainted-once"];
    // The chart's paint events alone: the first, and the third (the second repaint).
    sums["chart_first_paint"] += program["painted-1"] - program["paint-1"];
    sums["chart_repaint"] += program["painted-3"] - program["paint-3"];
    ++runs;
  }
  for (const auto& [name, sum] : sums) state.counters[name] = sum / runs;
}

BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
