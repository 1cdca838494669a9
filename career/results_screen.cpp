// The results screen of one race class: place plates, the class title, the
// four finishers with their portraits and cars in their own colours, and the
// points badges beside the scorers in the standings table.
#include <algorithm>
#include <string>

#include "career/career_screen.h"
#include "career/results.h"
#include "career/standings.h"
#include "core/font.h"
#include "core/palette.h"
#include "core/video.h"
#include "format/career_art.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

namespace art = career_art;

constexpr const char* kTitles[kRaceClasses] = {"Easy Race Results", "Medium Race Results", "Hard Race Results"};
constexpr const char* kPrompt = "Press any key to continue...";
constexpr int kPromptX = 366, kPromptY = 452;
constexpr int kPanelX = 354, kPanelY = 84;

// Calls counted since the last full blink cycle; between calls it stays within 0..59.
int g_blink_calls = 0;

int finisher_count() { return MpConnected ? std::clamp(static_cast<int>(GameFlags.net_player_count), 2, 4) : 4; }

// Divides the height into n + 1 gaps so that the plates spread evenly. Four finishers give e = 85
// and plates at y 114, 199, 284 and 369; two give e = 143 and plates at 172 and 315. These are the
// same heights results_draw_rows reaches by its own formula, so the two must change together.
void results_draw_columns() {
  const int n = finisher_count();
  const int e = 429 / (n + 1);
  for (int i = 1; i <= n; ++i) {
    career_picture(art::kPlacePlate, art::kPlateW, art::kPlateH, 389, 29 + e * i, true);
    font_draw(kFontBigBright, std::to_string(i).c_str(), i == 1 ? 401 : 396, 36 + e * i);
  }
}

// A finisher's row drives in the licence colours when he is a human player.
bool licence_coloured(int row) {
  // Rows below the player count belong to human players in a network game; otherwise only the
  // local player's row does.
  if (row == GameFlags.player_index) return true;
  return MpConnected && row < GameFlags.net_player_count;
}

void results_draw_rows(int count, const int* order) {
  // The gap left between rows 79 pixels high. With four rows it is 34 / 5 = 6, so the rows start
  // at 114 and lie 85 apart, level with their plates.
  const int s = (350 - 79 * count) / (count + 1);
  const int y0 = s + 108;
  for (int k = 0; k < count; ++k) {
    const int y = y0 + k * (s + 79);
    const DriverRecord& d = Roster[std::clamp(order[k], 0, kRosterSize - 1)];
    career_text_right(kFontMedium, (std::to_string(d.place) + ".").c_str(), kResultsPlaceRight, y + 52);
    std::string name = d.name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    font_draw(kFontMedium, name.c_str(), 495, y + 57);
    const uint8_t* face = FacePictures[std::clamp(d.face, 0, 19)];
    // A portrait that is not loaded is left out; the rest of the row is still drawn.
    if (face) gfx_sprite(face, kFaceSide, kResultsFaceX, y + 3, kFaceSide, kFaceSide, false);
    const int model = std::clamp(d.car_model, 0, art::kResultCarModels - 1);
    // The picture index depends on the finishing row as well as the model, so two finishers with
    // the same car take different pictures as long as k stays below kResultCarRows.
    career_picture(art::kResultCars, art::kResultCarW, art::kResultCarH, 490, y, true,
                   model * art::kResultCarRows + k % art::kResultCarRows);
  }
  // Runs before the ramps are built, so that nothing it puts in the working palette can replace
  // the finishers' colours.
  pal_setup_menu();
  for (int k = 0; k < count && k < 4; ++k) {
    const DriverRecord& d = Roster[std::clamp(order[k], 0, kRosterSize - 1)];
    int rgb[3];
    if (licence_coloured(order[k]))
      career_licence_colour(d.colour, rgb);
    else
      career_computer_colour(d.colour, rgb);
    results_build_ramps(art::kRowRampBase[k], rgb[0], rgb[1], rgb[2]);
  }
}

void draw_screen(int race_class, const int order[kGridCars], const bool scored[3]) {
  results_draw_columns();
  career_picture(art::kClassTitles[race_class], art::kTitleW, art::kTitleH, kPanelX, kPanelY, true);
  font_draw(kFontSmallHighlight, kTitles[race_class], 400, 86);
  results_draw_rows(finisher_count(), order);
  for (int p = 0; p < 3; ++p) {
    // A place without points gets no badge, but its finisher still has a row in the results panel.
    if (!scored[p]) continue;
    const int row = std::clamp(order[p], 0, kRosterSize - 1);
    // The height follows the roster row, not the finishing place: the badge belongs beside the
    // driver's line in the standings table.
    const int y = kStandingsTopY + kStandingsRowPitch * row;
    career_picture(art::kBadges[race_class], art::kBadgeW, art::kBadgeH, kResultsBadgeX, y, true);
    font_draw(kFontMedium, results_format_plus(results_points(race_class, p + 1)), kResultsPointsX, y + 2);
  }
  prompt_draw(kFontSmallHighlight);
}

// Scoring comes first and happens in silent mode too; a silent value of 1 leaves out only the
// drawing. Each call adds the class's points again, so it should run once for each race.
void results_show(int race_class, int silent) {
  int order[kGridCars];
  results_finishing_order(race_class, order);
  bool scored[3];
  results_score(race_class, order, scored);
  if (silent != 1) draw_screen(race_class, order, scored);
}

}  // namespace

void results_show_easy(int silent) { results_show(0, silent); }
void results_show_medium(int silent) { results_show(1, silent); }
void results_show_hard(int silent) { results_show(2, silent); }

void results_build_ramps(int base, int r, int g, int b) {
  // The two ramps fill 16 entries, so 240 is the last base that fits in the palette.
  if (base < 0 || base + 16 > 256) return;
  const int c[3] = {r, g, b};
  for (int k = 0; k < 8; ++k)
    for (int i = 0; i < 3; ++i) {
      // Factors run from 0.1 to 0.8875: a component of 40 gives 4 at k = 0 and 35 at k = 7.
      const auto dark = static_cast<uint32_t>(c[i] * (0.1125 * k + 0.1));
      // Starts at the colour itself and moves an eighth of the way towards 63 with each step: 40
      // stays 40 at k = 0 and becomes 60 at k = 7.
      const auto light = static_cast<uint32_t>(c[i] * (1 - 0.125 * k) + 7.875 * k);
      WorkingPalette[base + k][i] = pal_to_fixed(dark);
      WorkingPalette[base + 8 + k][i] = pal_to_fixed(light);
    }
}

void prompt_clear_area() {
  gfx_restore(kPanelX, 453, art::kResultsPanelW, 17);
  const uint8_t* panel = menu_res(art::kResultsPanel);
  // The strip is cut from the panel picture 369 rows down, which puts back the part that lies
  // under the prompt. Without the picture only the restored background remains.
  if (panel)
    gfx_sprite(panel + (453 - kPanelY) * art::kResultsPanelW, art::kResultsPanelW, kPanelX, 453, art::kResultsPanelW,
               17, true);
}

void prompt_draw(int font_id) { font_draw(font_id, kPrompt, kPromptX, kPromptY); }

void prompt_blink_tick() {
  ++g_blink_calls;
  // Only the 30th and 60th calls draw: the 30th switches to the plain font, the 60th back to the
  // highlighted one and restarts the count.
  if (g_blink_calls != 30 && g_blink_calls != 60) return;
  prompt_clear_area();
  prompt_draw(g_blink_calls == 30 ? kFontSmall : kFontSmallHighlight);
  if (g_blink_calls == 60) g_blink_calls = 0;
  gfx_present_rect(kPanelX, kPromptY, 270, 16);
}
