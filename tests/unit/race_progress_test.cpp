// Checkpoints, laps, positions and the lap cues on a three-zone track: zone 1
// in the top band, zone 2 in the middle, zone 3 (the finish) at the bottom.
#include <gtest/gtest.h>

#include <cstring>

#include "race/car_wheels.h"
#include "race/race_progress.h"
#include "race_rig.h"
#include "records/career_state.h"
#include "sound_rig.h"

namespace {

constexpr int kZoneY[4] = {0, 32, 96, 160};  // a y in the middle of zone 1, 2, 3

class RaceProgress : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(48, 192, 4, 3);
    // Bands of 16 cell rows (64 px): zones 1, 2 and 3; 12 cells a row.
    for (int cy = 0; cy < 48; ++cy)
      for (int cx = 0; cx < 12; ++cx) Race.buffers.checkpoint_map[cy * 12 + cx] = static_cast<uint8_t>(1 + cy / 16);
    // Every car waits off the map until a test drives it.
    for (int i = 0; i < kRaceCars; ++i) {
      car(i).x = car(i).y = -100;
      car_place_wheels(i);
    }
    RaceSetupIn.laps = 2;
    std::strcpy(RaceSetupIn.track_name, "TR3");
    CareerEventFlags.lapped = 0;
  }
  // Puts a car (and its wheel points) in a zone, then runs the step.
  void drive(int car, int zone) {
    RaceCar& c = Race.cars[car];
    c.x = 24;
    c.y = static_cast<float>(kZoneY[zone]);
    car_place_wheels(car);
  }
  void step() { race_update_progress(); }
  // Drives a car through zones 1, 2, 3 once.
  void lap(int car) {
    for (int z = 1; z <= 3; ++z) {
      drive(car, z);
      step();
    }
  }
  RaceCar& car(int i) { return Race.cars[i]; }
};

TEST_F(RaceProgress, ZonesInOrderCountALap) {
  drive(0, 1);
  step();
  EXPECT_EQ(car(0).checkpoint, 1);
  drive(0, 1);
  step();
  EXPECT_EQ(car(0).checkpoint, 1);  // a zone counts once
  drive(0, 2);
  step();
  EXPECT_EQ(car(0).checkpoint, 2);
  drive(0, 3);
  step();
  EXPECT_EQ(car(0).checkpoint, 0);
  EXPECT_EQ(car(0).lap, 2);
  EXPECT_EQ(car(0).finished, 0);
}

TEST_F(RaceProgress, WrongWayIntoTheFinishZoneRestartsTheCount) {
  drive(0, 1);
  step();
  drive(0, 3);  // skipping zone 2
  step();
  EXPECT_EQ(car(0).checkpoint, 0);
  EXPECT_EQ(car(0).lap, 1);
}

TEST_F(RaceProgress, ZoneReadOutsideTheMapIsNoZone) {
  EXPECT_EQ(checkpoint_zone_at(24, 64), 2);
  // Left of column 0 and right of the last column are not the neighbouring row's ends.
  EXPECT_EQ(checkpoint_zone_at(-4, 64), 0);
  EXPECT_EQ(checkpoint_zone_at(48, 64), 0);
  EXPECT_EQ(checkpoint_zone_at(24, -4), 0);
  EXPECT_EQ(checkpoint_zone_at(24, 192), 0);
}

TEST_F(RaceProgress, LastLapFinishesAndTheRestFinishAtTheirNextLine) {
  Race.state.local_car = 0;
  lap(0);
  EXPECT_EQ(car(0).lap, 2);
  EXPECT_EQ(Race.state.lap_sound_countdown, 210);  // the last lap began
  car(0).warp_timer = 400;
  lap(0);
  EXPECT_EQ(car(0).finished, 1);
  EXPECT_EQ(car(0).lap, 2);  // laps + 1 only inside the step
  EXPECT_EQ(Race.params[0].top_speed, 0.0f);
  EXPECT_EQ(Race.state.somebody_finished, 1);
  EXPECT_EQ(car(0).warp_timer, 0);
  EXPECT_EQ(RaceTimesIo.message_ticks, 9999);
  // Car 1 is a lap down, but the race has a winner: it finishes at its line.
  lap(1);
  EXPECT_EQ(car(1).finished, 1);
  EXPECT_EQ(car(1).lap, 1);
  EXPECT_EQ(Race.params[1].top_speed, 0.0f);
}

TEST_F(RaceProgress, LapTimesSetBestAndRecord) {
  Race.state.local_car = 0;
  RaceSetupIn.laps = 5;
  RaceTimes& t = RaceTimesIo;
  auto lap_in = [&](int min, int sec, int hund) {
    t.lap_min = min;
    t.lap_sec = sec;
    t.lap_hund = hund;
    t.lap_ticks = 123;
    lap(0);
  };
  // A first lap is always the best, and the record of a track without one.
  lap_in(0, 50, 10);
  EXPECT_EQ(t.best_sec, 50);
  EXPECT_EQ(t.best_hund, 10);
  EXPECT_EQ(t.record_sec, 50);
  EXPECT_EQ(t.last_lap_ticks, 123);
  EXPECT_EQ(t.message_ticks, 210);
  EXPECT_EQ(t.lap_ticks, 0);
  EXPECT_EQ(t.lap_sec, 0);
  // Slower: neither best nor record move.
  lap_in(0, 51, 0);
  EXPECT_EQ(t.best_sec, 50);
  EXPECT_EQ(t.record_sec, 50);
  // Faster by a minute's worth of seconds: both move.
  t.record_min = 1;
  lap_in(0, 49, 99);
  EXPECT_EQ(t.best_sec, 49);
  EXPECT_EQ(t.best_hund, 99);
  EXPECT_EQ(t.record_min, 0);
  EXPECT_EQ(t.record_sec, 49);
  // The lap that starts the last lap: a record keeps the countdown for its
  // cue; no record cancels it.
  lap_in(0, 49, 0);
  EXPECT_EQ(car(0).lap, 5);
  EXPECT_EQ(Race.state.lap_sound_countdown, 210);
  EXPECT_EQ(t.record_hund, 0);
  Race.state.lap_sound_countdown = 0;
  t.record_sec = 10;
  car(0).lap = 4;
  lap_in(0, 49, 0);
  EXPECT_EQ(Race.state.lap_sound_countdown, 0);
}

// The lap cues on effect slot 2: the sample a step started there, if any.
class LapSounds : public RaceProgress {
 protected:
  void SetUp() override {
    RaceProgress::SetUp();
    rig_.load_basic(32, 14);
    channel_ = snd_play_effect(2, 1, 0, 0x10000, 0x10000, 0x8000);
    ASSERT_GT(channel_, 0);
    Race.state.local_car = 0;
  }
  // A lap of car `c`, and what it played.
  uint16_t lap_cue(int c) {
    EffectSlotSample[channel_] = kNoEffectSample;
    lap(c);
    return EffectSlotSample[channel_];
  }
  sound_rig::Rig rig_;
  int channel_ = 0;
};

TEST_F(LapSounds, ARecordLapCheersExceptOnTheFinalRacesTrackAndTheLastLapCountsDown210) {
  struct Case {
    const char* track;
    uint8_t lap_before;  // of 5
    int32_t record_sec;  // 0: no record yet
    uint16_t cue;
    int32_t countdown;
  } cases[] = {
      {"TR3", 1, 0, 4, 0},                  // the first lap is the record
      {"TR0", 1, 0, kNoEffectSample, 0},    // the final race: stored, not cheered
      {"TR3", 1, 40, kNoEffectSample, 0},   // slower than the record
      {"TR3", 4, 0, 2, 210},                // into the last lap: its record cue waits for the countdown
      {"TR0", 4, 0, 2, 210},
      {"TR3", 4, 40, 2, 0},                 // no record: nothing to count down to
  };
  RaceSetupIn.laps = 5;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.track << " lap " << int{k.lap_before} << " record " << k.record_sec);
    std::strcpy(RaceSetupIn.track_name, k.track);
    car(0).lap = k.lap_before;
    Race.state.lap_sound_countdown = 0;
    RaceTimesIo.record_min = RaceTimesIo.record_hund = 0;
    RaceTimesIo.record_sec = k.record_sec;
    RaceTimesIo.lap_sec = 50;
    EXPECT_EQ(lap_cue(0), k.cue);
    EXPECT_EQ(Race.state.lap_sound_countdown, k.countdown);
    EXPECT_EQ(RaceTimesIo.record_sec, k.record_sec == 0 ? 50 : k.record_sec);
  }
}

TEST_F(LapSounds, TheSpecialOpponentCheersOnlyWhenItFinishesFirst) {
  struct Case {
    const char* name;
    uint8_t leader_lap;  // car 0's lap: 3 keeps car 1 second
    uint16_t cue;
  } cases[] = {
      {"BUZZ KRANK", 1, 31},
      {"BUZZ KRANK", 3, kNoEffectSample},
      {"ADVERSARY", 1, kNoEffectSample},
      {"BUZZ KRANKS", 1, kNoEffectSample},
  };
  RaceSetupIn.laps = 2;
  Race.params[0].model = kFinalOpponentModel;  // no being-lapped cue in the slot
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.name << " behind lap " << int{k.leader_lap});
    std::strcpy(RaceEntries[1].name, k.name);
    Race.state.somebody_finished = 0;
    car(0).lap = k.leader_lap;
    car(0).position = 1;
    car(1).position = 2;
    car(1).lap = 2;
    car(1).finished = 0;
    EXPECT_EQ(lap_cue(1), k.cue);
    EXPECT_EQ(car(1).finished, 1);
    EXPECT_EQ(car(1).position, k.leader_lap == 1 ? 1 : 2);
  }
}

TEST_F(RaceProgress, PassingWithinALapSwapsPositions) {
  // Car 3 (fourth) reaches zone 1 before cars 0..2.
  drive(3, 1);
  step();
  EXPECT_EQ(car(3).position, 1);
  EXPECT_EQ(car(0).position, 4);
  EXPECT_EQ(car(1).position, 2);
  EXPECT_EQ(car(2).position, 3);
  // A finished car is never passed.
  car(1).finished = 1;
  drive(2, 1);
  step();
  drive(2, 2);
  step();
  EXPECT_EQ(car(2).position, 1);
  EXPECT_EQ(car(1).position, 2);
}

TEST_F(RaceProgress, WreckedCarsGoLastInTheOrderOfWrecking) {
  Race.state.wreck_count = 0;
  for (int32_t& w : Race.state.wreck_order) w = -1;
  Race.params[1].health = 0;
  race_order_wrecked_cars();
  EXPECT_EQ(car(1).position, 4);
  Race.params[0].health = 0;
  race_order_wrecked_cars();
  EXPECT_EQ(car(1).position, 4);  // wrecked first: last
  EXPECT_EQ(car(0).position, 3);
  EXPECT_EQ(Race.state.wreck_count, 2);
  // Health back above 0: off the list, the pairwise rule places it again.
  Race.params[1].health = 500;
  race_order_wrecked_cars();
  EXPECT_EQ(Race.state.wreck_count, 1);
  EXPECT_EQ(Race.state.wreck_order[0], 0);
  EXPECT_EQ(Race.state.wreck_order[1], -1);
  EXPECT_EQ(car(0).position, 4);
  EXPECT_LT(car(1).position, 4);
}

TEST_F(RaceProgress, QuittingPlayerEndsBehindEveryoneStillRacing) {
  Race.state.local_car = 2;
  car(0).position = 1;
  car(2).position = 2;
  car(1).position = 3;
  car(3).position = 4;
  race_demote_aborting_player();
  EXPECT_EQ(car(2).position, 4);
  EXPECT_EQ(car(0).position, 1);
  // A finished car keeps its place ahead.
  car(0).position = 2;
  car(2).position = 1;
  car(0).finished = 1;
  car(1).position = 3;
  car(3).position = 4;
  race_demote_aborting_player();
  EXPECT_EQ(car(0).position, 2);
  EXPECT_EQ(car(2).position, 4);
}

TEST_F(RaceProgress, LappedFlagFollowsTheBestOtherCar) {
  Race.state.local_car = 0;
  RaceSetupIn.laps = 9;
  car(1).lap = 2;
  car(1).checkpoint = 1;  // 7 against the player's (1 + 1) x 3 + 0 = 6
  step();
  EXPECT_EQ(CareerEventFlags.lapped, 1);
  car(0).checkpoint = 2;  // Q = 8
  step();
  EXPECT_EQ(CareerEventFlags.lapped, 0);
  // The final opponent's race has no lapped warning.
  Race.params[0].model = kFinalOpponentModel;
  car(0).checkpoint = 0;
  step();
  EXPECT_EQ(CareerEventFlags.lapped, 0);
}

}  // namespace
