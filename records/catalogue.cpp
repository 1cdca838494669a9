/*
 * Builds the dealer's car table once, at program start, by joining compact number rows with the
 * prose that belongs to them. make_catalogue runs make_spec for every model, and make_spec
 * composes each text from the row, the model's speeds and the shared motor descriptions. The
 * result is constant, and car_spec and car_model_name hand out pointers into it that stay good for
 * the whole run.
 */
#include "records/catalogue.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The prose of one model; the numbers come from its row of the table below.
struct ModelProse {
  const char* gun_line;     // the armed text's fourth line, ending with the tyre count
  const char* plain_close;  // the plain text's fifth line
  const char* bought[3];    // description lines of the bought text
};

// The upgrade motors, by engine level: the same words on every model, only the speed differs.
struct Motor {
  const char* name;
  const char* lines[3];
};
constexpr Motor kMotors[kMaxUpgradeLevels] = {
    {"4 cylinder motor",
     {"Four pots and a prayer. More pep", "than the stock motor and cheap", "to keep running."}},
    {"Enhanced 4 cylinder",
     {"Ported, polished and tuned. The", "same four cylinders, now with", "a lot more bite."}},
    {"V6 Injection motor", {"Six cylinders fed straight by", "injection. Smooth power all the", "way up to the red line."}},
    {"V8 Turbo Injection", {"Eight cylinders and a turbo.", "Pure brute force that pins you", "to the back of your seat."}},
};

// Top speed by model and engine level, as the status panel shows it.
constexpr int kSpeeds[kCarModelCount][kMaxUpgradeLevels + 1] = {
    {55, 60}, {65, 70, 75}, {80, 85, 90}, {95, 100, 105, 110}, {115, 120, 125, 130}, {140, 145, 150, 155, 160}};

struct ModelRow {
  const char* name;
  int32_t price;
  // levels[0] also indexes the model's speed row, so that row needs levels[0] + 1 entries.
  int32_t levels[3];  // engine, tyre, armour
  // Shorter lists are filled up with zeros by the language: Vagabond's engine {1000} becomes
  // {1000, 0, 0, 0}.
  int32_t engine[4], tyre[4], armour[4];
  int32_t repair;
  ModelProse prose;
};

const ModelRow kRows[kCarModelCount] = {
    {"Vagabond", 500, {1, 2, 1}, {1000}, {500, 1000}, {200}, 45,
     {"A single revolver. Only [2{ tire", "upgrades.",
      {"Cheap wheels for a cheap thrill.", "She rattles and smokes, but she", "still beats walking."}}},
    {"Dervish", 2500, {2, 2, 2}, {1250, 2500}, {1000, 2000}, {200, 600}, 125,
     {"A light machine gun. [2{ tire", "Light, twitchy and eager.",
      {"A little devil that spins on a", "dime. Keep her off the walls and", "she dances you to the money."}}},
    {"Sentinel", 6500, {2, 3, 2}, {2500, 3750, 5000}, {2500, 3000, 4000}, {1000, 1200}, 375,
     {"A heavy machine gun. [3{ tire", "Built like a bank vault.",
      {"Heavy steel and steady hands.", "She takes a hit and keeps on", "rolling like nothing happened."}}},
    {"Shrieker", 11500, {3, 3, 3}, {2500, 3750, 5000}, {2500, 3000, 4000}, {2025, 3925, 5950}, 575,
     {"Twin machine guns. [3{ tire", "Hear her scream down the line.",
      {"Loud, mean and hungry for road.", "The whole town hears you coming.", "Let them."}}},
    {"Wraith", 25000, {3, 4, 3}, {5000, 7500, 10000, 15000}, {4000, 5500, 6000, 7500}, {3200, 4550, 6950}, 825,
     {"Twin heavy guns. [4{ tire", "Gone before they see you.",
      {"A ghost on wheels. By the time", "they hear the engine, all they", "see is your taillights."}}},
    {"Deliverator", 45000, {4, 4, 4}, {7550, 11750, 15800, 22450}, {6000, 8500, 9750, 12500},
     {5525, 7250, 12525, 15505}, 1625,
     {"Twin cannons. [4{ tire", "The last word on any road.",
      {"The king of the road is yours.", "Whatever you ordered, this baby", "delivers it. Hot."}}},
};

// N is deduced from the destination array, so the bound follows the field's size. Text that is too
// long is cut, leaving at most 39 characters and the NUL in a 40-byte line.
template <size_t N>
void put(char (&line)[N], const std::string& text) {
  std::snprintf(line, N, "%s", text.c_str());
}

void fill(CarText& text, const std::string (&lines)[kTextLines]) {
  for (int k = 0; k < kTextLines; ++k) put(text[k], lines[k]);
}

CarSpec make_spec(int model) {
  const ModelRow& r = kRows[model];
  const int* speed = kSpeeds[model];
  // Entry 0 is the stock speed, so the number of engine levels is the index of the top speed:
  // Sentinel has 2 levels and {80, 85, 90}, giving 90.
  const int top = speed[r.levels[0]];
  CarSpec s{};
  put(s.name, r.name);
  s.price = r.price;
  std::string heading = "[" + std::string(r.name) + " - Speed " + std::to_string(speed[0]) + " mph";
  std::string boost = "Speed can be boosted to [" + std::to_string(top) + "{ mph.";
  std::string tyres = std::to_string(r.levels[1]), armour = std::to_string(r.levels[2]);
  // The Vagabond's few upgrades read "Only ..."; the others just count theirs.
  bool few = model == 0;
  // Gives "Only [2{ tire and [1{ armor" for Vagabond, whose plain_close, "upgrades.", ends the
  // sentence on the next line; the other models get that word appended below.
  std::string counts = (few ? "Only [" : "[") + tyres + "{ tire and [" + armour + "{ armor";
  if (few) {
    fill(s.text_plain, {heading, "", boost, counts, r.prose.plain_close, ""});
  } else {
    fill(s.text_plain, {heading, "", boost, counts + " upgrades.", r.prose.plain_close, ""});
  }
  // The tyre count is part of gun_line's prose and only the armour count is inserted, so a change
  // to a row's tyre level must be made in gun_line too.
  fill(s.text_armed, {heading, "", boost, r.prose.gun_line, "and [" + armour + "{ armor upgrades.", ""});
  fill(s.text_bought,
       {"[" + std::string(r.name) + " bought", "", r.prose.bought[0], r.prose.bought[1], r.prose.bought[2], ""});
  for (int level = 0; level < kMaxUpgradeLevels; ++level) {
    if (level < r.levels[0]) {
      const Motor& m = kMotors[level];
      // Level k takes speed k + 1 because entry 0 is the stock motor. The longest heading,
      // "[Enhanced 4 cylinder - Speed: [150 mph", has 38 characters and just fits a 40-byte line.
      fill(s.engine_text[level], {"[" + std::string(m.name) + " - Speed: [" + std::to_string(speed[level + 1]) + " mph",
                                  "", m.lines[0], m.lines[1], m.lines[2], ""});
    } else {
      fill(s.engine_text[level], {"N/A", "N/A", "N/A", "N/A", "N/A", "N/A"});
    }
  }
  s.engine_levels = r.levels[0];
  s.tyre_levels = r.levels[1];
  s.armour_levels = r.levels[2];
  for (int k = 0; k < kMaxUpgradeLevels; ++k) {
    s.engine_price[k] = r.engine[k];
    s.tyre_price[k] = r.tyre[k];
    s.armour_price[k] = r.armour[k];
  }
  s.repair_cost = r.repair;
  return s;
}

std::array<CarSpec, kCarModelCount> make_catalogue() {
  std::array<CarSpec, kCarModelCount> all{};
  for (int m = 0; m < kCarModelCount; ++m) all[static_cast<size_t>(m)] = make_spec(m);
  return all;
}

}  // namespace

// Filled by a run-time initialiser, so static initialisers in other source files must not read it:
// their order relative to this one is not fixed.
const std::array<CarSpec, kCarModelCount> CarCatalogue = make_catalogue();

const CarSpec* car_spec(int model) {
  return model >= 0 && model < kCarModelCount ? &CarCatalogue[static_cast<size_t>(model)] : nullptr;
}

const char* car_model_name(int model) {
  const CarSpec* s = car_spec(model);
  return s ? s->name : "";
}
