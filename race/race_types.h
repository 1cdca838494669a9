// The race's records: what the caller hands over, the live cars, the per-car
// parameters, the race-wide settings and state, and the track furniture the
// race steps share. Plain data only; the one instance lives in race_world.h.
#pragma once
#include <cstdint>

#include "format/race_art.h"
#include "format/track.h"

inline constexpr int kRaceCars = 4;
inline constexpr int kRaceNameBytes = 12;
inline constexpr int kCarModelsRaced = 6;   // models 0..5 race in careers and network games
inline constexpr int kFinalOpponentModel = race_art::kFinalModel;
inline constexpr int kHeadingSteps = track_format::kHeadingSteps;  // sprite directions, 3.75 degrees apart
inline constexpr float kDegreesPerStep = 3.75f;
inline constexpr int32_t kFullReserve = 102400;  // health, ammunition and turbo: 1024 per percent
inline constexpr int kStepControls = 16;

// One tick of one car's controls, held as an int32 (one byte on the network).
namespace ctl {
inline constexpr int32_t kAccelerate = 0x01;
inline constexpr int32_t kBrake = 0x02;
inline constexpr int32_t kLeft = 0x04;
inline constexpr int32_t kRight = 0x08;
inline constexpr int32_t kTurbo = 0x10;
inline constexpr int32_t kGun = 0x20;
inline constexpr int32_t kMine = 0x40;
inline constexpr int32_t kHorn = kBrake | kMine;  // the pair only the horn produces
}  // namespace ctl

// One of the four cars as the caller hands it over and takes its results back.
struct RaceEntry {
  char name[kRaceNameBytes];  // upper case, NUL-terminated
  int32_t money_units;        // OUT
  int32_t damage;             // IN/OUT, percent 0..100
  int32_t engine_level;
  int32_t tyre_level;
  int32_t armour_level;
  int32_t rocket_fuel;
  int32_t spikes;
  int32_t mines;
  int32_t weapons;
  int32_t model;  // 0..5, 6 = the final opponent's car
  int32_t colour_r, colour_g, colour_b;  // 6-bit
  int32_t place;     // OUT, 1..4
  int32_t perf_row;  // 0..2 difficulty, 3 the local player; entry 0: -1 after a lost connection
  // Entry 0 only:
  int32_t mirrored;
  int32_t package_state;
  int32_t money_unit_value;
};

// Driving constants and live reserves of one car, built from its entry.
struct RaceCarParams {
  int32_t model;
  float top_speed;
  float base_top_speed;
  float grip;
  float size;
  float steer;
  int32_t health;  // 0..102400; below 1 the car is wrecked
  int32_t armour;  // 0..900
  int32_t rocket_fuel;
  int32_t spikes;
  int32_t mines;
  int32_t gun_fitted;
  int32_t ammo;
  int32_t turbo;
  int32_t colour_r, colour_g, colour_b;
  char name[kRaceNameBytes];
  int32_t money_units;
  int32_t place;
  int32_t boost_active;
  int32_t gun_count;
  int32_t gun_mount;
  int32_t gun_angle[4];
  int32_t gun_dist[4];
  int32_t gun_kind[4];
};

inline constexpr int kSmokePuffs = 15;

// The live state of one car.
struct RaceCar {
  int32_t checkpoint;
  int32_t screen_x, screen_y;
  int32_t heading_step;
  int32_t sprite_offset;  // car * sheet bytes + heading_step * frame bytes
  int32_t wall_hit;
  int32_t blocked_x, blocked_y;
  int32_t controls[kStepControls];    // per step of the frame, by race counter 4
  int32_t input_ring[kStepControls];  // sampled controls
  int32_t ring_write, ring_read;
  float steer_rate;
  float heading;
  float speed;
  float x, y;
  float drift;
  float turn;
  float probes[7][2];
  float push_vx, push_vy;
  float spin;
  uint8_t lap;
  uint8_t position;
  int32_t finished;
  float wheels[16];
  float prev_x, prev_y, prev_heading;
  float step_x, step_y;
  float unstick_dx, unstick_dy;
  int32_t unstick_radius, unstick_tries;
  int32_t contact_x, contact_y;
  int32_t ai_phase, ai_reverse_timer, ai_avoid_timer;
  int32_t impact_kind;
  int32_t wall_timer, contact_timer;
  int32_t engine_pitch_range;
  int32_t ai_mine_cooldown, mine_cooldown;
  int32_t spark_stage[3];
  int32_t muzzle_flash;
  int32_t spark_xy[3][2];
  int32_t muzzle_x, muzzle_y;
  int32_t wreck_fire_frame, fx_tick;
  int32_t smoke_age_a[kSmokePuffs], smoke_age_b[kSmokePuffs];
  int32_t smoke_x_a[kSmokePuffs], smoke_x_b[kSmokePuffs];
  int32_t smoke_y_a[kSmokePuffs], smoke_y_b[kSmokePuffs];
  int32_t mark_state;
  int32_t warp_timer;
  int32_t ped_hit_timer;
  int32_t horn_on;
  int32_t ai_horn;
};

inline constexpr int kTrackNameChars = 15;

// Race-wide values the caller sets before the race.
struct RaceSetup {
  char track_name[kTrackNameChars + 1];  // "TR" and the archive digit
  int32_t laps;
  int32_t first_race;  // the welcome board on the first frame
};

// The local car's clocks; the record fields travel in from and out to the caller.
struct RaceTimes {
  int32_t race_ticks, lap_ticks;
  int32_t last_lap_ticks;
  int32_t message_ticks;
  int32_t race_min, race_sec, race_hund;
  int32_t lap_min, lap_sec, lap_hund;
  int32_t best_min, best_sec, best_hund;
  int32_t record_min, record_sec, record_hund;
};

// The view is 320 x 200 without the side panel and 256 wide beside it.
inline constexpr int32_t kViewFullWidth = 320, kViewPanelWidth = 256, kViewHeight = 200;

struct RaceView {
  int32_t view_width;  // 256..320; 320 = no side panel
  int32_t half_width;
  int32_t view_height;
  int32_t half_height;
  int32_t panel_width;  // 320 - view_width
  int32_t scroll_x, scroll_y;
};

// The view's easing towards the look-ahead in front of the local car.
struct RaceCamera {
  int32_t look_x, look_y;
  int32_t target_x, target_y;
  int32_t prev_target_x, prev_target_y;
  int32_t steps_left;
};

struct RaceState {
  int32_t local_car, car_count;
  int32_t current_car;
  int32_t leave_state;  // 0 racing, -1 a quit board is open, 1 leave
  int32_t end_counter;
  int32_t start_state;  // 0 before the lights, 1 second light, 2 GO
  int32_t frame_count;
  int32_t frame_delta;
  int32_t net_active, net_poll_allowed, connection_lost, peer_aborting;
  int32_t aborting_car;  // while peer_aborting: the car whose player asked to leave
  int32_t sample_hold, sampler_runs;
  int32_t send_clock;
  int32_t last_clock;
  int32_t somebody_finished;
  int32_t wreck_count;
  int32_t wreck_order[kRaceCars];
  int32_t lap_sound_countdown;
  int32_t screech_level, screech_playing;
  int32_t lights_sound_done, lights_offset;
  int32_t finish_anim_offset, finish_anim_frame;
  int32_t engine_pitch;  // 16.16
  int32_t cheat_refill[3];
  int32_t panel_warning[3];
  int32_t tab_latch;
  int32_t race_mirrored;
};

// A dropped mine: state -1 lies on the track, 0..5 is the explosion frame.
struct MineRecord {
  int32_t x, y;
  int32_t state;
  int32_t frame_time;
};
inline constexpr int kMineRecords = 32;

inline constexpr int kBonusSlots = 20;
inline constexpr int kTrackBonusSlots = track_format::kInfoSlots;  // the ones the track file places
inline constexpr int kPickupSide = track_format::kSlotSide;

struct BonusSlot {
  int32_t x, y;  // centre; 0 = no slot
  int32_t kind;
  int32_t respawn_timer;
  int32_t age;
  int32_t label_timer;
  int32_t label_kind;
  int32_t label_value;
  uint8_t background[kPickupSide * kPickupSide];
};

inline constexpr int kPedestrians = track_format::kPedestrians;

struct Pedestrian {
  int32_t x, y;  // top-left of the sprite; 0 = none
  int32_t type;
  int32_t walk_back;
  int32_t facing;
  int32_t frame;
  int32_t dead;
  int32_t anim_tick;
};

inline constexpr int kMaxMeshes = track_format::kMaxMeshes;
inline constexpr int kMaxMeshVertices = track_format::kMaxVertices;
inline constexpr int kMaxMeshFaces = track_format::kMaxFaces;
inline constexpr int kMaxWallTextures = track_format::kMaxWallTextures;
inline constexpr int kMaxShadowPoints = track_format::kMaxShadowPoints;
inline constexpr int kMaxShadowTriangles = track_format::kMaxShadowTriangles;

// One scenery mesh; coordinates, bounds and depths carry 8 fraction bits.
// The fields from rel_x on are per-frame work.
struct SceneryMesh {
  int32_t vertex_count;
  int32_t face_count;
  int32_t vx[kMaxMeshVertices];
  int32_t vy[kMaxMeshVertices];
  int32_t vz[kMaxMeshVertices];
  int32_t min_x, max_x, min_y, max_y;
  int32_t face_a[kMaxMeshFaces];
  int32_t face_b[kMaxMeshFaces];
  int32_t face_c[kMaxMeshFaces];
  int32_t face_type[kMaxMeshFaces];
  int32_t pos_x, pos_y;
  int32_t rel_x, rel_y;
  int32_t proj_x[kMaxMeshVertices];
  int32_t proj_y[kMaxMeshVertices];
  int32_t off_screen;
  int32_t sort_key;
  int32_t sort_mesh;
};
static_assert(sizeof(SceneryMesh) == track_format::kMeshBytes);

// A flat texture laid on one mesh face; positions and texel size carry 8 fraction bits.
struct WallTexture {
  int32_t tex_width, tex_height;
  int32_t tex_offset;
  int32_t tex_x, tex_y;
  int32_t texel_size;
  int32_t tex_screen_x, tex_screen_y;
  int32_t unused;
  int32_t tex_mesh, tex_face;
};
static_assert(sizeof(WallTexture) == track_format::kWallTextureBytes);

struct TrackShadows {
  int32_t point_count, triangle_count;
  int32_t shadow_x[kMaxShadowPoints];
  int32_t shadow_y[kMaxShadowPoints];
  int32_t shadow_z[kMaxShadowPoints];  // carried by the file, read by nothing
  int32_t tri_a[kMaxShadowTriangles];
  int32_t tri_b[kMaxShadowTriangles];
  int32_t tri_c[kMaxShadowTriangles];
};

// The track's size and lap, from its header.
struct TrackHeader {
  int32_t width, height;
  int32_t checkpoints;
  int32_t map_width, map_height;  // the 4 x 4-pixel cell maps
};

inline constexpr int kDriveSectors = track_format::kSectors;

// The computer drivers' tables by driving sector.
struct DriveTables {
  float speed[kDriveSectors];
  float steer[kDriveSectors];
  float steer_work[kDriveSectors];
  int32_t avoid[kDriveSectors];
};

// The race's colour remaps, 256 entries each.
struct RaceRemaps {
  uint8_t skid[256];
  uint8_t blood[256];
  uint8_t light[256];
  uint8_t shadow[256];
};

// The per-race work buffers in the tracked heap, sized when the track's size is known.
struct RaceBuffers {
  uint8_t* track_picture;
  uint8_t* terrain_map;
  uint8_t* checkpoint_map;
  uint8_t* edge_map;
  uint8_t* scenery_textures;
  uint8_t* back_buffer;  // RaceBackBuffer; row 0 starts kBackBufferLead bytes in
  uint8_t* car_sheets;
  uint8_t* winner_anim;
  uint8_t* start_lights;
  uint8_t* message_box;
  uint8_t* message_box_work;
  uint8_t* damage_slider;
  uint8_t* panel_raster;
  uint8_t* goal_digits;
  uint8_t* mine_icon;
  uint8_t* flames[6];
  uint8_t* mine_sprite;
  uint8_t* mine_explosion;
  uint8_t* sparks;
  uint8_t* obstacle;
  uint8_t* pedestrians;
  uint8_t* splats[2];
  uint8_t* boost_flames[2];
  uint8_t* wreck_fire;
  uint8_t* smoke;
  // Panel pictures: the local car's large board, the other cars' small boards
  // in slot order, the damage picture and status bar of the local car, fonts and digits.
  uint8_t* board_large;
  uint8_t* board_small[3];
  uint8_t* damage_picture;
  uint8_t* status_bar;
  uint8_t* big_digits;
  uint8_t* tiny_font;
  uint8_t* position_digits;
  uint8_t* own_numbers;
  uint8_t* other_numbers;
  int32_t* cos_table;
  int32_t* sin_table;
};
