// The career's records besides the roster: the event flags the races leave for
// the shop and the results, the market's stock, the shop hub's browsing state
// and the sign-up grid. Single instances that live for the whole run.
#pragma once
#include <cstdint>

struct CareerEventFlagsRec {
  // Race outcome.
  int32_t player_finish_place;  // 1..4 of the last race, read by the statistics
  int32_t hub_finish_place;     // the same for the hub's last-place dialogue
  int32_t win_streak;
  int32_t no_damage_bonus;
  int32_t all_wrecked_bonus;
  int32_t lapped;
  int32_t race_prize_income;
  int32_t race_bonus_income;
  int32_t back_from_race;  // the hub runs its entry sequence
  // Network game.
  int32_t netgame_race_skipped;
  int32_t netgame_over;
  int32_t netgame_races;
  int32_t netgame_races_done;
  // One-shot flags of a new career.
  int32_t intro_first_turn;
  int32_t market_intro_pending;
  int32_t warn_medium;
  int32_t warn_hard;
  // Music and the end of the career.
  int32_t music_fade_in_pending;
  int32_t was_sole_leader;
  uint8_t adversary_intro_pending;
  int32_t career_finished;
};
extern CareerEventFlagsRec CareerEventFlags;

// 1 = on sale, 0 = sold out or not offered.
struct MarketStockRec {
  int32_t mines;
  int32_t spikes;
  int32_t rocket_fuel;
  int32_t sabotage;
};
extern MarketStockRec MarketStock;

// The rotating dealer car's frame is DealerCarFrame (menu/widgets.h): the
// licence card's cursor turns the same car.
struct HubStateRec {
  int32_t hub_cursor;    // 0 dealer, 1 engine, 2 tyres, 3 armour, 4 repair, 5 Continue
  int32_t dealer_model;  // 0..5
  int32_t engine_anim_frame;
  int32_t tyre_anim_frame;
  int32_t repair_anim_frame;
  int32_t continue_anim_frame;
  int32_t armour_anim_frame;
  int32_t armour_anim_falling;
  int32_t panel_redraw_countdown;
};
extern HubStateRec HubState;

// The side job accepted for the next race and, after it, its outcome (a
// reward level negated when the job failed).
struct SideJobStateRec {
  int32_t pill_reward;  // 0 none, 1..6, or -1..-6 after a failed run
  int32_t hit_reward;   // the same for a hit job
  int32_t hit_target;   // roster row of the hit job's target
  char hit_target_name[12];
  int32_t offer_chance;  // percent
};
extern SideJobStateRec SideJobState;

struct SignupGridRec {
  uint8_t entered[20];
  uint8_t grid[3][4];
  int32_t player_class;    // -1 none, 0..2, 3 the final race
  int32_t player_slot;     // 0..3
  int32_t selected_class;  // the highlighted column 0..2
};
extern SignupGridRec SignupGrid;
