#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_support.h"

// The game sitting in its main menu on the real clock with SDL's dummy video
// and audio drivers: the share of one core the whole process uses (music
// mixing included) and the real time between ticks. Runs the integration
// harness in a copy of the data set: the intro and start screen are skipped,
// then ten seconds of the idle menu are measured (some 25 s in all).
static void BM_IdleMainMenu(benchmark::State& state) {
  const char* script = "200 press Escape\n300 press Return\n700 measure\n1300 report\n1310 quit\n";
  for (auto _ : state) {
    TempDir dir;
    copy_data_set(dir.path());
    std::ofstream(dir.path() / "script.txt") << script;
    ProcessResult r = run_process(VRUMM_HARNESS_EXE, {"--real-clock", "script.txt"}, dir.path(), kDummyDrivers, 120);
    size_t at = r.output.find("harness: measured");
    double seconds = 0, cpu = 0, period = 0, mean = 0, within = 0, worst = 0;
    size_t ticks = 0;
    int jumps = 0;
    if (at == std::string::npos ||
        std::sscanf(r.output.c_str() + at,
                    "harness: measured %lf s: cpu %lf%% of one core; %zu ticks of period %lf ms: mean %lf ms, "
                    "within 1 ms %lf%%, worst deviation %lf ms, jumps %d",
                    &seconds, &cpu, &ticks, &period, &mean, &within, &worst, &jumps) != 8) {
      state.SkipWithError(("no measurement: " + r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0)).c_str());
      break;
    }
    state.SetIterationTime(seconds);
    state.counters["cpu_percent_of_core"] = cpu;
    state.counters["ticks"] = static_cast<double>(ticks);
    state.counters["tick_period_ms"] = period;
    state.counters["tick_mean_ms"] = mean;
    state.counters["ticks_within_1ms_percent"] = within;
    state.counters["tick_worst_deviation_ms"] = worst;
    state.counters["tick_jumps"] = jumps;
  }
}
BENCHMARK(BM_IdleMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
