// The 64 x 200 side panel: the local car's board with its instruments above
// three small boards of the other cars, each with name, rolling position,
// laps, damage, finish flag and wreck overlay.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "format/race_art.h"
#include "race/frame_clock.h"
#include "race/hud.h"
#include "race/hud_parts.h"
#include "race/race_buffers.h"
#include "race/race_world.h"

namespace art = race_art;

namespace {

// Slot 0 is the local car and the others follow in car order, so a slot number isn't a car number;
// slot_car translates it.
constexpr int kSlots = kRaceCars;
constexpr int kPanelW = art::kPanelWidth;
constexpr int kLargeBoardRows = 104, kSmallBoardRows = 32;
constexpr int kBoardTop = 72;  // row of slot 0's lower part; slot s's board starts 32 s below
constexpr int kRollFramesPerPlace = 7;
constexpr int kDialPoints = 162;
constexpr int kDialHubRow = 33, kDialHubColumn = 32;
constexpr int kDamageFrameRows = art::kDamageFrameHeight;
// A fifth of full health, which is 102400 at 1024 a percent.
constexpr int32_t kHealthPerDamageFrame = 20480;

// Kept from frame to frame. hud_init must fill it before anything is drawn, slot_car first, since
// slot_params and slot_car read Race through it.
struct PanelState {
  int slot_car[kSlots];
  int32_t slot_position[kSlots];
  int32_t roll[kSlots];         // 16.16 frame
  int32_t roll_target[kSlots];  // frame
  int32_t roll_speed[kSlots];   // 16.16 places per tick
  int32_t dial_row[kDialPoints];
  int32_t dial_column[kDialPoints];
};
PanelState g_panel;

// The shift is done unsigned so that a negative value, such as the speed of a car moving up a
// place, is well defined.
int32_t fix16(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }
// The half is added in 64 bits, so values near the top of the range can't overflow: 0x18000 (1.5)
// gives 2, 0x17FFF gives 1.
int32_t round16(int32_t v) { return static_cast<int32_t>((int64_t{v} + 0x8000) >> 16); }

int32_t board_row(int slot) { return kBoardTop + 32 * slot; }
// Slots from car_count on have no car in the race, though slot_car still names a valid record for
// them.
bool present(int slot) { return slot < Race.state.car_count; }
const RaceCarParams& slot_params(int slot) { return Race.params[g_panel.slot_car[slot]]; }
const RaceCar& slot_car(int slot) { return Race.cars[g_panel.slot_car[slot]]; }

// Panel picture at panel (x, y).
void panel_blit(const uint8_t* picture, int w, int h, int32_t x, int32_t y, bool masked) {
  hud_blit(picture, w, h, w, y, hud_panel_column0() + x, masked);
}

// These opaque pictures cover last frame's panel and bring back the full dial and bars, which the
// later steps only cut down.
void draw_background() {
  const RaceBuffers& b = Race.buffers;
  panel_blit(b.board_large, kPanelW, kLargeBoardRows, 0, 0, false);
  for (int k = 0; k < kSlots - 1; ++k)
    panel_blit(b.board_small[k], kPanelW, kSmallBoardRows, 0, kLargeBoardRows + kSmallBoardRows * k, false);
}

// An empty slot's board is dimmed by clearing every other pixel.
void checker_board(int slot) {
  // Even rows lose columns 0, 2, 4 and so on, odd rows 1, 3, 5, which makes a checkerboard.
  const int32_t top = board_row(slot), left = hud_panel_column0();
  uint8_t* row0 = race_back_row(0);
  for (int r = 0; r < kSmallBoardRows; ++r)
    for (int c = r & 1; c < kPanelW; c += 2) hud_cut_pixel(row0, top + r, left + c, false);
}

// The race's lap count goes on the right and the car's own lap on the left. Each is a single
// glyph: a number past the sheet shows its last glyph, not two digits.
void draw_laps(int slot) {
  const GlyphSheet digits = race_big_digits();
  const int32_t row = slot == 0 ? 90 : 90 + 32 * slot;
  const int32_t left = hud_panel_column0();
  race_draw_digit(digits, 0, RaceSetupIn.laps, row, left + (slot == 0 ? 21 : 26));
  race_draw_digit(digits, 0, slot_car(slot).lap, row, left + (slot == 0 ? 2 : 4));
}

// The other cars' damage: the strip's right-most columns, wider as health falls.
void draw_damage_strip(int slot) {
  // Dividing by 1.57 spreads 100 percent over nearly 64 columns. Full health gives 64 - 63.7,
  // truncated to 0 and not drawn; 51200 gives 64 - 31.8, so 32 columns; zero health gives the
  // whole 64.
  const double w = 64 - std::ceil(slot_params(slot).health / 1024.0) / 1.57;
  const int width = static_cast<int>(std::clamp(w, 0.0, static_cast<double>(kPanelW)));
  if (width == 0) return;
  const art::Sprite& strip = art::kDamageStrip;
  // Source and destination start the same distance from the right edge, so the strip is uncovered
  // in place and doesn't slide. The pitch stays the full strip width because only part of each row
  // is copied.
  hud_blit(Race.buffers.damage_slider + (kPanelW - width), width, strip.height, strip.width, board_row(slot),
           hud_panel_column0() + kPanelW - width, false);
}

void draw_name(int slot) {
  // The length is bounded by the field, so a name that fills it without a terminator is still read
  // correctly.
  const char* name = slot_params(slot).name;
  const int32_t row = slot == 0 ? 2 : 74 + 32 * slot;
  race_draw_tiny_text(row, hud_panel_column0() + 3, std::string_view(name, strnlen(name, kRaceNameBytes)));
}

// A change of place rolls the number through seven frames a place at half a
// frame a tick, restarting from the place shown last.
void roll_position(int slot) {
  // Going from place 3 to 1 starts at frame 14, aims for frame 0 and moves at -2 places. The speed
  // grows with the number of places, so a jump of two takes as long as a jump of one.
  PanelState& p = g_panel;
  const int32_t now = slot_car(slot).position;
  if (now != p.slot_position[slot]) {
    p.roll[slot] = fix16(kRollFramesPerPlace * (p.slot_position[slot] - 1));
    p.roll_target[slot] = kRollFramesPerPlace * (now - 1);
    p.roll_speed[slot] = fix16(now - p.slot_position[slot]);
  }
  // Both factors are 16.16, so the 64-bit product is rounded and shifted back by 16 bits.
  const int64_t moved = (int64_t{p.roll_speed[slot]} * race_half_step() + 0x8000) >> 16;
  p.roll[slot] = static_cast<int32_t>(static_cast<uint32_t>(p.roll[slot]) + static_cast<uint32_t>(moved));
  const int32_t shown = round16(p.roll[slot]);
  // The speed isn't cleared on arrival. The roll keeps moving, and this puts it back whenever its
  // rounded frame passes the target, before that frame can be drawn.
  if ((p.roll_speed[slot] <= 0 && shown < p.roll_target[slot]) ||
      (p.roll_speed[slot] > 0 && shown > p.roll_target[slot]))
    p.roll[slot] = fix16(p.roll_target[slot]);
}

void draw_positions() {
  const RaceBuffers& b = Race.buffers;
  for (int slot = 0; slot < kSlots; ++slot) roll_position(slot);
  // The clamp keeps the offset inside the number strip even for a place outside its frames.
  auto frame = [](int slot, const art::Sprite& s) {
    return static_cast<int>(std::clamp(round16(g_panel.roll[slot]), 0, s.frames - 1));
  };
  const art::Sprite& own = art::kOwnPosition;
  panel_blit(b.own_numbers + frame(0, own) * own.width * own.height, own.width, own.height, 32, kBoardTop, false);
  const art::Sprite& other = art::kOtherPosition;
  for (int slot = 1; slot < kSlots; ++slot)
    if (present(slot))
      panel_blit(b.other_numbers + frame(slot, other) * other.width * other.height, other.width, other.height, 40,
                 80 + 32 * slot, false);
  // Stored only after the rolls: roll_position finds a change by comparing with this value, and an
  // earlier store would hide it.
  for (int slot = 0; slot < kSlots; ++slot) g_panel.slot_position[slot] = slot_car(slot).position;
}

// The dial's coloured fan is cut back from the right to the speed fraction,
// along lines from each rim point towards the hub.
void draw_speed_dial() {
  const RaceCar& car = Race.cars[Race.state.local_car];
  const float top = Race.params[Race.state.local_car].top_speed;
  // Point 0 is never cut. A top speed of zero or less leaves this at 1, so the dial shows empty.
  int first = 1;
  if (top > 0) {
    // Half of top speed gives 81 + 1, so points 82 to 161 are cut; at full speed the start is 163
    // and nothing is. Reversing gives a negative fraction, which counts as standing still.
    // Clamping first keeps the conversion to int in range.
    const double fraction = std::clamp(static_cast<double>(car.speed) / top, -1.0, 2.0);
    first = std::max(1, static_cast<int>(fraction * kDialPoints) + 1);
  }
  const int32_t left = hud_panel_column0();
  uint8_t* row0 = race_back_row(0);
  for (int i = first; i < kDialPoints; ++i) {
    const int32_t r = g_panel.dial_row[i], c = g_panel.dial_column[i];
    // Columns per row in 1/256ths. From row 2, column 29 the hub is 3 columns right and 31 rows
    // down, so the slope is 768 / 31 = 24. The rim points lie above the hub's row, so the divisor
    // stays positive.
    const int32_t slope = static_cast<int16_t>((kDialHubColumn - c) * 256 / (kDialHubRow - r));
    for (int32_t k = 1; k <= kDialHubRow - r; ++k) {
      const int32_t col = left + c + ((k * slope) >> 8);
      // The line is two pixels wide, and only the panel colours are cleared, so markings in other
      // colours stay on the dial.
      hud_cut_pixel(row0, r + k - 1, col, true);
      hud_cut_pixel(row0, r + k - 1, col + 1, true);
    }
  }
}

void draw_instruments() {
  const int32_t left = hud_panel_column0();
  // The lap time takes the rows that the ammunition bar and mine icons use on a car with a gun, so
  // only one of the two is drawn.
  if (Race.params[Race.state.local_car].gun_fitted) {
    hud_ammo_bar(47, left);
    hud_mine_icons(41, left);
  } else {
    hud_draw_lap_time(hud_shown_lap_ticks());
  }
  hud_turbo_bar(34, left);
  hud_damage_percent(71, left + 21);
  hud_warnings();
  // Rounding up keeps a started fifth: 102400 gives 5 and frame 0, 50000 gives 3 and frame 2. At
  // zero health the result is 5, held to the last frame.
  const double frames_left =
      std::ceil(Race.params[Race.state.local_car].health / static_cast<double>(kHealthPerDamageFrame));
  const int frame = static_cast<int>(std::clamp(5 - std::max(0.0, frames_left), 0.0, art::kDamageFrames - 1.0));
  panel_blit(Race.buffers.damage_picture + frame * kPanelW * kDamageFrameRows, kPanelW, kDamageFrameRows, 0, 50, false);
}

}  // namespace

// At the full panel width this is column 96, the screen's left edge. A narrower panel moves it
// further left, and the drawing calls clip what lies off the screen.
int32_t hud_panel_column0() { return Race.view.panel_width - kPanelW + kScreenColumn0; }

// The local car's number and the cars' positions must be set before this, because the slots and
// the rolls start from them.
void hud_init() {
  const RaceState& s = Race.state;
  race_frame_clock_init();
  PanelState& p = g_panel;
  for (int i = 0; i < kDialPoints; ++i) {
    // The points are one degree apart, from 11 to 172 degrees, and run from the left end of the
    // rim over the top to the right, so a higher index means a higher speed.
    const double a = (i + 11) / 57.29577951308232;
    p.dial_row[i] = round_half_up(-25 * std::sin(a)) + 27;
    p.dial_column[i] = round_half_up(-26 * std::cos(a) - std::sin(a)) + 30;
  }
  // With local car 2 the slots hold 2, 0, 1, 3. The local car must be one of the kRaceCars cars,
  // or the loop would skip none and store one entry too many.
  int slot = 0;
  p.slot_car[slot++] = s.local_car;
  for (int car = 0; car < kRaceCars; ++car)
    if (car != s.local_car) p.slot_car[slot++] = car;
  for (int k = 0; k < kSlots; ++k) {
    p.slot_position[k] = slot_car(k).position;
    p.roll_target[k] = kRollFramesPerPlace * (p.slot_position[k] - 1);
    // The roll starts on its target with no speed, so the numbers stand still until a place
    // changes.
    p.roll[k] = fix16(p.roll_target[k]);
    p.roll_speed[k] = 0;
  }
}

void hud_draw_panel() {
  // While the panel slides, the status panel shows beside it.
  if (Race.view.panel_width < kPanelW) hud_draw_status();
  // Must come before the other panel steps: it is opaque, and the dial and bars are made by
  // clearing parts of it.
  draw_background();
  const art::Sprite& flag = art::kFinishFlag;
  for (int slot = 0; slot < kSlots; ++slot)
    if (present(slot) && slot_car(slot).finished)
      panel_blit(Race.buffers.goal_digits, flag.width, flag.height, 4, 78 + 32 * slot, true);
  for (int slot = Race.state.car_count; slot < kSlots; ++slot) checker_board(slot);
  for (int slot = 0; slot < kSlots; ++slot)
    if (present(slot)) draw_laps(slot);
  for (int slot = 1; slot < kSlots; ++slot)
    if (present(slot)) draw_damage_strip(slot);
  for (int slot = 0; slot < kSlots; ++slot)
    if (present(slot)) draw_name(slot);
  draw_positions();
  draw_speed_dial();
  draw_instruments();
  // Drawn last so that it lies over the name, laps, position and instruments already on the board.
  const art::Sprite& wreck = art::kWreckOverlay;
  for (int slot = 0; slot < kSlots; ++slot)
    if (present(slot) && slot_params(slot).health <= 0)
      panel_blit(Race.buffers.panel_raster, wreck.width, wreck.height, 0, board_row(slot), true);
}
