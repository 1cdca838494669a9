// The career's lasting state: the twenty drivers of the roster (the career
// player among them), the game-wide settings, and the rules that start a new
// career and decide who leads. Rules here touch no screen and no file, so they
// run without SDL; career_init_roster adds the menu palette on top.
#pragma once
#include <cstdint>

inline constexpr int kRosterSize = 20;
inline constexpr int kDriverNameBytes = 12;
inline constexpr int kRosterNameBytes = 11;
inline constexpr int kFaces = 20;
inline constexpr int kPlayerStartRow = 19;

struct DriverRecord {
  char name[kDriverNameBytes];  // NUL-terminated
  int32_t damage;               // percent 0..100, 100 wrecked
  int32_t engine_level;         // 0 up to the model's engine_levels
  int32_t tyre_level;
  int32_t armour_level;
  int32_t car_model;    // 0..5
  int32_t reserved[3];  // carried through saves unchanged
  int32_t colour;       // row of the licence colours (players) or the computer colours
  int32_t money;
  int32_t loan_tier;   // 0..4, -1 none
  int32_t loan_races;  // 1..4, -1 none
  int32_t car_value;   // price paid for the car and its upgrades
  int32_t face;        // 0..19; a computer driver's name index too
  int32_t points;
  int32_t place;  // standings place 1..20
  int32_t races_won;
  int32_t races_driven;
  int32_t race_income;
  int32_t total_income;
  int32_t mines;  // market goods bought for the next race: 8 or 0
  int32_t spikes;
  int32_t rocket_fuel;
  int32_t sabotage;
};

extern DriverRecord Roster[kRosterSize];

// The computer drivers' names; index j is also portrait j and colour row j.
extern const char RosterNames[kRosterSize][kRosterNameBytes];
// The car model of each row at the start of a career (row 19 is the player's).
extern const int32_t RosterCarModels[kRosterSize];

// Game-wide settings. The difficulty is the configuration's `Difficulty` and the
// message area's visibility is `msglog_visible`: one value each, kept by their owners.
struct GameFlagsRec {
  int32_t weapons_on;        // guns, mines, market, side jobs and sabotage
  int32_t net_start_money;   // each network player's start money, at least 100
  int32_t net_player_count;  // 2..4
  int32_t player_index;      // the local player's roster row
};
extern GameFlagsRec GameFlags;

// The local player's row (player_index brought into the roster's range).
DriverRecord& career_player();
// True when the player's points are above every other row's (and above 0 when
// all others are 0 or below): a tie for first is not a lead.
bool career_player_leads_alone();

// The values of a new career: roster rows, player's row, shop browsing state
// and market stock; no drawing. career_init_roster adds the menu palette.
void career_roster_new();
void career_init_roster();
// Market stock after a race: all four goods, sabotage only when the player does
// not lead alone, never in a network game.
void career_update_leader_flag();
// Back to "no career running": menus, one-shot flags, roster, first race.
void career_reset_new_game();

const char* career_local_driver_name();
// The fortune teller's shown-marks (post-race screens).
void career_reset_fortunes();
