// The race loop's own pieces: the control sampler, the start lights, the end
// counter, the engine pitch, the panel slide, the option keys and the copy of
// the track into the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/keyboard.h"
#include "net/race_stream.h"
#include "net/transport.h"
#include "race/race_net.h"
#include "race/race_controls.h"
#include "race/race_draw.h"
#include "race/race_keys.h"
#include "race/race_loop.h"
#include "race/race_sound.h"
#include "race/start_lights.h"
#include "race_rig.h"
#include "sound_rig.h"

namespace {

class RaceLoopTest : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    cfg_set_defaults();
    std::memset(KeyState, 0, sizeof KeyState);
    make_world(400, 300, 4);
    race_reset_state();
  }
  void TearDown() override {
    std::memset(KeyState, 0, sizeof KeyState);
    MpConnected = 0;
    RaceWorldTest::TearDown();
  }
};

TEST_F(RaceLoopTest, SamplerTurnsKeysIntoControlBits) {
  // Default keys: accelerate A, brake Z, left and right the arrows, turbo left
  // Shift, gun left Ctrl, mine left Alt, horn Space.
  struct Case {
    std::vector<int> down;
    int32_t bits;
  } cases[] = {
      {{}, 0},
      {{kScanA}, ctl::kAccelerate},
      {{kScanUp}, ctl::kAccelerate},  // Up drives whatever the binding
      {{kScanKpUp}, ctl::kAccelerate},
      {{kScanZ}, ctl::kBrake},
      {{kScanKpDown}, ctl::kBrake},
      {{kScanLeft}, ctl::kLeft},
      {{kScanKpLeft}, ctl::kLeft},  // the keypad twin of a left bound to the arrow
      {{kScanRight, kScanKpRight}, ctl::kRight},
      {{kScanLeftShift}, ctl::kTurbo | ctl::kAccelerate},  // turbo accelerates
      {{kScanLeftCtrl}, ctl::kGun},
      {{kScanLeftAlt}, ctl::kMine},
      {{kScanZ, kScanLeftAlt}, ctl::kMine},  // a mine and no braking
      {{kScanSpace}, ctl::kHorn},
      {{kScanSpace, kScanA, kScanLeft}, ctl::kHorn | ctl::kAccelerate | ctl::kLeft},
      {{kScanSpace, kScanLeftAlt}, ctl::kHorn},  // the horn whatever else is held
  };
  for (const Case& k : cases) {
    std::memset(KeyState, 0, sizeof KeyState);
    for (int code : k.down) KeyState[code] = 1;
    EXPECT_EQ(race_read_control_keys(), k.bits) << "first key " << (k.down.empty() ? 0 : k.down[0]);
  }
  // One mine per press: the key is released by the read.
  std::memset(KeyState, 0, sizeof KeyState);
  KeyState[kScanLeftAlt] = 1;
  race_read_control_keys();
  EXPECT_EQ(KeyState[kScanLeftAlt], 0);
  EXPECT_EQ(race_read_control_keys(), 0);
}

TEST_F(RaceLoopTest, RebindingMovesTheKeyButUpStillAccelerates) {
  ControlKeys[race_action::kAccelerate] = kScanW;
  ControlKeys[race_action::kLeft] = kScanQ;
  struct Case {
    int down;
    int32_t bits;
  } cases[] = {{kScanW, ctl::kAccelerate}, {kScanUp, ctl::kAccelerate}, {kScanKpUp, ctl::kAccelerate}, {kScanA, 0},
               {kScanQ, ctl::kLeft},       {kScanLeft, 0},             {kScanKpLeft, 0}};
  for (const Case& k : cases) {
    std::memset(KeyState, 0, sizeof KeyState);
    KeyState[k.down] = 1;
    EXPECT_EQ(race_read_control_keys(), k.bits) << "key " << k.down;
  }
  // A damaged configuration's key codes are never down and never index past the keys.
  ControlKeys[race_action::kTurbo] = 999;
  ControlKeys[race_action::kMine] = -3;
  ControlKeys[race_action::kHorn] = 256;
  std::memset(KeyState, 1, sizeof KeyState);
  EXPECT_EQ(race_read_control_keys() & (ctl::kTurbo | ctl::kMine), 0);
}

TEST_F(RaceLoopTest, SamplerFillsTheRingAndDropsABacklogOfFifteen) {
  KeyState[kScanA] = 1;
  for (int i = 0; i < 14; ++i) race_sample_controls();
  EXPECT_EQ(tick_counter_get(kCounterSamples), 14);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 14);
  EXPECT_EQ(Race.cars[0].ring_write, 14);
  race_sample_controls();
  EXPECT_EQ(tick_counter_get(kCounterSamples), 0);  // the 15th sample drops the frame's backlog
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 15);
  race_sample_controls();
  EXPECT_EQ(Race.cars[0].ring_write, 0);  // the ring wraps at 16
  EXPECT_EQ(Race.cars[0].input_ring[15], ctl::kAccelerate);
  // Held off, a run only counts itself.
  Race.state.sample_hold = 1;
  race_sample_controls();
  EXPECT_EQ(Race.cars[0].ring_write, 0);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 16);
  EXPECT_EQ(Race.state.sampler_runs, 17);
}

TEST_F(RaceLoopTest, FrameSimulatesItsSamplesOldestFirst) {
  // Three samples: accelerate, left, right; the frame's controls take them in order.
  const int32_t keys[3] = {kScanA, kScanLeft, kScanRight};
  for (int k : keys) {
    std::memset(KeyState, 0, sizeof KeyState);
    KeyState[k] = 1;
    race_sample_controls();
  }
  std::memset(KeyState, 0, sizeof KeyState);
  race_frame_simulate();
  EXPECT_EQ(Race.cars[0].controls[0], ctl::kAccelerate);
  EXPECT_EQ(Race.cars[0].controls[1], ctl::kLeft);
  EXPECT_EQ(Race.cars[0].controls[2], ctl::kRight);
  EXPECT_EQ(tick_counter_get(kCounterSteps), 3);
  EXPECT_EQ(tick_counter_get(kCounterSamples), 0);
  EXPECT_EQ(tick_counter_get(kCounterStepsLeft), 0);
  EXPECT_EQ(tick_counter_get(kCounterStepInFrame), 3);
}

TEST_F(RaceLoopTest, TicksToStepIsHalfATickIn16Dot16) {
  struct Case {
    int32_t ticks, step;
  } cases[] = {{0, 0}, {1, 32768}, {2, 65536}, {-1, -32768}, {0x10001, 32768}, {0x8000, -32768 * 32768}};
  for (const Case& k : cases) EXPECT_EQ(ticks_to_step(k.ticks), k.step) << k.ticks;
}

TEST_F(RaceLoopTest, StartLightsGiveGoAfterStep190) {
  RaceState& s = Race.state;
  startlights_reset();
  s.frame_delta = 1;
  tick_counter_set(kCounterSteps, 50);
  startlights_update();
  EXPECT_EQ(s.start_state, 0);
  EXPECT_EQ(s.lights_sound_done, 1);
  EXPECT_EQ(s.lights_offset, 79);  // sliding in
  tick_counter_set(kCounterSteps, 150);
  startlights_update();
  EXPECT_EQ(s.start_state, 1);
  // GO: the race clock, the frame's counters and the control ring restart.
  tick_counter_set(kCounterSteps, 191);
  tick_counter_set(kCounterSamples, 3);
  tick_counter_set(kCounterRaceClock, 999);
  Race.cars[0].ring_write = 9;
  s.last_clock = 55;
  startlights_update();
  EXPECT_EQ(s.start_state, 2);
  EXPECT_EQ(tick_counter_get(kCounterSamples), 0);
  EXPECT_EQ(tick_counter_get(kCounterRaceClock), 0);
  EXPECT_EQ(Race.cars[0].ring_write, 0);
  EXPECT_EQ(s.last_clock, 0);
  EXPECT_EQ(s.lights_offset, 81);  // sliding out, 2 px a tick
  // The lights are drawn at the right edge of the screen.
  Race.buffers.start_lights[2 * 80 * 60 + 2] = 77;
  s.lights_offset = 0;
  s.frame_delta = 0;
  tick_counter_set(kCounterSteps, 200);
  startlights_update();
  EXPECT_EQ(race_back_row(0)[336 + 2], 77);
}

// The boards wait for a key: a virtual clock, and Enter down at every pump.
struct AnsweredBoards {
  VirtualClock clock{1000, 1};
  AnsweredBoards() {
    clock_set_source(&clock);
    sys_set_pump_hook([] { KeyState[kScanEnter] = 1; });
  }
  ~AnsweredBoards() {
    sys_set_pump_hook(nullptr);
    clock_set_source(nullptr);
  }
};

TEST_F(RaceLoopTest, EndCounterRisesOnceTheRaceIsDecided) {
  AnsweredBoards boards;
  RaceState& s = Race.state;
  s.local_car = 0;
  tick_counter_set(kCounterStepsLeft, 1);
  race_simulate_step();
  EXPECT_EQ(s.end_counter, 0);
  // The local car finished; the others still drive.
  Race.cars[0].finished = 1;
  Race.cars[1].speed = 2;
  tick_counter_set(kCounterStepsLeft, 1);
  race_simulate_step();
  EXPECT_EQ(s.end_counter, 1);
  // Every other car out and standing: two a step.
  for (int i = 1; i < 4; ++i) Race.cars[i].finished = 1;
  Race.cars[1].speed = 0.5f;
  Race.params[2].health = 0;
  tick_counter_set(kCounterStepsLeft, 1);
  race_simulate_step();
  EXPECT_EQ(s.end_counter, 3);
  // The race-over board opens once it passes 300.
  s.end_counter = 300;
  race_frame_check_end();
  EXPECT_EQ(s.leave_state, 0);
  s.end_counter = 301;
  race_frame_check_end();
  EXPECT_EQ(s.leave_state, 1);
}

TEST_F(RaceLoopTest, EndCounterRisesForTheLocalPlayerOutAloneOrAllButOneCarOutAndStanding) {
  // Each car: finished, health, speed.
  struct Car {
    int32_t finished, health;
    float speed;
  };
  constexpr Car kRacing{0, kFullReserve, 2}, kDone{1, kFullReserve, 0}, kWreck{0, 0, 0};
  struct Case {
    bool networked;
    int cars;
    Car car[4];
    int32_t rise;
  } cases[] = {
      {false, 4, {kRacing, kRacing, kRacing, kRacing}, 0},
      {false, 4, {{1, kFullReserve, 2}, kRacing, kRacing, kRacing}, 1},  // the local car finished
      {false, 4, {{0, 0, 2}, kRacing, kRacing, kRacing}, 1},             // the local car wrecked
      {true, 4, {{1, kFullReserve, 2}, kRacing, kRacing, kRacing}, 0},   // but not in a network race
      {false, 4, {kRacing, kDone, kDone, {1, kFullReserve, 0.5f}}, 1},   // three out, at most 0.5
      {false, 4, {kRacing, kDone, kDone, {1, kFullReserve, 0.51f}}, 0},  // one still rolling
      {false, 4, {kRacing, kDone, kDone, {0, 0, -0.5f}}, 1},             // a wreck standing
      {false, 4, {kRacing, kDone, kDone, {0, 1, 0}}, 0},                 // alive and standing is no out
      {false, 4, {kRacing, kDone, kRacing, kWreck}, 0},                  // two out of four
      {false, 4, {kDone, kDone, kDone, kRacing}, 2},                     // both rules
      {true, 4, {kDone, kDone, kDone, kRacing}, 1},
      {false, 2, {kRacing, kDone, kRacing, kRacing}, 1},                 // one out of two
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(&k - cases);
    MpConnected = k.networked ? 1 : 0;
    RaceState& s = Race.state;
    s.local_car = 0;
    s.car_count = k.cars;
    s.end_counter = 10;
    for (int i = 0; i < 4; ++i) {
      Race.cars[i].finished = k.car[i].finished;
      Race.cars[i].speed = k.car[i].speed;
      Race.params[i].health = k.car[i].health;
    }
    tick_counter_set(kCounterSteps, 0);  // the cars do not move yet
    tick_counter_set(kCounterStepsLeft, 1);
    race_simulate_step();
    EXPECT_EQ(s.end_counter, 10 + k.rise);
  }
}

TEST_F(RaceLoopTest, TheLapCountdownPlaysTheRecordCueWhenItRunsOut) {
  sound_rig::Rig rig;
  rig.load_basic(32, 14);
  const int channel = snd_play_effect(2, 1, 0, 0x10000, 0x10000, 0x8000);
  ASSERT_GT(channel, 0);
  EffectSlotSample[channel] = kNoEffectSample;
  RaceState& s = Race.state;
  s.lap_sound_countdown = 210;
  s.frame_delta = 100;
  race_frame_simulate();
  EXPECT_EQ(s.lap_sound_countdown, 110);
  race_frame_simulate();
  EXPECT_EQ(s.lap_sound_countdown, 10);
  EXPECT_EQ(EffectSlotSample[channel], kNoEffectSample);
  race_frame_simulate();
  EXPECT_EQ(s.lap_sound_countdown, 0);
  EXPECT_EQ(EffectSlotSample[channel], 4);
}

TEST_F(RaceLoopTest, EnginePitchFollowsSpeedAndIdlesWithoutTopSpeed) {
  const int32_t range = 15000;
  EXPECT_EQ(race_engine_pitch(0, 3, range), kEngineIdlePitch);
  EXPECT_EQ(race_engine_pitch(3, 3, range), 5 * range + kEngineIdlePitch);
  EXPECT_EQ(race_engine_pitch(-1.5f, 3, range), 5 * range / 2 + kEngineIdlePitch);  // reversing
  // Finished or wrecked: top speed 0 and no division by it.
  EXPECT_EQ(race_engine_pitch(2, 0, range), kEngineIdlePitch);
  EXPECT_EQ(race_engine_pitch(0, 0, range), kEngineIdlePitch);
}

TEST_F(RaceLoopTest, PanelSlidesWithTheFrameDelta) {
  RaceView& v = Race.view;
  Race.state.frame_count = 1;  // past the first frame and its intro
  Race.state.frame_delta = 3;
  raceopt_off(raceopt::kSidePanel);
  race_frame_after();
  EXPECT_EQ(v.view_width, 262);  // out at 2 px a tick
  EXPECT_EQ(v.panel_width, 58);
  EXPECT_EQ(v.half_width, 131);
  v.view_width = 318;
  race_frame_after();
  EXPECT_EQ(v.view_width, 320);
  raceopt_on(raceopt::kSidePanel);
  race_frame_after();
  EXPECT_EQ(v.view_width, 308);  // in at 4 px a tick
  v.view_width = 258;
  race_frame_after();
  EXPECT_EQ(v.view_width, 256);
  EXPECT_EQ(v.panel_width, 64);
}

TEST_F(RaceLoopTest, OptionKeys) {
  RaceState& s = Race.state;
  // Tab toggles on the press only.
  KeyState[kScanTab] = 1;
  race_handle_keys();
  race_handle_keys();
  EXPECT_EQ(raceopt_get(raceopt::kSidePanel), 0);
  KeyState[kScanTab] = 0;
  race_handle_keys();
  KeyState[kScanTab] = 1;
  race_handle_keys();
  EXPECT_EQ(raceopt_get(raceopt::kSidePanel), 1);
  KeyState[kScanTab] = 0;
  // A wrecked local car forces the panel on.
  raceopt_off(raceopt::kSidePanel);
  Race.params[s.local_car].health = 0;
  race_handle_keys();
  EXPECT_EQ(raceopt_get(raceopt::kSidePanel), 1);
  // F2..F5 toggle their option and are released.
  const int keys[4] = {kScanF2, kScanF3, kScanF4, kScanF5};
  for (int n = 0; n < 4; ++n) {
    KeyState[keys[n]] = 1;
    race_handle_keys();
    EXPECT_EQ(raceopt_get(raceopt::kMusic + n), 0) << "option " << raceopt::kMusic + n;
    EXPECT_EQ(KeyState[keys[n]], 0);
  }
}

TEST_F(RaceLoopTest, NetworkRaceIgnoresEscBeforeStep201) {
  AnsweredBoards boards;
  RaceState& s = Race.state;
  MpConnected = 1;
  s.net_active = 7;
  KeyState[kScanEsc] = 1;
  tick_counter_set(kCounterSteps, 200);
  race_check_leave();
  EXPECT_EQ(s.net_active, 7);
  tick_counter_set(kCounterSteps, 201);
  race_check_leave();
  EXPECT_EQ(s.net_active, 1);  // the quit board ran and the race goes on
  EXPECT_EQ(s.leave_state, 0);
}

// A remote player's state describes its car after the ticks whose control
// bytes it sent before it: the car takes it once it has simulated those
// ticks, and only the ticks after it move the car on from there.
TEST_F(RaceLoopTest, ARemoteCarTakesItsStateAfterTheTicksSentBeforeIt) {
  RaceState& s = Race.state;
  MpConnected = 1;
  NetMode = 0;  // queues without a network
  ASSERT_EQ(net_init(), 1);
  s.local_car = 0;
  s.car_count = 2;
  s.net_active = 1;
  tick_counter_set(kCounterSteps, 300);  // the cars move
  RaceCar& remote = Race.cars[1];
  remote.x = remote.prev_x = 100.0f;
  remote.y = remote.prev_y = 100.0f;
  remote.speed = 2.5f;
  RaceStateMessage m;
  m.car = 1;
  m.health = kFullReserve;
  m.x = m.prev_x = 300;
  m.y = m.prev_y = 200;
  m.heading_step = 24;
  uint8_t state[race_stream::kStateBytes];
  race_state_encode(m, state);
  constexpr uint8_t kAccelerate = 0x01;
  for (uint8_t b : {kAccelerate, kAccelerate}) byteq_put(MpPlayerQueue(1), b);
  for (uint8_t b : state) byteq_put(MpPlayerQueue(1), b);
  byteq_put(MpPlayerQueue(1), kAccelerate);
  tick_counter_set(kCounterSamples, 3);
  race_frame_simulate();
  const double moved = std::hypot(remote.x - 300.0, remote.y - 200.0);
  EXPECT_GT(moved, 0.5) << "the tick after the state moved it";
  EXPECT_LT(moved, 1.5 * remote.speed) << "only that tick";
  net_shutdown();
}

TEST_F(RaceLoopTest, PauseMusicPositionByTrack) {
  const char* names[] = {"TR0", "TR1", "TR2", "TR3", "TR4", "TR5", "TR6", "TR9"};
  const int32_t positions[] = {0x1E00, 0x3700, 0x2D00, 0x3200, 0x2D00, 0x3700, 0x3200, 0x3200};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(race_pause_music_position(names[i]), positions[i]) << names[i];
}

TEST_F(RaceLoopTest, TrackViewNeverReadsPastThePicture) {
  // A picture exactly as large as the track, its last row at the view's
  // bottom right: the four spare bytes of each copied row lie past the row.
  Race.track.width = 300;
  Race.track.height = 200;
  race_alloc_buffers();
  for (int i = 0; i < 300 * 200; ++i) Race.buffers.track_picture[i] = static_cast<uint8_t>(1 + i % 200);
  RaceView& v = Race.view;
  v.scroll_x = 300 - 256;
  v.scroll_y = 0;
  race_copy_track_view();
  for (int r = 0; r < 200; ++r) {
    const uint8_t* row = race_back_row(r) + 96 + 64;
    ASSERT_EQ(std::memcmp(row, Race.buffers.track_picture + r * 300 + 44, 256), 0) << "row " << r;
    EXPECT_EQ(row[256], 0);
    EXPECT_EQ(row[259], 0);
  }
  // A track shorter than the view: the rows below it are black.
  Race.track.height = 150;
  race_copy_track_view();
  EXPECT_EQ(race_back_row(149)[96 + 64], Race.buffers.track_picture[149 * 300 + 44]);
  EXPECT_EQ(race_back_row(150)[96 + 64], 0);
}

}  // namespace
