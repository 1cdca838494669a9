/*
 * Keeps the pick list, slot order and race index that a network game shares, with the rules for
 * changing them. Picks enter through net_picks_add, which bounds both their number and their ids,
 * and are read back by place through netopt_track_pick, which clamps again. The remaining
 * functions turn menu input into valid values, and bring driver rows to a starting state or into
 * range.
 */
#include "netgame/netgame.h"

#include <algorithm>
#include <cstdlib>

#include "records/catalogue.h"
#include "records/track_tables.h"

NetTrackPicksRec NetTrackPicks = {{0, 7, 5, 3}, 4};
uint8_t SlotOrder[4] = {0, 1, 2, 3};
int32_t NetgameRaceIndex = 0;

namespace {

enum Difficulty { Easy, Medium, Hard };
// Indexed by track id; the values in turn index kDifficultyNames, so both orders must agree. Track
// 1 gives "Hard".
constexpr Difficulty kTrackDifficulty[kTrackIds] = {Easy,   Hard, Medium, Hard,   Medium, Medium, Easy,   Medium, Medium,
                                                    Easy,   Hard, Medium, Hard,   Medium, Medium, Easy,   Medium, Medium};
constexpr const char* kDifficultyNames[] = {"Easy", "Medium", "Hard"};

}  // namespace

void netopt_default_track_picks() { NetTrackPicks = {{0, 7, 5, 3}, 4}; }

void netopt_reset_track_index() { NetgameRaceIndex = 0; }

bool net_picks_add(NetTrackPicksRec& p, int track) {
  // A negative count is treated as empty, so the write below cannot land before the array.
  if (p.count < 0) p.count = 0;
  if (p.count >= kMaxNetTracks || track < 0 || track >= kTrackIds) return false;
  p.tracks[p.count++] = static_cast<uint8_t>(track);
  return true;
}

bool net_picks_drop_last(NetTrackPicksRec& p) {
  if (p.count <= 0) return false;
  --p.count;
  return true;
}

void net_picks_ensure_one(NetTrackPicksRec& p) {
  if (p.count > 0) return;
  p.tracks[0] = 0;
  p.count = 1;
}

void net_picks_from_announce(NetTrackPicksRec& p, const NetGameAnnounce& a) {
  p.count = 0;
  // An invalid id is skipped and the later ones move up: 5, 200, 3 becomes 5, 3.
  for (int i = 0; i < a.track_count && i < kMaxNetTracks; ++i) net_picks_add(p, a.tracks[i]);
  net_picks_ensure_one(p);
}

int trksel_step(int position, int step) {
  // The remainder keeps the sign of the dividend: from 0 a step of -1 gives -1, which becomes 19.
  int p = (position + step) % kTrackSelPositions;
  return p < 0 ? p + kTrackSelPositions : p;
}

int trksel_track_at(int position) {
  return position >= 0 && position < kBrowserTracks ? kTrackPickOrder[position] : -1;
}

std::array<std::string, 4> track_info_lines(int track) {
  if (track < 0 || track >= kTrackIds) return {};
  return {std::string("}") + track_name(track) + ",", "{Number of laps: 5",
          std::string("{Difficulty: ") + kDifficultyNames[kTrackDifficulty[track]], ""};
}

int32_t netopt_money_accept(const char* text) {
  // Null, or text without a leading number, counts as 0 and is thus refused.
  int32_t value = text ? std::atoi(text) : 0;
  return value < kMinStartMoney ? -1 : value;
}

void netgame_reset_player(DriverRecord& row, int32_t money) {
  row.points = 0;
  row.damage = 0;
  row.engine_level = row.tyre_level = row.armour_level = 0;
  row.car_model = 0;
  row.money = money;
  row.place = 1;
  row.car_value = car_spec(0)->price;
}

int netopt_track_pick(int index) {
  int count = NetTrackPicks.count < 1 ? 1 : NetTrackPicks.count > kMaxNetTracks ? kMaxNetTracks : NetTrackPicks.count;
  // Places count from 1: with four picks, index 6 reads place 4, which is tracks[3].
  int place = index < 1 ? 1 : index > count ? count : index;
  int track = NetTrackPicks.tracks[place - 1];
  return track < kTrackIds ? track : 0;
}

void netgame_check_record(DriverRecord& row) {
  row.name[kDriverNameBytes - 1] = 0;
  row.face = std::clamp(row.face, 0, kFaces - 1);
  row.colour = std::clamp(row.colour, 0, 255);
  row.car_model = std::clamp(row.car_model, 0, kCarModelCount - 1);
  // The car is brought into range first, because it selects the record that limits the three
  // levels.
  const CarSpec& model = *car_spec(row.car_model);
  row.engine_level = std::clamp(row.engine_level, 0, model.engine_levels);
  row.tyre_level = std::clamp(row.tyre_level, 0, model.tyre_levels);
  row.armour_level = std::clamp(row.armour_level, 0, model.armour_levels);
  row.damage = std::clamp(row.damage, 0, 100);
  row.loan_tier = std::clamp(row.loan_tier, -1, 4);
  row.loan_races = std::clamp(row.loan_races, -1, 4);
  row.place = std::clamp(row.place, 1, kRosterSize);
  row.mines = std::clamp(row.mines, 0, 8);
  row.spikes = std::clamp(row.spikes, 0, 1);
  row.rocket_fuel = std::clamp(row.rocket_fuel, 0, 1);
  row.sabotage = std::clamp(row.sabotage, 0, 1);
}
