// Golden races: whole races run through race_run on the virtual clock must
// give exactly the recorded results; a race is a pure function of its
// entries, track, seed and the local car's control bytes, with or without sound.
//
// When a change alters races on purpose, rewrite the file in the data set's
// directory with: vrumm_race_harness --write-goldens <source>/tests/race_harness/goldens.txt
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "race_rig.h"
#include "test_support.h"

namespace {

std::map<std::string, std::string> read_goldens() {
  std::map<std::string, std::string> lines;
  std::ifstream in(VRUMM_RACE_GOLDENS);
  std::string line;
  while (std::getline(in, line))
    if (auto space = line.find(' '); space != std::string::npos) lines[line.substr(0, space)] = line;
  return lines;
}

class RaceGolden : public ::testing::TestWithParam<race_rig::RaceSpec> {};

}  // namespace

namespace race_rig {
// Test names and failure messages show a race by its golden name.
void PrintTo(const RaceSpec& spec, std::ostream* os) { *os << spec.name; }
}  // namespace race_rig

namespace {

race_rig::RaceResult run_in_data_set(const race_rig::RaceSpec& spec, bool sound) {
  ScopedCwd cwd(data_set_dir());
  race_rig::Options options;
  options.sound = sound;
  race_rig::start(options);
  race_rig::RaceResult r = race_rig::run(spec, options);
  race_rig::stop();
  return r;
}

TEST_P(RaceGolden, MatchesTheRecordedRace) {
  const race_rig::RaceSpec& spec = GetParam();
  const auto goldens = read_goldens();
  const race_rig::RaceResult r = run_in_data_set(spec, false);
  auto it = goldens.find(spec.name);
  ASSERT_NE(it, goldens.end()) << "no golden line; this race gives:\n" << r.line(spec.name);
  EXPECT_EQ(r.line(spec.name), it->second);
  // Every race ends by itself, with four distinct places.
  bool seen[5] = {};
  for (int i = 0; i < spec.cars; ++i) {
    ASSERT_GE(r.entries[i].place, 1);
    ASSERT_LE(r.entries[i].place, spec.cars);
    EXPECT_FALSE(seen[r.entries[i].place]) << "place " << r.entries[i].place << " twice";
    seen[r.entries[i].place] = true;
  }
  if (spec.local == race_rig::LocalDriver::StandStill) {
    EXPECT_EQ(r.entries[spec.local_car].place, spec.cars);
  }
}

INSTANTIATE_TEST_SUITE_P(Races, RaceGolden, ::testing::ValuesIn(race_rig::golden_races()),
                         [](const ::testing::TestParamInfo<race_rig::RaceSpec>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

race_rig::RaceSpec short_race() {
  race_rig::RaceSpec spec;
  spec.name = "short";
  spec.track = "TR3";
  spec.laps = 1;
  spec.seed = 31;
  return spec;
}

TEST(RaceDeterminism, SoundDoesNotChangeTheRace) {
  const race_rig::RaceResult quiet = run_in_data_set(short_race(), false);
  const race_rig::RaceResult loud = run_in_data_set(short_race(), true);
  EXPECT_EQ(loud.line("short"), quiet.line("short"));
}

TEST(RaceDeterminism, RecordedControlsReplayTheRace) {
  const race_rig::RaceResult driven = run_in_data_set(short_race(), false);
  ASSERT_GT(driven.local_samples.size(), 300u);
  race_rig::RaceSpec replay = short_race();
  replay.local = race_rig::LocalDriver::Tape;
  replay.tape = driven.local_samples;
  const race_rig::RaceResult replayed = run_in_data_set(replay, false);
  EXPECT_EQ(replayed.line("short"), driven.line("short"));
  EXPECT_EQ(replayed.local_samples, driven.local_samples);
}

}  // namespace
