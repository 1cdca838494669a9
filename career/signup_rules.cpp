#include <algorithm>

#include "career/signup.h"
#include "core/clib.h"
#include "records/career_state.h"
#include "records/roster.h"

TrackOfferRec TrackOffer = {{}, {}, {-1, -1, -1}};

const uint8_t kTrackPool[9] = {0, 7, 5, 3, 4, 2, 8, 1, 6};
const char* const kSignupPrizeTexts[kRaceClasses] = {"$750", "$3000", "$12000"};

namespace {

// The random draws give up after this many tries and take the first choice
// that fits instead, so a sign-up can never hang on its dice.
constexpr int kTrackDraws = 200;
constexpr int kClassDraws = 50;
constexpr int kDriverDraws = 100;
constexpr int kDriverRounds = 200;

struct PoolRange {
  int first, count;
};
constexpr PoolRange kPools[kRaceClasses] = {{0, 5}, {2, 6}, {5, 4}};

// A track of class c's pool, plain or mirrored, that differs from both ids given.
int pick_track(int c, int32_t not_a, int32_t not_b) {
  const PoolRange p = kPools[c];
  for (int i = 0; i < kTrackDraws; ++i) {
    const int t = kTrackPool[p.first + clib_rand() % p.count] + 9 * (clib_rand() % 2);
    if (t != not_a && t != not_b) return t;
  }
  for (int k = 0; k < 2 * p.count; ++k) {
    const int t = kTrackPool[p.first + k % p.count] + 9 * (k / p.count);
    if (t != not_a && t != not_b) return t;
  }
  return kTrackPool[p.first];
}

int player_row() { return std::clamp(GameFlags.player_index, 0, kRosterSize - 1); }

// A driver for class c: the first of up to 100 draws whose car suits the
// class, else the last one drawn; drawn again while already signed up.
int draw_driver(int c) {
  const int32_t mine = career_player().car_model;
  for (int round = 0; round < kDriverRounds; ++round) {
    int d = 0;
    for (int i = 0; i < kDriverDraws; ++i) {
      d = clib_rand() % kRosterSize;
      if (signup_model_fits(c, Roster[d].car_model, mine)) break;
    }
    if (!SignupGrid.entered[d]) return d;
  }
  // Unlucky dice: the first free driver who suits the class, else any free one.
  for (int pass = 0; pass < 2; ++pass)
    for (int d = 0; d < kRosterSize; ++d)
      if (!SignupGrid.entered[d] && (pass == 1 || signup_model_fits(c, Roster[d].car_model, mine))) return d;
  return -1;
}

void add_to_class(int c, int row) {
  SignupGrid.entered[row] = 1;
  SignupGrid.grid[c][TrackOffer.entrants[c]] = static_cast<uint8_t>(row);
  ++TrackOffer.entrants[c];
}

}  // namespace

void signup_pick_tracks() {
  SignupGridRec& g = SignupGrid;
  std::fill(std::begin(g.entered), std::end(g.entered), 0);
  g.entered[player_row()] = 1;
  std::fill(std::begin(TrackOffer.entrants), std::end(TrackOffer.entrants), 0);
  for (auto& row : g.grid) std::fill(std::begin(row), std::end(row), 0);
  int32_t* prev = TrackOffer.previous;
  prev[0] = pick_track(0, prev[0], prev[0]);
  prev[1] = pick_track(1, prev[1], prev[0]);
  prev[2] = pick_track(2, prev[2], prev[1]);
  for (int c = 0; c < kRaceClasses; ++c) TrackOffer.track[c] = static_cast<uint8_t>(prev[c]);
}

int signup_take_warning(int race_class) {
  constexpr int32_t kSentinel = 2, kWraith = 4;
  CareerEventFlagsRec& f = CareerEventFlags;
  const int32_t mine = career_player().car_model;
  if (race_class == 1 && f.warn_medium && mine < kSentinel) {
    f.warn_medium = 0;
    return 0;
  }
  if (race_class == 2 && f.warn_hard && mine < kWraith) {
    f.warn_hard = 0;
    return 1;
  }
  return -1;
}

bool signup_model_fits(int race_class, int32_t model, int32_t player_model) {
  switch (race_class) {
    case 0: return model >= 0 && model <= 2;
    case 1: return player_model <= 2 ? model >= 1 && model <= 3 : model >= 2 && model <= 4;
    case 2: return model >= 3 && model <= 5;
    default: return false;
  }
}

int signup_join_random(int n) {
  if (n <= 0 || clib_rand() % n != 0) return -1;
  int c = -1;
  for (int i = 0; i < kClassDraws; ++i) {
    const int draw = clib_rand() % kRaceClasses;
    if (TrackOffer.entrants[draw] < kGridCars) {
      c = draw;
      break;
    }
  }
  if (c < 0) return -1;
  const int d = draw_driver(c);
  if (d < 0) return -1;
  add_to_class(c, d);
  return c;
}

bool signup_all_full() {
  return std::all_of(std::begin(TrackOffer.entrants), std::end(TrackOffer.entrants),
                     [](uint8_t n) { return n >= kGridCars; });
}

void signup_fill_all() {
  // Each round fills a slot unless the class draws all missed or no driver is
  // free; the second can only come from a roster that lost track of who is in.
  for (int guard = 0; guard < 1000 && !signup_all_full(); ++guard) signup_join_random(1);
  for (int c = 0; c < kRaceClasses; ++c)
    while (TrackOffer.entrants[c] < kGridCars) {
      const int d = draw_driver(c);
      if (d < 0) break;
      add_to_class(c, d);
    }
}

bool signup_enter_player(int race_class) {
  if (race_class < 0 || race_class >= kRaceClasses || TrackOffer.entrants[race_class] >= kGridCars) return false;
  SignupGrid.player_slot = TrackOffer.entrants[race_class];
  SignupGrid.player_class = race_class;
  add_to_class(race_class, player_row());
  return true;
}

void signup_order_grids() {
  for (auto& row : SignupGrid.grid) std::sort(std::begin(row), std::end(row), std::greater<uint8_t>());
  const int c = SignupGrid.player_class;
  if (c < 0 || c >= kRaceClasses) return;
  for (int k = 0; k < kGridCars; ++k)
    if (SignupGrid.grid[c][k] == player_row()) SignupGrid.player_slot = k;
}
