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

// Indexed by race class; the leading space joins the text to the track name in stats_race_title.
constexpr const char* kClassSuffix[kRaceClasses] = {" easy race:", " medium race:", " hard race:"};

std::string upper(const char* s) { return clib_upper_copy(s); }

// Label and value go to two fixed columns, so the colons line up from row to row; an empty value
// leaves the label without a colon.
void line(const StatsLine& l, const std::string& value) {
  font_draw(kFontSmallHighlight, l.label, kStatsLabelX, l.y);
  if (!value.empty()) font_draw(kFontSmallHighlight, (": " + value).c_str(), kStatsValueX, l.y);
}

// The sign follows the dollar, so -50 reads "$-50".
std::string money(int32_t v) { return "$" + std::to_string(v); }

// The track of the race just driven: the offered track of the player's class,
// the network game's track, or none for the final race.
int driven_track() {
  // The bookkeeping has counted the network race just driven.
  if (MpConnected) return std::clamp(netopt_track_pick(CareerEventFlags.netgame_races_done), 0, kTrackIds - 1);
  // A class outside the table gives -1, which the title shows as the arena and race_section takes
  // as having no record.
  const int c = SignupGrid.player_class;
  return c >= 0 && c < kRaceClasses ? std::min<int>(TrackOffer.track[c], kTrackIds - 1) : -1;
}

std::string race_title(int track) {
  if (MpConnected)
    return std::string(track_name(track)) + " " + std::to_string(GameFlags.net_player_count) + "-player race:";
  return stats_race_title(track, SignupGrid.player_class);
}

// Draws the race just driven, then hands its best time to stats_update_record before drawing the
// record line, so that line shows what the table holds after the update.
void race_section() {
  const CareerEventFlagsRec& f = CareerEventFlags;
  const RaceTimes& t = RaceTimesIo;
  const int track = driven_track();
  font_draw(kFontSmallHighlight, race_title(track).c_str(), kStatsLabelX, kStatsRaceTitleY);
  // The order must match kStatsRaceLines, since value k is drawn beside label k. The last label,
  // the record, is left out because it needs a track.
  const std::string values[kStatsRaceLineCount - 1] = {
      std::to_string(f.player_finish_place) + ".",
      money(f.race_prize_income),
      money(f.race_bonus_income),
      money(f.race_prize_income + f.race_bonus_income),
      std::to_string(RaceSetupIn.laps),
      standings_time_text(t.race_min, t.race_sec, t.race_hund),
      standings_time_text(t.best_min, t.best_sec, t.best_hund)};
  for (int k = 0; k < kStatsRaceLineCount - 1; ++k) line(kStatsRaceLines[k], values[k]);
  // The final race's track keeps no record.
  if (track < 0) return;
  // The model is an index into the record table, so it is forced into range first.
  const int model = std::clamp(career_player().car_model, 0, kCarModels - 1);
  TrackRecordRec& rec = TrackRecordTable[model][track];
  stats_update_record(rec, t.best_min, t.best_sec, t.best_hund, career_player().name);
  line(kStatsRaceLines[kStatsRaceLineCount - 1], standings_time_text(rec.minutes, rec.seconds, rec.hundredths));
}

}  // namespace

// A negative track wins over the class; an unknown class gives the bare track name with no colon.
std::string stats_race_title(int track, int race_class) {
  if (track < 0) return "The Arena:";
  const bool known = race_class >= 0 && race_class < kRaceClasses;
  return std::string(track_name(track)) + (known ? kClassSuffix[race_class] : "");
}

// Rows follow the order of Roster, and nothing here sorts it: the printed place comes from the
// record, not from the row. The count is clamped because each row reads one roster entry.
void standings_draw_table(int n) {
  n = std::clamp(n, 0, kRosterSize);
  for (int i = 0; i < n; ++i) {
    const int y = kStandingsTopY + kStandingsRowPitch * i;
    const bool mine = i == GameFlags.player_index;
    // Three pieces make up the row's background; they are drawn before the text, which would
    // otherwise be covered.
    for (int k = 0; k < 3; ++k)
      career_picture(mine ? art::kRowPlayer[k] : art::kRowPlain[k], art::kRowW[k], art::kRowH, art::kRowX[k], y, false);
    const DriverRecord& d = Roster[i];
    career_text_right(kFontMedium, (std::to_string(d.place) + ".").c_str(), kStandingsPlaceRight, y + 3);
    font_draw(kFontMedium, upper(d.name).c_str(), kStandingsNameX, y + 2);
    career_text_right(kFontMedium, std::to_string(d.points).c_str(), kStandingsPointsRight, y + 2);
  }
}

// Restores the whole background, then draws panels and then text, each over the last. The race
// section depends on a finish place above 0.
void stats_show() {
  CareerEventFlagsRec& f = CareerEventFlags;
  gfx_restore(0, 0, kMenuW, kMenuH);
  career_picture(art::kResultsFrame, art::kResultsFrameW, art::kResultsFrameH, 300, 84, true);
  career_picture(art::kResultsPanel, art::kResultsPanelW, art::kResultsPanelH, kStatsPanelX, 84, true);
  const DriverRecord& me = career_player();
  if (MpConnected) {
    career_picture(art::kResultsPanel, art::kResultsPanelW, art::kResultsPanelH, 10, 84, true);
    font_draw(kFontSmallHighlight, ("Status after " + std::to_string(me.races_driven) + " race(s)").c_str(), 46, 452);
    font_draw(kFontSmallHighlight, "Multiplayer Ranking", 56, 86);
  }
  font_draw(kFontSmallHighlight, "Your Statistics:", 416, 86);
  // A network game adds its race count: 3 driven of 10 reads "3 / 10".
  std::string total = std::to_string(me.races_driven);
  if (MpConnected) total += " / " + std::to_string(f.netgame_races);
  const std::string values[kStatsCareerLineCount] = {std::to_string(me.place) + ".", std::to_string(me.races_won),
                                                      total, money(me.total_income), money(me.money)};
  for (int k = 0; k < kStatsCareerLineCount; ++k) line(kStatsCareerLines[k], values[k]);
  if (f.player_finish_place > 0) race_section();
  // Clearing the place uses up the result: another call before a new finish shows the career
  // figures alone.
  f.player_finish_place = 0;
}
