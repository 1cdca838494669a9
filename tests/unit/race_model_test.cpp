// The race's records: the per-race reset, the cars' start, the options, the
// per-car step dispatcher, the colour ramps and the trigonometric tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/heap.h"
#include "core/timer.h"
#include "race/race_buffers.h"
#include "race/race_world.h"
#include "records/track_tables.h"

namespace {

// The options are reset by a call of their own because clearing the world leaves them as they are.
// Clearing again at the end gives back the buffers a test allocated.
class RaceModel : public ::testing::Test {
 protected:
  void SetUp() override {
    race_world_clear();
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    std::memset(&RaceTimesIo, 0, sizeof RaceTimesIo);
    raceopt_reset_for_tests();
  }
  void TearDown() override { race_world_clear(); }
};

TEST_F(RaceModel, ResetStateStartsTheRaceClean) {
  // The records are filled with a pattern first, so a field that the reset forgets shows up as
  // garbage and not as a lucky 0.
  std::memset(&Race.state, 0x5A, sizeof Race.state);
  std::memset(&Race.view, 0x5A, sizeof Race.view);
  std::memset(&Race.camera, 0x5A, sizeof Race.camera);
  std::memset(Race.mines, 0x5A, sizeof Race.mines);
  for (int n = 1; n <= kRaceCounters; ++n) tick_counter_set(n, 77);
  // Every time gets a different value that is not 0, so the test can tell the fields that are
  // cleared from the record that must survive.
  RaceTimesIo = RaceTimes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

  race_reset_state();

  const RaceView& v = Race.view;
  // The view and the panel together make 256 + 64 = 320 columns, and each half must agree with its
  // full size.
  EXPECT_EQ(v.view_width, 256);
  EXPECT_EQ(v.half_width, 128);
  EXPECT_EQ(v.view_height, 200);
  EXPECT_EQ(v.half_height, 100);
  EXPECT_EQ(v.panel_width, 64);
  EXPECT_EQ(v.scroll_x, 0);
  EXPECT_EQ(v.scroll_y, 0);
  EXPECT_EQ(Race.camera.look_x, 0);
  EXPECT_EQ(Race.camera.prev_target_y, 0);
  EXPECT_EQ(Race.camera.steps_left, 0);
  for (const MineRecord& m : Race.mines) {
    EXPECT_EQ(m.state, -1);
    EXPECT_EQ(m.frame_time, 0);
  }
  const RaceState& s = Race.state;
  EXPECT_EQ(s.wreck_count, 0);
  for (int32_t w : s.wreck_order) EXPECT_EQ(w, -1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(s.panel_warning[k], 0);
    EXPECT_EQ(s.cheat_refill[k], 0);
  }
  EXPECT_EQ(s.leave_state, 0);
  EXPECT_EQ(s.end_counter, 0);
  EXPECT_EQ(s.somebody_finished, 0);
  EXPECT_EQ(s.frame_count, 0);
  EXPECT_EQ(s.start_state, 0);
  EXPECT_EQ(s.lap_sound_countdown, 0);
  EXPECT_EQ(s.lights_sound_done, 0);
  EXPECT_EQ(s.engine_pitch, 0x28000);
  // Counters 1, 5 and 6 restart; the sampler's counters are the loop's business.
  EXPECT_EQ(tick_counter_get(kCounterSteps), 0);
  EXPECT_EQ(tick_counter_get(kCounterStepsLeft), 0);
  EXPECT_EQ(tick_counter_get(kCounterMines), 0);
  EXPECT_EQ(tick_counter_get(kCounterSamples), 77);
  EXPECT_EQ(RaceTimesIo.race_ticks, 0);
  EXPECT_EQ(RaceTimesIo.lap_ticks, 0);
  EXPECT_EQ(RaceTimesIo.last_lap_ticks, 0);
  EXPECT_EQ(RaceTimesIo.message_ticks, 0);
  // The record travels in from the caller and is kept.
  EXPECT_EQ(RaceTimesIo.record_min, 14);
  EXPECT_EQ(RaceTimesIo.record_hund, 16);
  // The tick counters lie outside the race world, so the fixture's clearing is not relied on to
  // remove the 77s.
  for (int n = 1; n <= kRaceCounters; ++n) tick_counter_set(n, 0);
}

TEST_F(RaceModel, CarObjectsStartFromTheGridForAllFourRecords) {
  Race.state.car_count = 2;  // the absent cars are set up all the same
  for (int i = 0; i < kRaceCars; ++i) {
    RaceCar& c = Race.cars[i];
    // The pattern goes in before the grid values. `race_init_car_objects` has to keep x, y and the
    // heading step while it clears or derives the rest.
    std::memset(&c, 0x33, sizeof c);  // leftovers of an earlier race
    c.x = 100.5f + i;
    c.y = 200.25f;
    c.heading_step = 10 * i + 5;
    Race.params[i].steer = 2.5f + i;
    Race.params[i].colour_r = 40;
    RaceEntries[i].engine_level = i;
  }
  race_init_car_objects();
  for (int i = 0; i < kRaceCars; ++i) {
    SCOPED_TRACE(i);
    const RaceCar& c = Race.cars[i];
    EXPECT_EQ(c.x, 100.5f + i);
    // The previous place and heading start equal to the present ones, so the first step sees no
    // movement from leftover values.
    EXPECT_EQ(c.prev_x, c.x);
    EXPECT_EQ(c.prev_y, 200.25f);
    EXPECT_EQ(c.heading_step, 10 * i + 5);
    EXPECT_FLOAT_EQ(c.heading, 3.75f * (10 * i + 5));
    EXPECT_EQ(c.prev_heading, c.heading);
    // Each car's sheet is 96 frames of 1600 bytes, 153600 in all. Car 2 at step 25 therefore
    // starts at 307200 + 40000 = 347200.
    EXPECT_EQ(c.sprite_offset, i * 153600 + (10 * i + 5) * 1600);
    EXPECT_EQ(c.lap, 1);
    EXPECT_EQ(c.position, i + 1);
    // The range comes from the entry's engine level, which this test sets to the car's number:
    // level 2 gives 15000 + 10000 = 25000.
    EXPECT_EQ(c.engine_pitch_range, 15000 + 5000 * i);
    EXPECT_EQ(c.steer_rate, 2.5f + i);
    EXPECT_EQ(c.speed, 0);
    EXPECT_EQ(c.warp_timer, 0);
    // High elements of the rings are checked because a reset that covered only their first entries
    // would leave the pattern here.
    EXPECT_EQ(c.input_ring[15], 0);
    EXPECT_EQ(c.smoke_age_b[14], 0);
    EXPECT_EQ(c.ring_write, 0);
    EXPECT_EQ(c.finished, 0);
    // Car i's ramp: red 40 shades from 4 up, then towards white from 40.
    EXPECT_EQ(Race.palette[(15 + 10 * i) * 3], 4);
    EXPECT_EQ(Race.palette[(15 + 10 * i + 5) * 3], 40);
    EXPECT_EQ(Race.palette[(15 + 10 * i + 7) * 3], 49);  // 25.2 + 0.6 x 40
  }
}

TEST_F(RaceModel, FinalOpponentKeepsItsOwnColours) {
  Race.params[0].model = 6;
  Race.params[0].colour_r = 40;
  Race.params[1].colour_r = 40;
  // The 99 is a marker: model 6 must leave car 0's ten entries unwritten, while car 1, with the
  // same red of 40, still gets its ramp.
  Race.palette[15 * 3] = 99;
  race_init_car_objects();
  EXPECT_EQ(Race.palette[15 * 3], 99);
  EXPECT_EQ(Race.palette[25 * 3], 4);
}

TEST_F(RaceModel, ShadeRamp) {
  pal_build_shade_ramp(100, 0, 40, 63);
  // Black still brightens towards white in the upper five.
  const int red_expected[10] = {0, 0, 0, 0, 0, 0, 12, 25, 37, 50};
  for (int e = 0; e < 10; ++e) EXPECT_EQ(Race.palette[(100 + e) * 3], red_expected[e]) << e;
  // The first six shades climb from a tenth of the colour to all of it, here 4 + 7.2 x e. After
  // that each shade moves a fifth of the way to 63: shade 6 is 0.8 x 40 + 0.2 x 63 = 44.6,
  // truncated to 44.
  const int green_expected[10] = {4, 11, 18, 25, 32, 40, 44, 49, 53, 58};
  for (int e = 0; e < 10; ++e) EXPECT_EQ(Race.palette[(100 + e) * 3 + 1], green_expected[e]) << e;
  // The entries just before and after the ramp stay 0, so exactly ten are written. Green is used
  // because its first and last shades are not 0.
  EXPECT_EQ(Race.palette[99 * 3 + 1], 0);
  EXPECT_EQ(Race.palette[110 * 3 + 1], 0);
}

TEST_F(RaceModel, Options) {
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(raceopt_get(n), 1) << n;
  EXPECT_EQ(raceopt_get(0), 0);
  EXPECT_EQ(raceopt_get(6), 0);
  // Numbers outside 1 to 5 are ignored when set and read as 0, so a wrong number cannot change
  // another option.
  raceopt_set(6, 9);
  raceopt_set(0, 9);
  EXPECT_EQ(raceopt_get(6), 0);
  raceopt_set(4, 7);
  raceopt_toggle(4);  // any value other than 0 toggles to 0
  EXPECT_EQ(raceopt_get(4), 0);
  raceopt_toggle(4);
  EXPECT_EQ(raceopt_get(4), 1);
  raceopt_off(2);
  EXPECT_EQ(raceopt_get(2), 0);
  raceopt_on(2);
  EXPECT_EQ(raceopt_get(2), 1);
  // The options outlive the race.
  raceopt_off(5);
  race_world_clear();
  race_reset_state();
  EXPECT_EQ(raceopt_get(5), 0);
}

std::vector<int> g_visits;
// Packs two facts into one number: the tens are the car passed in, the units are `current_car` at
// that moment.
void record_visit(int car) { g_visits.push_back(car * 10 + Race.state.current_car); }

TEST_F(RaceModel, EachCarStepRunsInAscendingOrderBelowTheCarCount) {
  Race.state.car_count = 3;
  Race.state.current_car = 9;
  g_visits.clear();
  race_for_each_car(record_visit);
  // The units stay 9 through all three calls, so the dispatcher itself does not set `current_car`.
  // A step that relies on it must set it, as `race_cb_gun` does, which leaves it at the last car,
  // 2.
  EXPECT_EQ(g_visits, (std::vector<int>{9, 19, 29}));
  // The per-car steps name the car they work on.
  race_for_each_car(race_cb_gun);
  EXPECT_EQ(Race.state.current_car, 2);
}

TEST_F(RaceModel, StartLightsReset) {
  Race.state.finish_anim_frame = 5;
  startlights_reset();
  EXPECT_EQ(Race.state.lights_offset, 80);
  EXPECT_EQ(Race.state.finish_anim_offset, 80);
  EXPECT_EQ(Race.state.finish_anim_frame, 0);
}

TEST_F(RaceModel, TrigTablesStepByPointZeroOneSevenFiveRadians) {
  // No buffers are allocated beforehand, so the builder must provide the tables' memory itself.
  race_build_trig_tables();
  const int32_t* c = Race.buffers.cos_table;
  const int32_t* s = Race.buffers.sin_table;
  // Values are scaled by 1024 and entry i stands for i x 0.0175 radians. Entry 180 is therefore
  // 3.15 radians, just past half a circle, where the sine is -8.6 and truncates to -8.
  EXPECT_EQ(c[0], 1024);
  EXPECT_EQ(s[0], 0);
  // 1.575 rad is past a right angle: a degree table would hold 1024 and 0 here,
  // and truncation keeps -4.3 at -4.
  EXPECT_EQ(s[90], 1023);
  EXPECT_EQ(c[90], -4);
  EXPECT_EQ(s[180], -8);
  EXPECT_EQ(c[1000], 224);
  EXPECT_EQ(s[3599], 153);
  // Entry 3600 exists but is not computed: the cosine of 63 radians would give about 1009, not 0.
  EXPECT_EQ(c[3600], 0);
  EXPECT_EQ(s[3600], 0);
}

TEST_F(RaceModel, BuffersFollowTheTrackSizeAndAreAllFreed) {
  // Blocks may already be live when the test starts, so it compares with this count and not with
  // 0.
  const int before = mem_live_blocks();
  Race.track.width = 400;
  Race.track.height = 240;
  Race.track.map_width = 100;
  Race.track.map_height = 60;
  race_alloc_buffers();
  const HeapEntry* table = mem_table();
  // Looks a pointer up in the heap's own table. The state is tested as well as the address,
  // because an unused entry may still hold an old address. A pointer that is not found gives 0,
  // which no expected size equals.
  auto size_of = [&](const void* p) -> uint32_t {
    for (int i = 0; i < kHeapEntries; ++i)
      if (table[i].state && table[i].block == p) return table[i].size;
    return 0;
  };
  // One byte for each pixel, 400 x 240 = 96000. The two maps use their own dimensions, 100 x 60,
  // and the sheets are four times 153600 whatever the track's size.
  EXPECT_EQ(size_of(Race.buffers.track_picture), 96000u);
  EXPECT_EQ(size_of(Race.buffers.terrain_map), 96000u);
  EXPECT_EQ(size_of(Race.buffers.checkpoint_map), 6000u);
  EXPECT_EQ(size_of(Race.buffers.edge_map), 6000u);
  EXPECT_EQ(size_of(Race.buffers.car_sheets), 614400u);
  EXPECT_EQ(size_of(Race.buffers.back_buffer), 103424u);
  EXPECT_GT(mem_live_blocks(), before);
  // Building the tables adds their blocks, so the clear below has to release those too for the
  // count to match.
  race_build_trig_tables();
  race_world_clear();  // a new race (or the end of one) gives every block back
  EXPECT_EQ(mem_live_blocks(), before);
  EXPECT_EQ(Race.buffers.track_picture, nullptr);
  EXPECT_EQ(Race.buffers.cos_table, nullptr);
}

TEST(TrackTables, IdsNamesArchivesAndPictures) {
  EXPECT_STREQ(track_name(0), "Suburbia");
  EXPECT_STREQ(track_name(11), "Complex");
  EXPECT_STREQ(track_name(12), "Hell Mountain");
  EXPECT_STREQ(track_name(17), "Borneo");
  EXPECT_STREQ(track_name(18), "");
  EXPECT_STREQ(track_name(-1), "");
  // A mirrored id drives the archive of id - 9.
  for (int id = 0; id < kTrackIds; ++id) {
    // The third character is the archive's digit: id 2 and its mirrored partner 11 both give '3'.
    EXPECT_EQ(track_archive_name(id)[2], '1' + id % 9) << id;
    EXPECT_EQ(track_is_mirrored(id), id > 8) << id;
  }
  EXPECT_STREQ(track_archive_name(kFinalRaceRow), "TR0");
  EXPECT_STREQ(track_archive_name(19), "");
  EXPECT_STREQ(track_picture_name(0), "TSHAPE01");
  // Pictures are not shared between partners as archives are: id 17 uses the archive of id 8 but
  // has a picture of its own.
  EXPECT_STREQ(track_picture_name(17), "TSHAPE18");
  EXPECT_STREQ(track_picture_name(18), "");
}

}  // namespace
