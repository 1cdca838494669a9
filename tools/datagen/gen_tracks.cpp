// The ten track archives "TR0.BPA".."TR9.BPA": each design drawn, mapped,
// furnished, driven by a computer driver until its sector speeds carry every
// car round, checked, and written.
#include <cmath>
#include <stdexcept>

#include "format/race_art.h"
#include "format/track.h"
#include "tools/datagen/car_sprites.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/drive_check.h"
#include "tools/datagen/race_palette.h"
#include "tools/datagen/track_design.h"
#include "tools/datagen/track_field.h"
#include "tools/datagen/track_maps.h"
#include "tools/datagen/track_paint.h"
#include "tools/datagen/track_places.h"
#include "tools/datagen/track_scenery.h"

namespace tf = track_format;

namespace {

using track::CentreLine;
using track::Design;

// Puts the design's name before each message. Being noreturn, it can also end a path that would
// otherwise have to return a value, as in the lambda that builds the centre line in gen_tracks.
[[noreturn]] void fail(const Design& d, const std::string& what) { throw std::runtime_error(d.name + ": " + what); }

// Walks the centre line (and lines beside it) for a lap from the grid, counting
// checkpoints by the race's rule: every zone must come up in order, once a lap.
void check_zone_order(const Design& d, const CentreLine& line, const track::CellMaps& maps, const track::Zones& z) {
  for (double u : {-(d.half_width - 10), 0.0, d.half_width - 10}) {
    int checkpoint = 0, laps = 0;
    double s0 = track::start_arc(d, line) - 40;
    // The walk begins 40 before the start arc and covers one lap plus 60, so it ends about 20 past
    // the start arc.
    for (double a = 0; a <= line.length() + 60; a += 2) {
      track::PathPoint p = line.at(s0 + a);
      // (-ty, tx) is the tangent turned by a quarter, so u shifts the point sideways from the
      // centre line.
      int x = static_cast<int>(p.x - p.ty * u), y = static_cast<int>(p.y + p.tx * u);
      int cell = maps.checkpoint(x, y);
      // The order of these three tests matters. With three zones, cells 1, 2, 3 raise the
      // checkpoint to 3, the reset is skipped because the count is full, and the lap is counted.
      // Further samples inside zone 3 only reset a checkpoint that is already 0. If zone 2 is
      // missed, zone 3 finds the checkpoint at 1 and resets it, so no lap is counted and the check
      // fails.
      if (cell == checkpoint + 1) ++checkpoint;
      if (cell == z.count && checkpoint < z.count) checkpoint = 0;
      if (checkpoint == z.count) checkpoint = 0, ++laps;
    }
    if (laps != 1) fail(d, "zones are not met in order along the drive (" + std::to_string(laps) + " laps)");
  }
}

// The whole grid stands on the start straight, so that every car on it faces the same way.
void check_grid_on_straight(const Design& d, const CentreLine& line) {
  if (line.delta(line.straight_start(d.start_corner), track::start_arc(d, line)) < track::kGridDepth)
    fail(d, "the grid does not fit on the start straight");
}

// Every car sheet on every grid place: no solid pixel over a wall or over another car.
void check_grid(const Design& d, const tf::TrackInfo& info, const track::TrackCanvas& c) {
  for (int model = 0; model < race_art::kCarModels; ++model) {
    for (bool spiked : {false, true}) {
      if (spiked && model == race_art::kFinalModel) continue;
      const Bytes& sheet = car_sheet(model, spiked);
      // Holds, for each map pixel, the grid place that covers it, or -1. It starts afresh for each
      // sheet, so the overlap test compares cars of one and the same sheet.
      std::vector<int> cover(static_cast<size_t>(d.width) * d.height, -1);
      for (int g = 0; g < tf::kGridPlaces; ++g) {
        const auto& p = info.grid[g];
        const uint8_t* m = sheet.data() + p.heading_step * race_art::kCarFrameBytes;
        for (int r = 0; r < race_art::kCarSide; ++r)
          for (int col = 0; col < race_art::kCarSide; ++col) {
            if (m[r * race_art::kCarSide + col] <= race_art::kSolidAbove) continue;
            // The grid position lies 20 pixels right of and below the frame's top-left corner.
            int x = static_cast<int>(p.x) - 20 + col, y = static_cast<int>(p.y) - 20 + r;
            if (track::is_wall(c.cls(x, y))) fail(d, "grid place " + std::to_string(g) + " touches a wall");
            int& o = cover[static_cast<size_t>(y) * d.width + x];
            if (o >= 0 && o != g) fail(d, "grid places " + std::to_string(o) + " and " + std::to_string(g) + " overlap");
            o = g;
          }
      }
    }
  }
}

void check_slots(const Design& d, const tf::TrackInfo& info, const track::TrackCanvas& c) {
  for (int i = 0; i < tf::kInfoSlots; ++i) {
    int x = static_cast<int>(info.slots[i].x), y = static_cast<int>(info.slots[i].y);
    // Keeps the 16 x 16 box read below on the map: x = 8 reads from column 0, and x = width - 8
    // reads up to column width - 1.
    if (x < 8 || y < 8 || x + 8 > d.width || y + 8 > d.height) fail(d, "bonus slot outside the map");
    for (int dy = -8; dy < 8; ++dy)
      for (int dx = -8; dx < 8; ++dx) {
        uint8_t k = c.cls(x + dx, y + dy);
        // Only pixels less than 3 from the slot's centre must be road or painted line: offset (2,
        // 2) gives 8 and is tested, (3, 0) gives 9 and is not. A wall is refused anywhere in the
        // box.
        if (k != track::kRoad && k != track::kPaintLine && (dx * dx + dy * dy) < 9)
          fail(d, "bonus slot " + std::to_string(i) + " is off the road");
        if (track::is_wall(k)) fail(d, "bonus slot " + std::to_string(i) + " touches a wall");
      }
  }
  for (int i = 0; i < tf::kPedestrians; ++i) {
    // Unlike a bonus slot, a pedestrian's position is the top-left corner of its 16 x 16 box.
    const auto& p = info.pedestrians[i];
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 16; ++dx)
        if (track::is_wall(c.cls(p.x + dx, p.y + dy))) fail(d, "pedestrian " + std::to_string(i) + " stands in a wall");
  }
}

// Laps every car of the check list from the pole place, normally and on the
// overtaking line; where a car touches a wall, the sector and the two before
// it get a lower speed, until every car laps cleanly.
void tune_and_check_drive(const Design& d, const track::TrackCanvas& c, const track::CellMaps& maps,
                          const track::Zones& z, const tf::TrackInfo& info, track::DriveTables& t) {
  // Depends on the painted canvas alone, which tuning does not change, so one computation serves
  // all rounds.
  const std::vector<uint8_t> near = track::cells_near_walls(c);
  track::DriveWorld world{c, maps, t, z.count, near};
  for (int round = 0;; ++round) {
    // Indexed by sector number from 1, so entry 0 stays unused and the zone count must not exceed
    // 255.
    std::vector<int> walls(256, 0);
    std::string failure;
    for (const track::DriveConfig& car : track::drive_configs()) {
      for (bool avoiding : {false, true}) {
        track::DriveResult r = track::drive_laps(world, car, info.grid[0].x, info.grid[0].y,
                                                 static_cast<int>(info.grid[0].heading_step), 2, avoiding);
        // Only the first failure of a round is kept, for the error message. An unfinished run
        // prevents success even if no wall was touched.
        if (!r.finished && failure.empty()) failure = r.failure + (avoiding ? " (overtaking)" : "");
        for (int s = 1; s <= z.count; ++s) walls[s] += r.wall_by_sector[s];
      }
    }
    int total = 0;
    for (int s = 1; s <= z.count; ++s) total += walls[s];
    if (failure.empty() && total == 0) return;
    // Rounds 0 to 8 give at most nine test drives with eight slowdowns between them. The test
    // stands before the slowdown, so speeds are never lowered without being driven again.
    if (round == 8) fail(d, failure.empty() ? "computer drivers still hit walls" : failure);
    for (int s = 1; s <= z.count; ++s) {
      if (!walls[s]) continue;
      for (int k = 0; k < 3; ++k) {
        // Steps back through sectors numbered from 1, wrapping at the start: with 12 zones, s = 1
        // gives 1, 12 and 11.
        int j = (s - 1 - k + z.count) % z.count + 1;
        // Cuts add up within a round: if sectors 5 and 6 both saw contact, sectors 4 and 5 are cut
        // twice, to about 0.77 of their speed. The floor of 0.3 keeps repeated cuts from bringing
        // a car almost to a halt.
        t.speed[j] = std::max(0.3f, t.speed[j] * 0.88f);
      }
    }
  }
}

}  // namespace

void gen_tracks(DataSet& ds) {
  for (const Design& d : track::all_designs()) {
    if (d.width % 4 || d.height % 4 || d.width < tf::kMinWidth || d.height < tf::kMinHeight)
      fail(d, "size must be a multiple of 4 and at least 324 x 200");
    // The lambda allows the line to be initialised in place while an exception from its
    // constructor is rethrown with the design's name.
    CentreLine line = [&] {
      try {
        return CentreLine(d.corners);
      } catch (const std::exception& e) {
        fail(d, e.what());
      }
    }();
    track::Field field(line, d.width, d.height, track::corridor(d) + 2, 4 * track::corridor(d));
    track::TrackCanvas canvas(d.width, d.height);
    track::paint_ground(canvas, d);
    std::vector<std::pair<double, double>> grid;
    for (const track::RoadPoint& p : track::grid_points(d, line)) grid.emplace_back(p.s, p.u);
    track::paint_road(canvas, d, line, field, grid);
    // Painting ends here. The checks, the test drives and the written picture and terrain all use
    // this canvas, so later changes to it would go unchecked.
    track::Scenery scenery = track::build_scenery(canvas, d, line, field);

    track::Zones zones = track::plan_zones(d, line);
    track::CellMaps maps = track::build_cell_maps(d, line, field, zones);
    tf::TrackInfo info;
    info.checkpoints = static_cast<uint32_t>(zones.count);
    // Has to run before the checks, which read the grid, slots and pedestrians from info; the test
    // drives also start from grid place 0.
    track::place_things(d, line, field, info);
    check_zone_order(d, line, maps, zones);
    check_grid_on_straight(d, line);
    check_grid(d, info, canvas);
    check_slots(d, info, canvas);
    track::DriveTables tables = track::plan_drive_tables(line, zones);
    // Changes the tables in place, so the speeds encoded below are the tuned ones.
    tune_and_check_drive(d, canvas, maps, zones, info, tables);

    // Fetched only after all checks have passed, so a rejected design adds no entries here. at()
    // throws if the archive does not exist yet, where [] would create it.
    bpa_format::Writer& ar = ds.archives.at(d.name + tf::kArchiveSuffix);
    auto entry = [&](const char* suffix) { return tf::entry_name(d.name, suffix); };
    Bytes pal = race_pal::track_palette(d.look);
    add_raw(ar, entry(tf::kInfo), tf::encode_info(info), tf::kInfoBytes);
    // The game reads the packed picture into the terrain map's buffer, W x H bytes.
    add_bpk_read_into(ar, entry(tf::kPicture), tf::picture_image(d.width, d.height, pal, canvas.pixels()),
                      static_cast<size_t>(d.width) * d.height);
    add_bpk(ar, entry(tf::kTerrain), tf::picture_image(d.width, d.height, {}, canvas.classes()));
    // The checkpoint and edge maps have their own cell dimensions, cw x ch, not the picture's.
    add_bpk(ar, entry(tf::kCheckpoints), tf::picture_image(maps.cw, maps.ch, {}, maps.checkpoints));
    add_bpk(ar, entry(tf::kEdges), tf::picture_image(maps.cw, maps.ch, {}, maps.edges));
    // These three remap tables take nothing from the design, unlike the picture's palette and the
    // flip palette, which follow its look.
    add_raw(ar, entry(tf::kSkidTable), race_pal::skid_table(), tf::kRemapBytes);
    add_raw(ar, entry(tf::kTrailTable), race_pal::trail_table(), tf::kRemapBytes);
    add_raw(ar, entry(tf::kLightTable), race_pal::light_table(), tf::kRemapBytes);
    add_raw(ar, entry(tf::kDriveTables), tf::encode_drive_tables(tables.speed, tables.steer), tf::kDriveBytes);
    add_raw(ar, entry(tf::kAvoidTable), tf::encode_avoid_table(tables.avoid), tf::kAvoidBytes);
    add_bpk(ar, entry(tf::kShadows), tf::encode_shadows(scenery.shadow_points, scenery.shadow_triangles));
    add_bpk(ar, entry(tf::kScenery), tf::encode_scenery(scenery.meshes, scenery.textures, scenery.block));
    add_raw(ar, entry(tf::kFlipPalette), race_pal::flip_palette(d.look), tf::kFlipPaletteBytes);
  }
}
