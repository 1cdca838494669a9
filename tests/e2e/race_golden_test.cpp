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

class RaceGolden : public ::testing::TestWithParam<race_rig::RaceSettings> {};

}  // namespace

namespace race_rig {
// Test names and failure messages show a race by its golden name.
void PrintTo(const RaceSettings& settings, std::ostream* os) { *os << settings.name; }
}  // namespace race_rig

namespace {

race_rig::RaceResult run_in_data_set(const race_rig::RaceSettings& settings, bool sound) {
  ScopedCwd cwd(data_set_dir());
  race_rig::Options options;
  options.sound = sound;
  race_rig::start(options);
  race_rig::RaceResult r = race_rig::run(settings, options);
  race_rig::stop();
  return r;
}

TEST_P(RaceGolden, MatchesTheRecordedRace) {
  const race_rig::RaceSettings& settings = GetParam();
  const auto goldens = read_goldens();
  const race_rig::RaceResult r = run_in_data_set(settings, false);
  auto it = goldens.find(settings.name);
  ASSERT_NE(it, goldens.end()) << "no golden line; this race gives:\n" << r.line(settings.name);
  EXPECT_EQ(r.line(settings.name), it->second);
  // Every race ends by itself, with four distinct places.
  bool seen[5] = {};
  for (int i = 0; i < settings.cars; ++i) {
    ASSERT_GE(r.entries[i].place, 1);
    ASSERT_LE(r.entries[i].place, settings.cars);
    EXPECT_FALSE(seen[r.entries[i].place]) << "place " << r.entries[i].place << " twice";
    seen[r.entries[i].place] = true;
  }
  if (settings.local == race_rig::LocalDriver::StandStill) {
    EXPECT_EQ(r.entries[settings.local_car].place, settings.cars);
  }
}

INSTANTIATE_TEST_SUITE_P(Races, RaceGolden, ::testing::ValuesIn(race_rig::golden_races()),
                         [](const ::testing::TestParamInfo<race_rig::RaceSettings>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

race_rig::RaceSettings short_race() {
  race_rig::RaceSettings settings;
  settings.name = "short";
  settings.track = "TR3";
  settings.laps = 1;
  settings.seed = 31;
  return settings;
}

TEST(RaceDeterminism, SoundDoesNotChangeTheRace) {
  const race_rig::RaceResult quiet = run_in_data_set(short_race(), false);
  const race_rig::RaceResult loud = run_in_data_set(short_race(), true);
  EXPECT_EQ(loud.line("short"), quiet.line("short"));
}

TEST(RaceDeterminism, RecordedControlsReplayTheRace) {
  const race_rig::RaceResult driven = run_in_data_set(short_race(), false);
  ASSERT_GT(driven.local_samples.size(), 300u);
  race_rig::RaceSettings replay = short_race();
  replay.local = race_rig::LocalDriver::Tape;
  replay.tape = driven.local_samples;
  const race_rig::RaceResult replayed = run_in_data_set(replay, false);
  EXPECT_EQ(replayed.line("short"), driven.line("short"));
  EXPECT_EQ(replayed.local_samples, driven.local_samples);
}

}  // namespace
