// The one race: the caller's hand-over records, everything the running race
// owns (cleared whole at the start of every race), the options that outlive
// races, and the per-race steps every race Part shares.
#pragma once
#include <cstdint>

#include "race/race_types.h"

// Filled by the caller (career round trip or network game) before the race;
// the results come back in them.
extern RaceEntry RaceEntries[kRaceCars];
extern RaceSetup RaceSetupIn;
// The next race opens with the welcome board.
void race_set_first_race();
extern RaceTimes RaceTimesIo;

inline constexpr int kGunDamageModels = 7;

// Everything one race owns. Car index i selects cars[i], params[i] and RaceEntries[i].
struct RaceWorld {
  RaceCar cars[kRaceCars];
  RaceCarParams params[kRaceCars];
  float gun_damage[kGunDamageModels];  // by the shooter's model
  RaceState state;
  RaceView view;
  RaceCamera camera;
  MineRecord mines[kMineRecords];  // the first race counter 6 are in use
  BonusSlot slots[kBonusSlots];
  int32_t spawn_delay;
  Pedestrian peds[kPedestrians];
  TrackHeader track;
  uint8_t palette[768];  // the race palette, 6-bit components
  RaceRemaps remaps;
  DriveTables drive;
  TrackShadows shadows;
  int32_t mesh_count;
  SceneryMesh meshes[kMaxMeshes];
  int32_t texture_count;
  WallTexture textures[kMaxWallTextures];
  int32_t vertex_light[kMaxMeshes][kMaxMeshVertices];
  int32_t scene_texture_index[kMaxMeshes][kMaxMeshFaces];
  uint8_t shade_tables[3][256];
  RaceBuffers buffers;
};
extern RaceWorld Race;

// Frees the race's buffers and clears everything the race owns; the hand-over
// records and the options stay. A race starts from here, and so does a test.
void race_world_clear();

// True in a race of a network game.
bool race_is_networked();

// Options 1..5 (side panel, music, effects, scenery textures, track shadows):
// all on at start-up and kept from race to race. Other numbers are ignored / read 0.
namespace raceopt {
inline constexpr int kSidePanel = 1, kMusic = 2, kEffects = 3, kTextures = 4, kShadows = 5;
}
void raceopt_set(int n, int32_t value);
int32_t raceopt_get(int n);
void raceopt_on(int n);
void raceopt_off(int n);
void raceopt_toggle(int n);
// Test seam: all options back to their start-up value.
void raceopt_reset_for_tests();

// One car's part of a simulation step.
using RaceCarStep = void (*)(int car);
// Calls step(i) for every car below the car count, in ascending order.
void race_for_each_car(RaceCarStep step);
// The per-car steps; each sets current_car and runs its car's part.
void race_cb_ai_drive(int car);
void race_cb_physics(int car);
void race_cb_mines(int car);
void race_cb_pedestrians(int car);
void race_cb_pickups(int car);
void race_cb_gun(int car);
// The car part of one simulation step, in its fixed order: computer drivers,
// physics, collisions, mines, pedestrians (single player), pickups, guns.
void race_simulate_cars();

// The per-race reset the set-up runs (twice).
void race_reset_state();
// Start-of-race state of all four car records, after the grid places are set.
void race_init_car_objects();
void startlights_reset();
// Ten palette entries from `first`: five shades up to the colour, five towards white.
void pal_build_shade_ramp(int first, int red, int green, int blue);
