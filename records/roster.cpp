/*
 * Holds the single instances of the career's records and the small functions the menus use to
 * change them. The local player's row is found through GameFlags.player_index, which is clamped on
 * use, so a stray index still lands inside Roster. The sole-leader rule decides whether sabotage
 * is stocked in the market.
 */
#include "records/roster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/palette.h"
#include "net/transport.h"
#include "records/career_state.h"

DriverRecord Roster[kRosterSize];
// Weapons on, 10000 start money, two network players, local player in row 19.
GameFlagsRec GameFlags = {1, 10000, 2, kPlayerStartRow};
CareerEventFlagsRec CareerEventFlags{};
MarketStockRec MarketStock = {1, 1, 1, 1};
HubStateRec HubState = {5, 1, 0, 0, 0, 0, 0, 0, 0};
SignupGridRec SignupGrid = {{}, {}, -1, 0, 0};
SideJobStateRec SideJobState = {0, 0, 0, {}, 5};

const char RosterNames[kRosterSize][kRosterNameBytes] = {
    "ACE VOLTZ", "KIT RAMBLE", "BUZZ KRANK", "RUSTY RORY", "PISTON PAM", "BAD BOB",   "FINN FROST",
    "BRETT BOLT", "JAX JOLT",  "NITRO NERO", "OTTO ROUX",  "DOLLY DUST", "COLD CARL", "RIKU ZANE",
    "VERA VROOM", "GASSY GABE", "DEX DUNE",  "ROXY RAGE",  "SHADY SHAW", "TRACTOR TY"};

const int32_t RosterCarModels[kRosterSize] = {5, 5, 5, 4, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 0, 0, 0};

// Returns the live record, so writing through it changes Roster. An index of 25 would give row 19.
DriverRecord& career_player() { return Roster[std::clamp(GameFlags.player_index, 0, kRosterSize - 1)]; }

bool career_player_leads_alone() {
  const int me = std::clamp(GameFlags.player_index, 0, kRosterSize - 1);
  int32_t best_other = 0;
  for (int r = 0; r < kRosterSize; ++r)
    if (r != me) best_other = std::max(best_other, Roster[r].points);
  return Roster[me].points > best_other;
}

void career_update_leader_flag() {
  // The full restock comes first, so goods that sold out return; only sabotage is then withdrawn.
  MarketStock = {1, 1, 1, 1};
  if (MpConnected) {
    MarketStock.sabotage = 0;
    return;
  }
  MarketStock.sabotage = career_player_leads_alone() ? 0 : 1;
}

const char* career_local_driver_name() { return career_player().name; }

// What the menus and the text entry set in the career's state.

void career_set_first_turn_flags(int on) {
  CareerEventFlags.intro_first_turn = on;
  CareerEventFlags.market_intro_pending = on;
  CareerEventFlags.warn_medium = on;
  CareerEventFlags.warn_hard = on;
}

int career_finished_flag() { return CareerEventFlags.career_finished; }
void career_clear_finished_flag() { CareerEventFlags.career_finished = 0; }

void career_set_local_player_row(int row) { GameFlags.player_index = std::clamp(row, 0, kRosterSize - 1); }

void career_clear_player_identity() {
  DriverRecord& me = career_player();
  me.face = 0;
  // Clears all twelve bytes, not just the first.
  std::memset(me.name, 0, sizeof me.name);
}

void career_player_set_face(int face) { career_player().face = std::clamp(face, 0, kFaces - 1); }

void career_player_set_face_colour(int face, int colour) {
  career_player_set_face(face);
  career_player().colour = std::clamp(colour, 0, 255);
  // The palette input gets the clamped value from the record, not the argument, so the two agree.
  MenuPaletteIn.player_colour = career_player().colour;
}

const char* difficulty_name(int difficulty) {
  static const char* const kNames[3] = {"speed makes me dizzy", "i live to ride", "petrol in my veins"};
  // -5 reads entry 0 and 7 reads entry 2.
  return kNames[difficulty < 0 ? 0 : difficulty > 2 ? 2 : difficulty];
}
