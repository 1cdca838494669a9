// The ten circuits. Corners are listed in the driving direction; patches are
// placed by fractions of the lap from the start line.
#include "tools/datagen/track_design.h"

namespace track {

namespace {

using race_pal::Look;
using race_pal::Tone;
namespace rp = race_pal;

// The colours every look starts from; each setting overrides what differs.
Look base_look() {
  // Value-initialised first, so a ramp not set below keeps its default. Each ramp is three colours
  // from dark to light, no component above 63. An override in a design replaces the whole ramp, so
  // it has to give all three colours even if only one differs.
  Look l{};
  l.ramps[rp::kAsphalt] = {{8, 9, 11}, {22, 23, 26}, {44, 45, 48}};
  l.ramps[rp::kConcrete] = {{20, 20, 19}, {38, 38, 36}, {58, 58, 55}};
  l.ramps[rp::kPaint] = {{40, 40, 38}, {56, 56, 52}, {63, 63, 60}};
  l.ramps[rp::kKerb] = {{24, 2, 2}, {52, 8, 6}, {63, 30, 26}};
  l.ramps[rp::kGroundA] = {{6, 16, 4}, {16, 34, 8}, {34, 52, 20}};
  l.ramps[rp::kGroundB] = {{4, 12, 3}, {12, 26, 6}, {24, 40, 12}};
  l.ramps[rp::kGroundC] = {{14, 9, 4}, {28, 19, 10}, {44, 34, 22}};
  l.ramps[rp::kFoliage] = {{2, 10, 3}, {8, 28, 8}, {28, 48, 16}};
  l.ramps[rp::kWood] = {{12, 7, 3}, {30, 18, 8}, {48, 34, 18}};
  l.ramps[rp::kWater] = {{4, 14, 30}, {12, 34, 52}, {44, 58, 63}};
  l.ramps[rp::kBarrier] = {{18, 18, 18}, {36, 36, 35}, {58, 58, 56}};
  l.ramps[rp::kWallA] = {{30, 26, 20}, {50, 44, 34}, {63, 60, 52}};
  l.ramps[rp::kRoof] = {{20, 6, 4}, {42, 16, 10}, {58, 34, 24}};
  l.ramps[rp::kAccent1] = {{40, 8, 24}, {60, 30, 40}, {63, 58, 20}};
  l.ramps[rp::kAccent2] = {{30, 24, 2}, {56, 46, 6}, {63, 60, 30}};
  l.scenery = {{26, 22, 18}, {46, 40, 32}, {63, 58, 48}};
  return l;
}

// Fills in the values that designs share, and each design then overwrites what differs. Corners
// and patches are left empty: a design must supply its own corners, while no patches simply means
// a road without effect surfaces.
Design base(const char* name, int w, int h, uint32_t seed, Theme theme) {
  Design d{};
  d.name = name;
  d.width = w;
  d.height = h;
  // The ground painters add offsets from 21 to 73 to this seed. The designs' seeds are multiples
  // of 101, so no two designs reach the same noise seed there; keep new seeds at least that far
  // apart.
  d.seed = seed;
  d.theme = theme;
  d.look = base_look();
  // These three add up from the centre line outwards: the road ends at 34, wall_at gives 34 + 22 =
  // 56 and corridor gives 56 + 7 = 63 pixels. Changing one of them in a design moves everything
  // outside it.
  d.half_width = 34;
  d.verge = 22;
  d.barrier_width = 7;
  d.ground = Ground::kGrass;
  d.verge_kind = Verge::kGrass;
  d.barrier = Barrier::kTyres;
  // Corners count from 0, so 1 means the straight from the first listed corner to the second. A
  // design that reorders its corners moves its start line too, and with it all its patches, which
  // are measured from that line.
  d.start_corner = 1;
  d.start_fraction = 0.45;
  return d;
}

// Runs almost entirely on the defaults of base(): only the corners are its own, so any change to
// those defaults shows here first. It has no patches.
Design suburbia() {
  Design d = base("TR1", 1280, 960, 101, Theme::kSuburb);
  // The list is a closed loop, the last corner leading back to the first. The corner at x = 160
  // leaves 160 - 63 = 97 pixels between the corridor and the canvas edge; keep such a margin when
  // moving corners.
  d.corners = {{160, 170, 100}, {760, 150, 80}, {900, 330, 70}, {1120, 300, 90}, {1120, 800, 100},
               {700, 800, 70},  {600, 620, 60}, {450, 800, 70}, {160, 800, 100}};
  return d;
}

Design downtown() {
  Design d = base("TR2", 1600, 1200, 202, Theme::kCity);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{6, 7, 10}, {18, 19, 23}, {40, 41, 46}};
  // The concrete ground painter draws from kGroundA alone, so this grey decides the whole ground
  // layer; the green kGroundC below does not show up in that layer.
  l.ramps[rp::kGroundA] = {{18, 18, 19}, {34, 34, 35}, {54, 54, 55}};
  l.ramps[rp::kGroundB] = {{12, 12, 14}, {24, 24, 27}, {40, 40, 43}};
  l.ramps[rp::kGroundC] = {{6, 14, 4}, {14, 30, 8}, {30, 46, 18}};
  l.ramps[rp::kRoof] = {{10, 10, 12}, {24, 24, 27}, {44, 44, 48}};
  l.ramps[rp::kKerb] = {{30, 24, 2}, {58, 48, 6}, {63, 62, 30}};
  l.scenery = {{16, 20, 28}, {34, 40, 50}, {56, 60, 63}};
  // The last four corners shift the left-hand leg from x = 140 to 230 and back, a sidestep of 90
  // pixels, before the loop closes at the first corner.
  d.corners = {{140, 140, 60}, {1460, 140, 60}, {1460, 540, 55}, {1120, 540, 50}, {1120, 760, 50},
               {1460, 760, 55}, {1460, 1060, 60}, {760, 1060, 50}, {760, 860, 50}, {420, 860, 50},
               {420, 1060, 50}, {140, 1060, 60}, {140, 720, 40}, {230, 650, 40}, {230, 520, 40}, {140, 450, 40}};
  // Widens the corridor to 34 + 26 + 7 = 67 pixels, which leaves 140 - 67 = 73 to the canvas edge
  // at the outer corners.
  d.verge = 26;
  d.ground = Ground::kConcrete;
  d.verge_kind = Verge::kPavement;
  d.barrier = Barrier::kConcrete;
  d.start_corner = 1;
  d.start_fraction = 0.3;
  // The first puddle covers offsets -30 to -8, left of the centre line, and leaves 34 + 8 = 42
  // pixels of clear road on the right. The second lies on the right, so the clear side changes.
  d.patches = {{0.55, 0.57, -30, -8, kPuddle}, {0.82, 0.835, 6, 28, kPuddle}};
  return d;
}

Design utopia() {
  Design d = base("TR3", 1440, 1120, 303, Theme::kComplex);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{6, 10, 12}, {16, 22, 26}, {36, 44, 48}};
  l.ramps[rp::kConcrete] = {{24, 28, 30}, {44, 48, 50}, {60, 62, 63}};
  l.ramps[rp::kPaint] = {{10, 40, 44}, {30, 58, 60}, {52, 63, 63}};
  l.ramps[rp::kKerb] = {{4, 14, 36}, {10, 32, 58}, {36, 52, 63}};
  l.ramps[rp::kGroundA] = {{24, 28, 30}, {40, 44, 46}, {56, 60, 61}};
  l.ramps[rp::kGroundB] = {{6, 22, 24}, {14, 38, 40}, {32, 56, 56}};
  l.ramps[rp::kGroundC] = {{6, 8, 14}, {14, 18, 28}, {30, 36, 48}};
  l.ramps[rp::kFoliage] = {{2, 14, 10}, {8, 34, 24}, {30, 54, 40}};
  l.ramps[rp::kBarrier] = {{20, 24, 28}, {40, 46, 50}, {60, 63, 63}};
  l.ramps[rp::kAccent2] = {{4, 24, 30}, {10, 50, 58}, {40, 63, 63}};
  l.scenery = {{22, 28, 32}, {42, 50, 54}, {60, 63, 63}};
  // A figure of eight: the two diagonals cross in the middle.
  d.corners = {{200, 200, 110}, {1240, 920, 110}, {1240, 200, 110}, {200, 920, 110}};
  // Set by hand and not worked out from the corners, so it has to change with them. Here the legs
  // from corner 0 to 1 and from 2 to 3 meet at (720, 560), the centre of the canvas.
  d.crossing = true;
  d.half_width = 36;
  d.verge = 24;
  d.ground = Ground::kConcrete;
  d.verge_kind = Verge::kPavement;
  d.barrier = Barrier::kGuardRail;
  // The straight into corner 2 is the upright right-hand side, from (1240, 920) to (1240, 200),
  // which keeps the start line off the two crossing diagonals.
  d.start_corner = 2;
  d.start_fraction = 0.66;
  // The strips are exactly half a lap apart. The second half of the corner list mirrors the first
  // from left to right, so the strips lie as mirror images too.
  d.patches = {{0.08, 0.1, -14, 14, kBoost}, {0.58, 0.6, -14, 14, kBoost}};
  return d;
}

Design rock_zone() {
  Design d = base("TR4", 1440, 1200, 404, Theme::kMountain);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{8, 9, 12}, {22, 24, 28}, {42, 44, 50}};
  l.ramps[rp::kPaint] = {{40, 34, 4}, {58, 50, 10}, {63, 62, 36}};
  l.ramps[rp::kGroundA] = {{22, 26, 34}, {44, 48, 56}, {62, 63, 63}};
  l.ramps[rp::kGroundB] = {{12, 16, 26}, {28, 34, 46}, {44, 50, 60}};
  // The snow painter uses this ramp for the rock that shows through, so it has to stand out
  // against the near-white kGroundA.
  l.ramps[rp::kGroundC] = {{10, 10, 12}, {24, 22, 22}, {42, 40, 38}};
  l.ramps[rp::kFoliage] = {{1, 8, 6}, {5, 20, 14}, {18, 36, 26}};
  l.ramps[rp::kWater] = {{20, 34, 48}, {40, 52, 60}, {56, 62, 63}};
  l.ramps[rp::kBarrier] = {{14, 14, 16}, {30, 29, 30}, {50, 48, 48}};
  l.scenery = {{18, 18, 22}, {36, 36, 40}, {58, 58, 62}};
  d.corners = {{160, 1040, 80}, {160, 180, 70}, {520, 180, 60}, {520, 560, 60},  {760, 560, 60}, {760, 180, 60},
               {1280, 180, 80}, {1280, 620, 70}, {980, 620, 60}, {980, 840, 60}, {1280, 840, 60}, {1280, 1040, 70}};
  d.ground = Ground::kSnow;
  d.verge_kind = Verge::kSnow;
  d.barrier = Barrier::kSnowBank;
  // Corner 0 is entered from the last corner, so the start lies on the bottom leg, driven from x =
  // 1280 to x = 160.
  d.start_corner = 0;
  d.start_fraction = 0.5;
  // The ice is 40 pixels wide on a road of 68. The first sheet leaves 34 - 10 = 24 pixels clear on
  // the right and only 4 on the left; the second is the reverse.
  d.patches = {{0.3, 0.34, -30, 10, kIce}, {0.66, 0.7, -10, 30, kIce}};
  return d;
}

Design snake_alley() {
  Design d = base("TR5", 1600, 1120, 505, Theme::kCanyon);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{12, 10, 9}, {26, 23, 21}, {46, 42, 38}};
  l.ramps[rp::kGroundA] = {{30, 18, 8}, {52, 36, 18}, {63, 54, 36}};
  l.ramps[rp::kGroundB] = {{22, 12, 6}, {40, 26, 12}, {56, 42, 24}};
  l.ramps[rp::kGroundC] = {{18, 6, 4}, {38, 16, 10}, {56, 32, 22}};
  l.ramps[rp::kFoliage] = {{4, 14, 6}, {14, 30, 12}, {34, 48, 24}};
  l.ramps[rp::kBarrier] = {{20, 8, 4}, {40, 20, 12}, {58, 38, 26}};
  l.scenery = {{28, 12, 6}, {46, 26, 14}, {62, 44, 30}};
  d.corners = {{160, 160, 70}, {1440, 160, 70}, {1440, 420, 60}, {400, 420, 60},
               {400, 660, 60}, {1440, 660, 60}, {1440, 960, 70}, {160, 960, 70}};
  d.ground = Ground::kSand;
  d.verge_kind = Verge::kSand;
  d.barrier = Barrier::kRock;
  // The corridor grows to 34 + 22 + 12 = 68 pixels. The closest long legs, at y = 420 and y = 660,
  // are 240 apart, so 240 - 2 * 68 = 104 pixels remain between their barriers.
  d.barrier_width = 12;
  d.start_corner = 1;
  d.start_fraction = 0.35;
  d.patches = {{0.4, 0.43, 12, 34, kRough}, {0.75, 0.78, -34, -14, kRough}};
  return d;
}

Design oasis() {
  Design d = base("TR6", 1440, 1120, 606, Theme::kOasis);
  auto& l = d.look;
  l.ramps[rp::kGroundA] = {{34, 26, 12}, {56, 46, 26}, {63, 60, 44}};
  l.ramps[rp::kGroundB] = {{26, 18, 8}, {46, 36, 18}, {60, 52, 34}};
  l.ramps[rp::kGroundC] = {{10, 16, 4}, {22, 32, 10}, {40, 48, 20}};
  l.ramps[rp::kFoliage] = {{2, 12, 4}, {10, 32, 8}, {32, 52, 18}};
  l.ramps[rp::kWater] = {{2, 18, 24}, {6, 40, 46}, {36, 60, 60}};
  l.ramps[rp::kRoof] = {{34, 8, 6}, {56, 24, 14}, {63, 48, 36}};
  l.scenery = {{34, 24, 14}, {52, 40, 26}, {63, 56, 42}};
  // All bends turn right except the one at (520, 700), which turns left and dents the loop
  // inwards.
  d.corners = {{240, 200, 150}, {900, 150, 140}, {1260, 420, 120}, {1180, 880, 140},
               {700, 960, 120}, {520, 700, 90},  {220, 880, 120}};
  d.ground = Ground::kSand;
  d.verge_kind = Verge::kSand;
  d.barrier = Barrier::kTyres;
  d.start_corner = 1;
  d.start_fraction = 0.5;
  d.patches = {{0.45, 0.48, -34, -12, kRough}};
  return d;
}

Design velodrome() {
  Design d = base("TR7", 1520, 1000, 707, Theme::kStadium);
  auto& l = d.look;
  l.ramps[rp::kGroundA] = {{6, 18, 4}, {14, 38, 8}, {32, 56, 20}};
  l.ramps[rp::kGroundB] = {{4, 14, 3}, {10, 30, 6}, {24, 46, 14}};
  l.ramps[rp::kGroundC] = {{18, 18, 20}, {34, 34, 36}, {54, 54, 56}};
  l.ramps[rp::kRoof] = {{8, 10, 20}, {16, 22, 40}, {36, 44, 60}};
  l.scenery = {{20, 20, 22}, {38, 38, 40}, {60, 60, 62}};
  d.corners = {{260, 220, 200}, {1260, 220, 200}, {1260, 780, 200}, {260, 780, 200}};
  // With the wider verge the corridor is 40 + 24 + 7 = 71 pixels. Ground and verge stay grass from
  // base().
  d.half_width = 40;
  d.verge = 24;
  d.barrier = Barrier::kConcrete;
  d.start_corner = 1;
  d.start_fraction = 0.5;
  d.patches = {{0.2, 0.225, -16, 16, kBoost}, {0.7, 0.725, -16, 16, kBoost}};
  return d;
}

Design holocaust() {
  Design d = base("TR8", 1600, 1200, 808, Theme::kWasteland);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{7, 7, 7}, {20, 19, 18}, {40, 38, 35}};
  l.ramps[rp::kGroundA] = {{14, 12, 8}, {30, 26, 18}, {48, 44, 34}};
  // The dirt painter takes this ramp for its scorched areas, hence the near-black colours.
  l.ramps[rp::kGroundB] = {{4, 4, 4}, {12, 11, 10}, {26, 24, 22}};
  l.ramps[rp::kGroundC] = {{16, 12, 10}, {32, 28, 24}, {50, 46, 42}};
  l.ramps[rp::kFoliage] = {{8, 10, 4}, {20, 22, 8}, {36, 38, 18}};
  l.ramps[rp::kWater] = {{6, 18, 2}, {18, 40, 4}, {44, 60, 20}};
  l.ramps[rp::kBarrier] = {{20, 10, 4}, {38, 22, 10}, {56, 42, 26}};
  l.scenery = {{20, 10, 8}, {38, 24, 18}, {56, 42, 34}};
  // Three dents break up the outline: on the right in to x = 1060, at the bottom up to y = 880 and
  // on the left in to x = 300.
  d.corners = {{160, 180, 80},  {1440, 180, 80}, {1440, 520, 70}, {1160, 520, 60},  {1060, 660, 50},
               {1160, 800, 50}, {1440, 800, 70}, {1440, 1040, 80}, {860, 1040, 60}, {700, 880, 50},
               {540, 1040, 50}, {160, 1040, 80}, {160, 700, 60},  {300, 600, 50},   {160, 480, 60}};
  d.ground = Ground::kDirt;
  d.verge_kind = Verge::kGravel;
  d.barrier = Barrier::kGuardRail;
  d.start_corner = 1;
  d.start_fraction = 0.5;
  d.patches = {{0.2, 0.22, -20, 4, kOil}, {0.48, 0.5, 0, 26, kRubble}, {0.7, 0.72, -26, -4, kPuddle},
               {0.88, 0.9, -6, 20, kOil}};
  return d;
}

Design bogota() {
  Design d = base("TR9", 1520, 1200, 909, Theme::kJungle);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{6, 8, 8}, {18, 21, 20}, {38, 42, 40}};
  l.ramps[rp::kGroundA] = {{2, 10, 2}, {8, 26, 6}, {24, 44, 14}};
  l.ramps[rp::kGroundB] = {{2, 8, 4}, {6, 20, 8}, {18, 36, 16}};
  l.ramps[rp::kGroundC] = {{12, 8, 4}, {26, 18, 8}, {42, 32, 18}};
  l.ramps[rp::kFoliage] = {{1, 8, 2}, {6, 26, 6}, {26, 50, 14}};
  l.ramps[rp::kWater] = {{6, 12, 8}, {16, 28, 20}, {36, 48, 40}};
  l.scenery = {{2, 10, 2}, {12, 32, 8}, {36, 56, 18}};
  // The legs at y = 620 and y = 820 are 200 apart. With a corridor of 34 + 22 + 8 = 64 pixels, 200
  // - 128 = 72 remain between their barriers, so a wider verge or barrier here eats into that
  // strip twice.
  d.corners = {{200, 200, 100}, {820, 160, 90},   {1320, 280, 100}, {1320, 620, 70}, {1000, 620, 60}, {1000, 820, 60},
               {1320, 820, 70}, {1320, 1040, 90}, {240, 1040, 100}, {200, 560, 80},  {440, 420, 60}};
  d.ground = Ground::kJungle;
  d.verge_kind = Verge::kDirt;
  d.barrier = Barrier::kLogs;
  d.barrier_width = 8;
  d.start_corner = 1;
  d.start_fraction = 0.53;
  d.patches = {{0.3, 0.32, -28, -6, kPuddle}, {0.62, 0.64, 4, 28, kPuddle}};
  return d;
}

Design arena() {
  Design d = base("TR0", 1440, 1120, 1010, Theme::kArena);
  auto& l = d.look;
  l.ramps[rp::kAsphalt] = {{4, 4, 6}, {14, 14, 17}, {32, 32, 36}};
  l.ramps[rp::kConcrete] = {{10, 10, 12}, {24, 24, 27}, {44, 44, 48}};
  l.ramps[rp::kKerb] = {{2, 2, 2}, {34, 30, 4}, {63, 58, 10}};
  l.ramps[rp::kGroundA] = {{8, 8, 10}, {20, 20, 24}, {38, 38, 42}};
  l.ramps[rp::kGroundB] = {{14, 6, 4}, {30, 14, 8}, {46, 28, 16}};
  l.ramps[rp::kGroundC] = {{2, 2, 3}, {8, 8, 10}, {20, 20, 24}};
  l.ramps[rp::kBarrier] = {{10, 10, 12}, {26, 26, 30}, {48, 48, 52}};
  l.ramps[rp::kRoof] = {{8, 8, 10}, {20, 20, 24}, {38, 38, 44}};
  l.scenery = {{12, 10, 12}, {28, 26, 30}, {50, 48, 52}};
  // A figure of eight turned on its side: top and bottom loops crossing in the middle.
  d.corners = {{300, 180, 110}, {1140, 940, 110}, {300, 940, 110}, {1140, 180, 110}};
  d.crossing = true;
  d.half_width = 36;
  d.verge = 24;
  d.ground = Ground::kConcrete;
  d.verge_kind = Verge::kGravel;
  d.barrier = Barrier::kGuardRail;
  d.start_corner = 0;
  d.start_fraction = 0.75;
  // Half a lap apart on a layout whose second half mirrors the first from top to bottom. Mirroring
  // swaps left and right, so the offsets change sign to make the slicks match.
  d.patches = {{0.25, 0.27, -24, 0, kOil}, {0.75, 0.77, 0, 24, kOil}};
  return d;
}

}  // namespace

// The order puts each design at the index of the digit in its name, "TR0" first and "TR9" last.
std::vector<Design> all_designs() {
  return {arena(), suburbia(), downtown(), utopia(), rock_zone(), snake_alley(), oasis(), velodrome(), holocaust(),
          bogota()};
}

}  // namespace track
