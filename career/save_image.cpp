/*
 * Moves a career between the live globals, a SaveGame and the byte image of a save slot.
 * save_capture and save_encode lead outwards, save_decode and save_restore back in; a SaveGame
 * sits in the middle, so an image can be rejected before the running career is touched. Scrambling
 * is left to the caller: the image here is always the plain one. Encoder and decoder share one
 * table of offsets and members, which keeps both directions in step.
 */
#include "career/save_image.h"

#include <cstring>

#include "core/config.h"
#include "core/palette.h"
#include "format/bytes.h"
#include "records/career_state.h"
#include "records/catalogue.h"

using bytes::get_i32le;
using bytes::put_i32le;

namespace {

// Offsets in a 108-byte record.
constexpr int kRecName = 0, kRecDamage = 12, kRecEngine = 16, kRecTyre = 20, kRecArmour = 24, kRecModel = 28,
              kRecReserved = 32, kRecColour = 44, kRecMoney = 48, kRecLoanTier = 52, kRecLoanRaces = 56,
              kRecCarValue = 60, kRecFace = 64, kRecPoints = 68, kRecPlace = 72, kRecWon = 76, kRecDriven = 80,
              kRecRaceIncome = 84, kRecTotalIncome = 88, kRecMines = 92, kRecSpikes = 96, kRecRocket = 100,
              kRecSabotage = 104;

// The int32 fields after the name and the reserved values, in file order.
struct IntField {
  // Byte offset from the start of the driver's record, not of the image.
  int offset;
  int32_t DriverRecord::*member;
};
// Each entry carries its own offset, so the order of entries does not affect the image. A field
// listed here is both written and read; the name and the reserved values are handled separately.
constexpr IntField kIntFields[] = {
    {kRecDamage, &DriverRecord::damage},         {kRecEngine, &DriverRecord::engine_level},
    {kRecTyre, &DriverRecord::tyre_level},       {kRecArmour, &DriverRecord::armour_level},
    {kRecModel, &DriverRecord::car_model},       {kRecColour, &DriverRecord::colour},
    {kRecMoney, &DriverRecord::money},           {kRecLoanTier, &DriverRecord::loan_tier},
    {kRecLoanRaces, &DriverRecord::loan_races},  {kRecCarValue, &DriverRecord::car_value},
    {kRecFace, &DriverRecord::face},             {kRecPoints, &DriverRecord::points},
    {kRecPlace, &DriverRecord::place},           {kRecWon, &DriverRecord::races_won},
    {kRecDriven, &DriverRecord::races_driven},   {kRecRaceIncome, &DriverRecord::race_income},
    {kRecTotalIncome, &DriverRecord::total_income}, {kRecMines, &DriverRecord::mines},
    {kRecSpikes, &DriverRecord::spikes},         {kRecRocket, &DriverRecord::rocket_fuel},
    {kRecSabotage, &DriverRecord::sabotage},
};

// Both ends are included.
bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A record that the shop, the race and the standings can use as it stands.
bool record_valid(const DriverRecord& r) {
  // The terminator must lie within the 12 bytes, which leaves 11 for the text. Later code can then
  // treat the name as an ordinary string.
  if (!std::memchr(r.name, 0, sizeof r.name)) return false;
  // The model is looked up first because the upper limits of the three upgrade levels come from
  // it.
  const CarSpec* model = car_spec(r.car_model);
  if (!model) return false;
  if (!in_range(r.engine_level, 0, model->engine_levels) || !in_range(r.tyre_level, 0, model->tyre_levels) ||
      !in_range(r.armour_level, 0, model->armour_levels))
    return false;
  if (!in_range(r.face, 0, kFaces - 1) || !in_range(r.colour, 0, 255) || !in_range(r.damage, 0, 100)) return false;
  // Tier and races left must agree: both -1, or both within a running loan's range. Tier 2 with -1
  // races is refused.
  bool no_loan = r.loan_tier == -1 && r.loan_races == -1;
  bool loan = in_range(r.loan_tier, 0, 4) && in_range(r.loan_races, 1, 4);
  if (!no_loan && !loan) return false;
  return (r.mines == 0 || r.mines == 8) && in_range(r.spikes, 0, 1) && in_range(r.rocket_fuel, 0, 1) &&
         in_range(r.sabotage, 0, 1);
}

}  // namespace

SaveGame save_capture(const char* name) {
  SaveGame g{};
  g.player_index = GameFlags.player_index;
  g.weapons_on = GameFlags.weapons_on;
  g.difficulty = cfg_difficulty();
  // The zeroed struct has one byte more than can be copied, so a name of 15 or more characters
  // still ends in a terminator. A null name leaves it empty.
  if (name) std::strncpy(g.name, name, kSaveNameBytes);
  std::memcpy(g.rows, Roster, sizeof g.rows);
  return g;
}

void save_encode(const SaveGame& g, uint8_t image[kSaveBlockBytes]) {
  std::memset(image, 0, kSaveBlockBytes);
  image[1] = static_cast<uint8_t>(g.player_index);
  image[2] = static_cast<uint8_t>(g.weapons_on);
  image[3] = static_cast<uint8_t>(g.difficulty);
  // Fifteen characters fill the field with no terminator in the image; save_decode supplies it
  // again.
  std::memcpy(image + kSaveNameOffset, g.name, strnlen(g.name, kSaveNameBytes));
  for (int i = 0; i < kRosterSize; ++i) {
    // Row 0 starts at byte 19 and row 19 at 19 + 19 * 108 = 2071, so the last record ends exactly
    // at 2179.
    uint8_t* rec = image + kSaveRecordsOffset + i * kSaveRecordBytes;
    const DriverRecord& r = g.rows[i];
    // The name keeps a terminator inside its field whatever the record held.
    std::memcpy(rec + kRecName, r.name, strnlen(r.name, sizeof r.name - 1));
    for (int k = 0; k < 3; ++k) put_i32le(rec + kRecReserved + 4 * k, r.reserved[k]);
    for (const IntField& f : kIntFields) put_i32le(rec + f.offset, r.*f.member);
  }
}

bool save_decode(const uint8_t* image, size_t size, SaveGame* out) {
  if (!image || !out || size != kSaveBlockBytes) return false;
  // Everything is read into a local copy, and out is assigned only after the last record has
  // passed, so a bad row 19 cannot leave a half-loaded game behind.
  SaveGame g{};
  g.player_index = image[1];
  g.weapons_on = image[2];
  g.difficulty = image[3];
  // These come from unsigned bytes, so only the upper limits need a test.
  if (g.player_index >= kRosterSize || g.weapons_on > 1 || g.difficulty > 2) return false;
  // Copies 15 bytes into a field of 16; the last one stays zero from the initialisation and ends
  // the name.
  std::memcpy(g.name, image + kSaveNameOffset, kSaveNameBytes);
  for (int i = 0; i < kRosterSize; ++i) {
    const uint8_t* rec = image + kSaveRecordsOffset + i * kSaveRecordBytes;
    DriverRecord& r = g.rows[i];
    std::memcpy(r.name, rec + kRecName, sizeof r.name);
    for (int k = 0; k < 3; ++k) r.reserved[k] = get_i32le(rec + kRecReserved + 4 * k);
    for (const IntField& f : kIntFields) r.*f.member = get_i32le(rec + f.offset);
    if (!record_valid(r)) return false;
  }
  *out = g;
  return true;
}

// Takes the values without checking them, so a game from a file must have passed save_decode. The
// player's row and the roster are set before career_player is called, since the palette colour and
// the market stock are read from that driver.
void save_restore(const SaveGame& g) {
  GameFlags.player_index = g.player_index;
  GameFlags.weapons_on = g.weapons_on;
  Difficulty = g.difficulty;
  std::memcpy(Roster, g.rows, sizeof Roster);
  const DriverRecord& me = career_player();
  MenuPaletteIn.player_colour = me.colour;
  // Stock is the reverse of what the player holds: 8 mines already bought leave none on the
  // market, 0 leave one lot.
  MarketStock.mines = me.mines == 8 ? 0 : 1;
  MarketStock.spikes = me.spikes == 1 ? 0 : 1;
  MarketStock.rocket_fuel = me.rocket_fuel == 1 ? 0 : 1;
  MarketStock.sabotage = me.sabotage == 1 ? 0 : 1;
}

void save_caption_of(const char (&name)[kSaveNameBytes + 1], char (&caption)[kSaveNameBytes + 1]) {
  size_t n = strnlen(name, kSaveNameBytes);
  for (size_t i = 0; i < n; ++i) {
    // Made unsigned so that bytes above 127 compare as large values: 233 becomes '?' rather than a
    // negative number.
    unsigned char c = static_cast<unsigned char>(name[i]);
    caption[i] = c >= 32 && c <= 126 ? static_cast<char>(c) : '?';
  }
  caption[n] = 0;
}
