// The status panel of the full-width view, the instruments it shares with the
// side panel, the low-health warnings and the winner's animation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "format/race_art.h"
#include "race/car_params.h"
#include "race/frame_clock.h"
#include "race/hud.h"
#include "race/hud_parts.h"
#include "race/race_buffers.h"
#include "race/race_world.h"
#include "sound/control.h"

namespace art = race_art;

namespace {

// Bar columns at a full reserve, worked in integers so that a full reserve gives exactly these.
constexpr int64_t kTurboColumns = 57, kAmmoColumns = 55;
// One percent of health is 1024 units.
constexpr int32_t kWarnLow = 20480, kWarnCritical = 10240;  // 20 % and 10 % health
constexpr int kWarningSlot = 2, kWarningSample = 1, kWreckedNamedSample = 32;
constexpr int kMaxMineIcons = 40;  // a row of icons wider than the screen is cut there
constexpr int kFinishColumn = 240;

const RaceCarParams& local_params() { return Race.params[Race.state.local_car]; }

// The product is formed in 64 bits and divided last: half a reserve of 57 columns gives 28. A
// negative reserve counts as empty.
int32_t bar_width(int32_t reserve, int64_t columns) {
  return static_cast<int32_t>(std::max<int64_t>(0, reserve * columns / kFullReserve));
}

// The three warnings share one sound slot and differ only in the sample.
void play_warning(int sample) { snd_play_effect(kWarningSlot, sample, 0, kGainOne, 0x50000, kPanCentre); }

}  // namespace

// The full bar is already in the panel picture, and this clears its used-up end, so the picture
// must be drawn first. An empty reserve clears columns 4 to 61, a full one only column 61. Other
// than panel colours are left alone.
void hud_turbo_bar(int32_t first_row, int32_t origin) {
  const int32_t w = bar_width(local_params().turbo, kTurboColumns);
  hud_cut(first_row, first_row + 6, origin + 4 + w, origin + 61, true);
}

// Works like the turbo bar but clears every colour. With a full reserve the range would run from
// 59 to 58, so nothing is cut.
void hud_ammo_bar(int32_t first_row, int32_t origin) {
  const int32_t w = bar_width(local_params().ammo, kAmmoColumns);
  hud_cut(first_row, first_row + 2, origin + 4 + w, origin + 58, false);
}

void hud_mine_icons(int32_t row, int32_t origin) {
  // The clamp turns a negative count into no icons and bounds the loop.
  const int mines = std::clamp(local_params().mines, 0, kMaxMineIcons);
  for (int k = 0; k < mines; ++k)
    hud_blit(Race.buffers.mine_icon, art::kMineIcon.width, art::kMineIcon.height, art::kMineIcon.width, row,
             origin + 8 * k, true);
}

void hud_damage_percent(int32_t row, int32_t last_column) {
  const GlyphSheet digits = race_big_digits();
  const int32_t w = digits.width;
  // Health is rounded up, so a car with 1 unit left shows 99 and 100 appears only at zero health
  // or below.
  const double damage = 100 - std::ceil(local_params().health / 1024.0);
  // One digit starts at the last column - w + 1; two digits start w further left and three 2w, so
  // the number always ends at the same column.
  race_draw_number(digits, static_cast<int32_t>(damage), 0, row, last_column - w + 1, -w, -2 * w);
}

// The flags live in the race state, so both views share them and a warning isn't repeated when the
// view changes. A fall from 30 to 5 percent in one frame sets off the first two together.
void hud_warnings() {
  RaceState& s = Race.state;
  const int32_t health = local_params().health;
  if (health < kWarnLow && !s.panel_warning[0]) {
    s.panel_warning[0] = 1;
    play_warning(kWarningSample);
  }
  if (health < kWarnCritical && !s.panel_warning[1]) {
    s.panel_warning[1] = 1;
    play_warning(kWarningSample);
  }
  const char* name = RaceEntries[s.local_car].name;
  // Comparing the length first makes this a match of the whole name, not of its beginning; the
  // length is bounded because the field may have no terminator.
  if (health == 0 && !s.panel_warning[2] && strnlen(name, kRaceNameBytes) == std::strlen(kArmouredDriver) &&
      std::memcmp(name, kArmouredDriver, std::strlen(kArmouredDriver)) == 0) {
    s.panel_warning[2] = 1;
    play_warning(kWreckedNamedSample);
  }
}

void hud_draw_status() {
  // Has to come first, since the bars below are cut out of this picture.
  hud_blit(Race.buffers.status_bar, art::kPanelWidth, 32, art::kPanelWidth, 0, kScreenColumn0, true);
  hud_turbo_bar(7, kScreenColumn0);
  if (local_params().gun_fitted) {
    hud_ammo_bar(19, kScreenColumn0);
    hud_mine_icons(13, kScreenColumn0);
  } else {
    hud_lap_split(16, kScreenColumn0, hud_shown_lap_ticks());
  }
  hud_damage_percent(22, kScreenColumn0 + 55);
  hud_warnings();
}

void hud_draw_finish_anim() {
  RaceState& s = Race.state;
  // The offset runs down to 0 with the frame clock, so the picture slides in from the right and
  // stops at column 240. hud_blit clips what is still off the screen.
  s.finish_anim_offset = std::max(0, s.finish_anim_offset - s.frame_delta);
  const art::Sprite& anim = art::kFinishAnim;
  // Rounds 16.16 to the nearest frame: 0x7FFF is still frame 0, 0x8000 is frame 1.
  auto frame_of = [](int32_t position) { return (int64_t{position} + 0x8000) >> 16; };
  const int frame = static_cast<int>(std::clamp<int64_t>(frame_of(s.finish_anim_frame), 0, anim.frames - 1));
  hud_blit(Race.buffers.winner_anim + frame * anim.width * anim.height, anim.width, anim.height, anim.width, 0,
           kScreenColumn0 + kFinishColumn + s.finish_anim_offset, false);
  // Advanced after drawing, so the stored frame is shown first. The unsigned sum wraps instead of
  // overflowing.
  s.finish_anim_frame =
      static_cast<int32_t>(static_cast<uint32_t>(s.finish_anim_frame) + static_cast<uint32_t>(race_half_step()));
  // Starts over once the rounded frame passes the last one, so the animation loops for as long as
  // it is called.
  if (frame_of(s.finish_anim_frame) > anim.frames - 1) s.finish_anim_frame = 0;
}
