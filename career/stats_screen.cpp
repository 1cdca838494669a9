// The standings table on the left of the results and statistics screens, and
// the player's statistics on the right with the race just driven.
#include <algorithm>
#include <cstring>
#include <string>

#include "career/career_screen.h"
#include "career/signup.h"
#include "career/standings.h"
#include "core/clib.h"
#include "core/font.h"
#include "format/career_art.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "records/track_tables.h"

namespace {

namespace art = career_art;

constexpr int kLabelX = 360, kValueX = 526;
constexpr const char* kClassSuffix[kRaceClasses] = {" easy race:", " medium race:", " hard race:"};

std::string upper(const char* s) { return clib_upper_copy(s); }

void line(int y, const char* label, const std::string& value) {
  font_draw(kFontSmallHighlight, label, kLabelX, y);
  if (!value.empty()) font_draw(kFontSmallHighlight, (": " + value).c_str(), kValueX, y);
}

std::string money(int32_t v) { return "$" + std::to_string(v); }

// The track of the race just driven: the offered track of the player's class,
// the network game's track, or none for the final race.
int driven_track() {
  // The bookkeeping has counted the network race just driven.
  if (MpConnected) return std::clamp(netopt_track_pick(CareerEventFlags.netgame_races_done), 0, kTrackIds - 1);
  const int c = SignupGrid.player_class;
  return c >= 0 && c < kRaceClasses ? std::min<int>(TrackOffer.track[c], kTrackIds - 1) : -1;
}

std::string race_title(int track) {
  if (MpConnected)
    return std::string(track_name(track)) + " " + std::to_string(GameFlags.net_player_count) + "-player race:";
  if (track < 0) return "The Arena:";
  return std::string(track_name(track)) + kClassSuffix[SignupGrid.player_class];
}

void race_section() {
  const CareerEventFlagsRec& f = CareerEventFlags;
  const RaceTimes& t = RaceTimesIo;
  const int track = driven_track();
  font_draw(kFontSmallHighlight, race_title(track).c_str(), kLabelX, 247);
  line(270, "Placing", std::to_string(f.player_finish_place) + ".");
  line(293, "Race income", money(f.race_prize_income));
  line(316, "Bonus income", money(f.race_bonus_income));
  line(339, "Total race income", money(f.race_prize_income + f.race_bonus_income));
  line(362, "Number of laps", std::to_string(RaceSetupIn.laps));
  line(385, "Race time", standings_time_text(t.race_min, t.race_sec, t.race_hund));
  line(408, "Best lap", standings_time_text(t.best_min, t.best_sec, t.best_hund));
  // The final race's track keeps no record.
  if (track < 0) return;
  const int model = std::clamp(career_player().car_model, 0, kCarModels - 1);
  TrackRecordRec& rec = TrackRecordTable[model][track];
  stats_update_record(rec, t.best_min, t.best_sec, t.best_hund, career_player().name);
  line(431, "Best lap ever", standings_time_text(rec.minutes, rec.seconds, rec.hundredths));
}

}  // namespace

void standings_draw_table(int n) {
  n = std::clamp(n, 0, kRosterSize);
  for (int i = 0; i < n; ++i) {
    const int y = 87 + 19 * i;
    const bool mine = i == GameFlags.player_index;
    for (int k = 0; k < 3; ++k)
      career_picture(mine ? art::kRowPlayer[k] : art::kRowPlain[k], art::kRowW[k], art::kRowH, art::kRowX[k], y, false);
    const DriverRecord& d = Roster[i];
    career_text_right(kFontMedium, (std::to_string(d.place) + ".").c_str(), 62, y + 3);
    font_draw(kFontMedium, upper(d.name).c_str(), 66, y + 2);
    career_text_right(kFontMedium, std::to_string(d.points).c_str(), 200, y + 2);
  }
}

void stats_show() {
  CareerEventFlagsRec& f = CareerEventFlags;
  gfx_restore(0, 0, kMenuW, kMenuH);
  career_picture(art::kResultsFrame, art::kResultsFrameW, art::kResultsFrameH, 300, 84, true);
  career_picture(art::kResultsPanel, art::kResultsPanelW, art::kResultsPanelH, 354, 84, true);
  const DriverRecord& me = career_player();
  if (MpConnected) {
    career_picture(art::kResultsPanel, art::kResultsPanelW, art::kResultsPanelH, 10, 84, true);
    font_draw(kFontSmallHighlight, ("Status after " + std::to_string(me.races_driven) + " race(s)").c_str(), 46, 452);
    font_draw(kFontSmallHighlight, "Multiplayer Ranking", 56, 86);
  }
  font_draw(kFontSmallHighlight, "Your Statistics:", 416, 86);
  line(115, "Position", std::to_string(me.place) + ".");
  line(138, "Races won", std::to_string(me.races_won));
  std::string total = std::to_string(me.races_driven);
  if (MpConnected) total += " / " + std::to_string(f.netgame_races);
  line(161, "Total races", total);
  line(184, "Total income", money(me.total_income));
  line(207, "Total money", money(me.money));
  if (f.player_finish_place > 0) race_section();
  f.player_finish_place = 0;
}
