// The career's lasting state: the twenty drivers of the roster (the career
// player among them), the game-wide settings, and the rule that decides who
// leads. The career, the network game and the menus share these records; a new
// career's values are set by the career (career/new_career.h).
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

// Market stock after a race: all four goods, sabotage only when the player does
// not lead alone, never in a network game.
void career_update_leader_flag();

const char* career_local_driver_name();

// What the menus and the text entry set in the career's state.
void career_set_first_turn_flags(int on);  // the four one-shot flags of a new career
int career_finished_flag();
void career_clear_finished_flag();
void career_set_local_player_row(int row);
void career_clear_player_identity();  // the player's face 0 and empty name
void career_player_set_face_colour(int face, int colour);
void career_player_set_face(int face);

// "speed makes me dizzy", "i live to ride", "petrol in my veins" for 0, 1, 2;
// values outside are brought into range.
const char* difficulty_name(int difficulty);
