// The race display: numbers and text, clocks and the frame delta, rolling
// positions, the speed dial, bars, damage, the warnings, the boards of the
// side panel, clipping, and the winner's animation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "race/frame_clock.h"
#include "race/hud.h"
#include "race_draw_rig.h"
#include "sound_rig.h"

namespace {

using race_rig::px;
using race_rig::RaceDraw;

constexpr uint8_t kBoard = 64;  // a panel colour the bars and the dial cut back

class Hud : public RaceDraw {
 protected:
  void SetUp() override {
    RaceDraw::SetUp();
    RaceBuffers& b = Race.buffers;
    for (int g = 0; g < 96; ++g) std::memset(b.tiny_font + 36 * g, 100 + g, 36);  // glyph g solid 100 + g
    for (int d = 0; d < 10; ++d) std::memset(b.big_digits + 80 * d, 20 + d, 80);  // digit d solid 20 + d
    std::memset(b.board_large, kBoard, 64 * 104);
    for (int k = 0; k < 3; ++k) std::memset(b.board_small[k], 90 + k, 64 * 32);
    for (int f = 0; f < 22; ++f) std::memset(b.own_numbers + 1024 * f, 150 + f, 1024);
    for (int f = 0; f < 22; ++f) std::memset(b.other_numbers + 576 * f, 150 + f, 576);
    for (int f = 0; f < 6; ++f) std::memset(b.damage_picture + 1344 * f, 40 + f, 1344);
    std::memset(b.status_bar, kBoard, 2048);
    std::memset(b.mine_icon, 77, 48);
    std::memset(b.goal_digits, 88, 616);
    std::memset(b.panel_raster, 0, 2048);
    b.panel_raster[0] = 99;
    std::memset(b.damage_slider, 180, 576);
    Race.state.car_count = 4;
    for (int i = 0; i < kRaceCars; ++i) {
      Race.cars[i].position = static_cast<uint8_t>(i + 1);
      Race.cars[i].lap = 1;
      Race.params[i].health = kFullReserve;
      Race.params[i].turbo = Race.params[i].ammo = kFullReserve;
      Race.params[i].top_speed = 4;
    }
    RaceSetupIn.laps = 3;
  }
  // The next frame: `ticks` more on the race clock.
  static void tick_clock(int32_t ticks) { tick_counter_set(kCounterRaceClock, tick_counter_get(kCounterRaceClock) + ticks); }
  static void panel_frame(int32_t ticks = 1) {
    tick_clock(ticks);
    race_frame_clock();
    hud_draw_panel();
  }
};

// The digits drawn at row 0 in 8-column cells from buffer column 176 on.
std::string digits_at(int cells) {
  std::string s;
  for (int k = 0; k < cells; ++k) {
    const uint8_t v = race_back_row(0)[176 + 8 * k];
    s += v >= 20 && v < 30 ? static_cast<char>('0' + v - 20) : '.';
  }
  return s;
}

TEST_F(Hud, NumbersAlignByTheirShifts) {
  struct Case {
    int32_t value, s2;
    const char* shown;
    int32_t end;
  } cases[] = {
      {7, -8, "...7.", 208},   {7, 8, "..07.", 208},   {42, -8, "..42.", 208}, {42, 8, "..42.", 208},
      {100, -8, ".100.", 208}, {999, 8, ".999.", 208}, {-5, -8, "...0.", 208}, {1000, -8, ".....", 200},
  };
  for (const Case& c : cases) {
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    EXPECT_EQ(race_draw_number(race_big_digits(), c.value, 0, 0, 200, c.s2, -16), c.end) << c.value;
    EXPECT_EQ(digits_at(5), c.shown) << c.value << " shift " << c.s2;
  }
}

TEST_F(Hud, TextDrawsUnknownCharactersAsSpacesAndStopsAtTheScreenEdge) {
  race_draw_tiny_text(10, 96 + 100, std::string_view("A\x01z{\xC8", 5));
  const int glyphs[] = {'A' - 32, 0, 'z' - 32, '{' - 32, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(px(100 + 6 * i, 10), 100 + glyphs[i]) << i;
  // At the right edge only the visible columns are written, nothing past them.
  race_draw_tiny_text(20, 96 + 316, "MMMM");
  EXPECT_EQ(px(319, 20), 100 + 'M' - 32);
  for (int r = 19; r <= 27; ++r)
    for (int c = 416; c < kBackBufferPitch; ++c) ASSERT_EQ(race_back_row(r)[c], race_rig::kBlank) << r << "," << c;
  EXPECT_EQ(race_back_row(21)[0], race_rig::kBlank);
}

TEST_F(Hud, NamesAreReadAtMostTwelveBytes) {
  hud_init();
  std::memcpy(Race.params[0].name, "ABCDEFGHIJKL", 12);  // no terminator; the next field follows
  Race.params[0].money_units = 0x4D4D4D4D;
  panel_frame();
  EXPECT_EQ(px(3 + 6 * 11, 2), 100 + 'L' - 32);
  EXPECT_EQ(px(3 + 6 * 12, 2), race_rig::kBlank);
}

TEST_F(Hud, TheFrameClockRunsAfterTheStartAndSplitsIntoMinutesSecondsAndHundredths) {
  hud_init();
  tick_counter_set(kCounterSteps, 150);  // before the cars move: the clocks stand
  tick_clock(35);
  race_frame_clock();
  EXPECT_EQ(Race.state.frame_delta, 35);
  EXPECT_EQ(RaceTimesIo.race_ticks, 0);
  struct Case {
    int32_t ticks, min, sec, hund;
  } cases[] = {{35, 0, 0, 49}, {34, 0, 0, 97}, {1, 0, 1, 0}, {4129, 0, 59, 97}, {1, 1, 0, 0}};
  tick_counter_set(kCounterSteps, 191);
  int32_t total = 0;
  for (const Case& c : cases) {
    tick_clock(c.ticks);
    race_frame_clock();
    total += c.ticks;
    EXPECT_EQ(RaceTimesIo.race_ticks, total);
    EXPECT_EQ(RaceTimesIo.lap_ticks, total);
    EXPECT_EQ(RaceTimesIo.race_min, c.min) << total;
    EXPECT_EQ(RaceTimesIo.race_sec, c.sec) << total;
    EXPECT_EQ(RaceTimesIo.race_hund, c.hund) << total;
    EXPECT_EQ(RaceTimesIo.lap_hund, c.hund) << total;
  }
  Race.cars[0].finished = 1;
  tick_clock(100);
  race_frame_clock();
  EXPECT_EQ(RaceTimesIo.race_ticks, total);
  // Drawing moves no clock.
  Race.cars[0].finished = 0;
  tick_clock(50);
  race_update_timers();
  hud_draw_panel();
  EXPECT_EQ(RaceTimesIo.race_ticks, total);
  EXPECT_EQ(Race.state.frame_delta, 100);  // the last one measured
  // The race clock restarting at GO (with the last clock) gives no jump.
  tick_counter_set(kCounterRaceClock, 0);
  Race.state.last_clock = 0;
  race_frame_clock();
  EXPECT_EQ(Race.state.frame_delta, 0);
}

TEST_F(Hud, TheLastLapStaysWhileItsDisplayRunsAndTheFullViewLowersItTwice) {
  // Without a gun the status panel shows the last lap and lowers the display
  // timer again; with a gun only the full view's timer step lowers it.
  struct Case {
    bool full, gun;
    int32_t left;
  } cases[] = {{true, false, 190}, {true, true, 200}, {false, false, 200}, {false, true, 210}};
  for (const Case& c : cases) {
    if (c.full)
      full_view();
    else
      Race.view = RaceView{256, 128, 200, 100, 64, 0, 0};
    Race.params[0].gun_fitted = c.gun;
    hud_init();
    RaceTimesIo.message_ticks = 210;
    tick_clock(10);
    race_frame_clock();
    c.full ? race_update_timers() : hud_draw_panel();
    EXPECT_EQ(RaceTimesIo.message_ticks, c.left) << c.full << c.gun;
    RaceTimesIo.message_ticks = 3;
    tick_clock(10);
    race_frame_clock();
    c.full ? race_update_timers() : hud_draw_panel();
    EXPECT_EQ(RaceTimesIo.message_ticks, c.gun && !c.full ? 3 : 0);
  }
  // The last lap 1:02.49 (4375 ticks) drawn in the panel's timer row.
  Race.params[0].gun_fitted = 0;
  Race.view = RaceView{256, 128, 200, 100, 64, 0, 0};
  RaceTimesIo.last_lap_ticks = 4375;
  RaceTimesIo.message_ticks = 100;
  panel_frame();
  const uint8_t zero = 100 + 16;
  EXPECT_EQ(px(27, 44), zero + 1);
  EXPECT_EQ(px(21, 44), kBoard);  // one digit of minutes
  EXPECT_EQ(px(35, 44), zero + 0);
  EXPECT_EQ(px(41, 44), zero + 2);
  EXPECT_EQ(px(49, 44), zero + 4);
  EXPECT_EQ(px(55, 44), zero + 9);
}

TEST_F(Hud, APositionChangeRollsSevenFramesAPlaceInFourteenTicks) {
  hud_init();
  Race.cars[3].position = 1;  // slot 3 goes from fourth to first
  Race.cars[0].position = 2;
  std::string frames;
  for (int t = 0; t < 15; ++t) {
    panel_frame();
    frames += std::to_string(px(40, 176) - 150) + ' ';
  }
  EXPECT_EQ(frames, "20 18 17 15 14 12 11 9 8 6 5 3 2 0 0 ");
  EXPECT_EQ(px(32, 72), 150 + 7);  // slot 0 rolled to its second place
  // Back to fourth half way: the roll restarts from the place shown last.
  Race.cars[3].position = 4;
  Race.cars[0].position = 1;
  hud_init();
  Race.cars[3].position = 1;
  for (int t = 0; t < 4; ++t) panel_frame();
  Race.cars[3].position = 4;
  panel_frame();
  EXPECT_EQ(px(40, 176) - 150, 2);
}

TEST_F(Hud, SpeedDialKeepsTheFanUpToTheSpeedFraction) {
  // Pixels that only the lines of rim point 0, of point 79 and of points 160
  // and 161 cut: (23, 7), (2, 29) and (24, 53).
  struct Case {
    float top, speed;
    bool first, middle, last;
  } cases[] = {
      {0, 3, true, false, false},      // no top speed: the first step only
      {4, 0, true, false, false},      // standing
      {4, -2, true, false, false},     // reversing
      {4, 1.96f, true, true, false},   // 0.49 of the way: points up to 79
      {4, 1.92f, true, false, false},  // 0.48: up to 78
      {4, 4, true, true, true},
  };
  for (const Case& c : cases) {
    hud_init();
    Race.params[0].top_speed = c.top;
    Race.cars[0].speed = c.speed;
    panel_frame();
    EXPECT_EQ(px(7, 23) == kBoard, c.first) << c.top << " " << c.speed;
    EXPECT_EQ(px(29, 2) == kBoard, c.middle) << c.top << " " << c.speed;
    EXPECT_EQ(px(53, 24) == kBoard, c.last) << c.top << " " << c.speed;
  }
}

TEST_F(Hud, BarsAndMinesShowTheReserves) {
  hud_init();
  Race.params[0].gun_fitted = 1;
  Race.params[0].turbo = 51200;  // 28 columns
  Race.params[0].ammo = 51200;   // 27 columns
  Race.params[0].mines = 3;
  Race.buffers.board_large[36 * 64 + 50] = 10;  // not a panel colour: the turbo bar keeps it
  Race.buffers.board_large[48 * 64 + 50] = 10;  // the ammunition bar clears every colour
  panel_frame();
  EXPECT_EQ(px(31, 36), kBoard);
  EXPECT_EQ(px(32, 36), 0);
  EXPECT_EQ(px(61, 36), 0);
  EXPECT_EQ(px(62, 36), kBoard);
  EXPECT_EQ(px(50, 36), 10);
  EXPECT_EQ(px(30, 48), kBoard);
  EXPECT_EQ(px(31, 48), 0);
  EXPECT_EQ(px(50, 48), 0);
  EXPECT_EQ(px(59, 48), kBoard);
  EXPECT_EQ(px(16, 41), 77);
  EXPECT_EQ(px(23, 46), 77);
  EXPECT_EQ(px(24, 41), kBoard);
  // A full turbo reserve keeps all but the bar's last column; an endless mine
  // count draws a row of icons across the screen and no further.
  Race.params[0].turbo = kFullReserve;
  Race.params[0].mines = 1000000;
  panel_frame();
  EXPECT_EQ(px(60, 36), kBoard);
  EXPECT_EQ(px(61, 36), 0);
  EXPECT_EQ(px(319, 41), 77);
  EXPECT_EQ(race_back_row(41)[416], race_rig::kBlank);
}

TEST_F(Hud, DamageFiguresAndPicturesStayInsideTheirSheets) {
  full_view();
  hud_init();
  struct Case {
    int32_t health;
    const char* percent;  // status panel, columns 32, 40, 48
    int frame;            // damage picture
  } cases[] = {
      {kFullReserve, "..0", 0},
      {102399, "..0", 0},
      {81920, ".20", 1},
      {51200, ".50", 2},
      {1, ".99", 4},
      {0, "100", 5},
      {-100, "100", 5},
      {2 * kFullReserve, "..0", 0},
  };
  for (const Case& c : cases) {
    Race.params[0].health = c.health;
    std::memset(race_rig::whole_buffer(), race_rig::kBlank, kBackBufferBytes);
    race_update_timers();
    std::string shown;
    for (int col : {32, 40, 48}) {
      const uint8_t v = px(col, 22);
      shown += v >= 20 && v < 30 ? static_cast<char>('0' + v - 20) : '.';
    }
    EXPECT_EQ(shown, c.percent) << c.health;
    Race.view = RaceView{256, 128, 200, 100, 64, 0, 0};
    hud_draw_panel();
    EXPECT_EQ(px(0, 50), 40 + c.frame) << c.health;
    full_view();
  }
}

TEST_F(Hud, EachWarningSoundsOncePerRaceBelowTwentyAndBelowTenPercent) {
  sound_rig::Rig rig;
  rig.load_basic(32, 5);
  hud_init();
  std::strcpy(RaceEntries[0].name, "BUZZ KRANK");
  const int channel = snd_play_effect(2, 2, 0, 0x10000, 0x10000, 0x8000);
  ASSERT_GT(channel, 0);
  auto frame_with = [&](int32_t health) {
    EffectSlotSample[channel] = kNoEffectSample;
    Race.params[0].health = health;
    panel_frame();
    return EffectSlotSample[channel];
  };
  // Each sounds below its line, not at it: 20 % is 20480, 10 % is 10240.
  const struct {
    int32_t health;
    uint16_t sample;
    int32_t latch0, latch1;
  } steps[] = {{20480, kNoEffectSample, 0, 0}, {20479, 1, 1, 0}, {10240, kNoEffectSample, 1, 0},
               {10239, 1, 1, 1},             {10238, kNoEffectSample, 1, 1}};
  for (const auto& k : steps) {
    EXPECT_EQ(frame_with(k.health), k.sample) << k.health;
    EXPECT_EQ(Race.state.panel_warning[0], k.latch0) << k.health;
    EXPECT_EQ(Race.state.panel_warning[1], k.latch1) << k.health;
  }
  Race.state.panel_warning[0] = Race.state.panel_warning[1] = 0;
  EXPECT_EQ(frame_with(30000), kNoEffectSample);
  EXPECT_EQ(frame_with(5000), 1);  // straight past both: both latches set in this frame
  EXPECT_EQ(Race.state.panel_warning[0], 1);
  EXPECT_EQ(Race.state.panel_warning[1], 1);
  EXPECT_EQ(frame_with(15000), kNoEffectSample);
  EXPECT_EQ(frame_with(1), kNoEffectSample);
  EXPECT_EQ(frame_with(0), 32);
  EXPECT_EQ(frame_with(0), kNoEffectSample);
  // Another driver's wreck is silent.
  Race.state.panel_warning[2] = 0;
  std::strcpy(RaceEntries[0].name, "BUZZ KRANKS");
  EXPECT_EQ(frame_with(0), kNoEffectSample);
}

TEST_F(Hud, BoardsShowEachPresentCarAndDimTheEmptySlots) {
  Race.state.car_count = 2;
  hud_init();
  std::strcpy(Race.params[1].name, "BO");
  std::strcpy(Race.params[2].name, "CY");
  RaceSetupIn.laps = 12;  // past the digit sheet: its last digit
  Race.cars[0].lap = 3;
  Race.params[1].health = 0;
  Race.cars[1].finished = 1;
  panel_frame();
  EXPECT_EQ(px(21, 90), 20 + 9);
  EXPECT_EQ(px(2, 90), 20 + 3);
  EXPECT_EQ(px(26, 122), 20 + 9);         // slot 1's laps
  EXPECT_EQ(px(3, 106), 100 + 'B' - 32);  // slot 1's name
  EXPECT_EQ(px(20, 120), 88);             // finished (the name covers its top left)
  EXPECT_EQ(px(0, 104), 99);              // wrecked: the overlay
  EXPECT_EQ(px(63, 104), 180);            // and its full damage strip
  EXPECT_EQ(px(0, 136), 0);               // slot 2: every other pixel cleared
  EXPECT_EQ(px(1, 136), 91);
  EXPECT_EQ(px(0, 137), 91);
  EXPECT_EQ(px(1, 137), 0);
  EXPECT_EQ(px(3, 138), 91);                  // no name
  EXPECT_EQ(px(26, 154) == 20 + 9, false);    // no laps
  EXPECT_EQ(px(40, 144) == 150 + 14, false);  // no position
}

TEST_F(Hud, PanelPiecesStayInsideRowsZeroTo199) {
  hud_init();
  Race.cars[3].finished = 1;  // slot 3's flag reaches row 201
  panel_frame();
  EXPECT_EQ(px(4, 199), 88);
  for (int r = 200; r <= 200; ++r)
    for (int c = 0; c < kBackBufferPitch; ++c) ASSERT_EQ(race_back_row(r)[c], race_rig::kBlank) << c;
}

TEST_F(Hud, WhileThePanelSlidesItCoversTheStatusPanelFromTheLeft) {
  hud_init();
  Race.view = RaceView{288, 144, 200, 100, 32, 0, 0};
  Race.buffers.status_bar[0 * 64 + 40] = 3;  // a status pixel the panel does not cover
  panel_frame();
  EXPECT_EQ(px(40, 0), 3);
  EXPECT_EQ(px(10, 0), kBoard);
  EXPECT_EQ(px(31, 105), 90);  // the panel's last visible column shows its column 63
  EXPECT_EQ(race_back_row(105)[96 - 1], race_rig::kBlank);
}

TEST_F(Hud, TheWinnerAnimationSlidesInAndLoops) {
  for (int f = 0; f < 64; ++f) std::memset(Race.buffers.winner_anim + 4800 * f, 100 + f, 4800);
  hud_init();
  full_view();
  Race.state.finish_anim_offset = 80;
  Race.state.finish_anim_frame = 0;
  Race.state.frame_delta = 30;
  hud_draw_finish_anim();  // slid to 50: columns 290..319 shown
  EXPECT_EQ(px(290, 0), 100);
  EXPECT_EQ(px(289, 0), race_rig::kBlank);
  EXPECT_EQ(race_back_row(0)[416], race_rig::kBlank);
  tick_clock(30);
  race_frame_clock();      // measures the 30 ticks for the half step
  hud_draw_finish_anim();  // still frame 0, now at column 260
  EXPECT_EQ(px(260, 0), 100);
  EXPECT_EQ(px(259, 0), race_rig::kBlank);
  hud_draw_finish_anim();
  EXPECT_EQ(px(240, 59), 100 + 15);  // 30 ticks at 35 frames a second
  EXPECT_EQ(px(240, 60), race_rig::kBlank);
  Race.state.finish_anim_frame = 63 << 16;
  hud_draw_finish_anim();
  EXPECT_EQ(px(260, 0), 100 + 63);
  EXPECT_EQ(Race.state.finish_anim_frame, 0);
}

}  // namespace
