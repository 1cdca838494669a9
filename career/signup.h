// The race sign-up: three races offered each turn (Easy, Medium, Hard), the
// computer drivers joining at random by the cars that suit each class, the
// player's own sign-up, and the grids put in order before the race. The rules
// here change the career state only; signup_run and its drawing are the screen.
#pragma once
#include <cstdint>

inline constexpr int kRaceClasses = 3;  // 0 Easy, 1 Medium, 2 Hard
inline constexpr int kFinalRaceClass = 3;
inline constexpr int kGridCars = 4;

struct TrackOfferRec {
  uint8_t track[kRaceClasses];     // track id 0..17 offered per class
  uint8_t entrants[kRaceClasses];  // drivers signed up, 0..4
  int32_t previous[kRaceClasses];  // the track offered last time, -1 at start
};
extern TrackOfferRec TrackOffer;

// The static pool the classes draw from: Easy entries 0..4, Medium 2..7, Hard 5..8.
extern const uint8_t kTrackPool[9];
// The winner's prize shown above each column.
extern const char* const kSignupPrizeTexts[kRaceClasses];

// New offers for the three classes and an empty sign-up (the player's row
// counts as entered). A class never offers its last track again, and Medium
// differs from this turn's Easy, Hard from this turn's Medium.
void signup_pick_tracks();

// Whether a computer driver's car model suits race class c (Medium depends on
// the player's own car).
bool signup_model_fits(int race_class, int32_t model, int32_t player_model);

// One random sign-up: with chance 1 in n a computer driver joins a race that
// is not full. Returns the class he joined (his slot is entrants - 1), or -1.
int signup_join_random(int n);
// Every class filled to four at once.
void signup_fill_all();
bool signup_all_full();

// The one-shot warning owed before the player's own car goes into class c:
// 0 for Medium without a Sentinel or better, 1 for Hard without a Wraith or
// better, -1 for none. A warning given is cleared, so the next try signs up.
int signup_take_warning(int race_class);

// The player into class c at the next slot; false when the race is full.
bool signup_enter_player(int race_class);
// Every grid in descending roster row order (the lowest standing starts
// first); the player's slot follows his row.
void signup_order_grids();

// The sign-up screen: returns when the race was driven or the player missed it.
void signup_run();
// The same random sign-up with the new driver's line drawn and shown.
void signup_add_random_opponent(int n);
// The three offered races with their drivers so far, the heading, the
// message area and the status panel.
void signup_draw_tracks();
// The first turn's welcome, with its CONTINUE.
void welcome_box_show();
