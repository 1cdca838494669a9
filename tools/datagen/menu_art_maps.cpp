// Maps of the generated circuits: the 128 x 112 snapshots of the sign-up,
// the track records and the network game's track choice, and the 360 x 274
// pictures of the pre-race screen. Each is drawn from the track's own design:
// its centre line with road, verge and barrier at the design's widths, the
// effect patches, the start line and the driving direction, on the ground of
// its setting. A mirrored track is the same map turned by 180 degrees, as the
// race turns it. The bottom rows are a dark band for the screen's captions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "format/career_art.h"
#include "records/track_tables.h"
#include "tools/datagen/menu_art.h"
#include "tools/datagen/track_design.h"

using raster::Canvas;
using raster::Point;

namespace menu_art {

namespace {

constexpr int kEarth = 32;  // 32..47 dark to light brown
constexpr int kPlainTracks = 9;

uint8_t c8(int v) { return static_cast<uint8_t>(v); }

struct Colours {
  uint8_t ground, ground_dot, verge, barrier;
};

Colours colours_of(const track::Design& d) {
  using track::Barrier;
  using track::Ground;
  using track::Verge;
  Colours c{};
  switch (d.ground) {
    case Ground::kGrass: c = {c8(kGreen + 4), c8(kGreen + 2), 0, 0}; break;
    case Ground::kSand: c = {c8(kEarth + 12), c8(kEarth + 10), 0, 0}; break;
    case Ground::kSnow: c = {c8(kGrey + 14), c8(kGrey + 11), 0, 0}; break;
    case Ground::kConcrete: c = {c8(kGrey + 6), c8(kGrey + 5), 0, 0}; break;
    case Ground::kDirt: c = {c8(kEarth + 6), c8(kEarth + 4), 0, 0}; break;
    case Ground::kJungle: c = {c8(kGreen + 2), c8(kGreen + 1), 0, 0}; break;
  }
  switch (d.verge_kind) {
    case Verge::kGrass: c.verge = c8(kGreen + 7); break;
    case Verge::kPavement: c.verge = c8(kGrey + 9); break;
    case Verge::kSand: c.verge = c8(kEarth + 14); break;
    case Verge::kSnow: c.verge = c8(kGrey + 15); break;
    case Verge::kGravel: c.verge = c8(kGrey + 8); break;
    case Verge::kDirt: c.verge = c8(kEarth + 9); break;
  }
  switch (d.barrier) {
    case Barrier::kTyres: c.barrier = c8(kGrey + 1); break;
    case Barrier::kConcrete: c.barrier = c8(kGrey + 11); break;
    case Barrier::kHedge: c.barrier = c8(kGreen + 1); break;
    case Barrier::kRock: c.barrier = c8(kEarth + 3); break;
    case Barrier::kFence: c.barrier = c8(kGrey + 9); break;
    case Barrier::kGuardRail: c.barrier = c8(kGrey + 13); break;
    case Barrier::kSnowBank: c.barrier = c8(kGrey + 10); break;
    case Barrier::kLogs: c.barrier = c8(kEarth + 2); break;
  }
  return c;
}

uint8_t patch_colour(track::Terrain t) {
  switch (t) {
    case track::kIce: return c8(kCool + 13);
    case track::kPuddle: return c8(kCool + 8);
    case track::kOil: return c8(kGrey);
    case track::kBoost: return c8(kWarm + 11);
    default: return c8(kGrey + 7);
  }
}

// Track pixels to picture pixels: the circuit's bounds fitted into a box.
struct Fit {
  double scale, ox, oy;
  double x(double tx) const { return ox + tx * scale; }
  double y(double ty) const { return oy + ty * scale; }
};

Fit fit_into(const track::CentreLine& line, double corridor, int w, int h, int margin) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (double s = 0; s < line.length(); s += 4) {
    const track::PathPoint p = line.at(s);
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  x0 -= corridor, y0 -= corridor, x1 += corridor, y1 += corridor;
  const double scale = std::min((w - 2.0 * margin) / (x1 - x0), (h - 2.0 * margin) / (y1 - y0));
  return {scale, (w - (x1 - x0) * scale) / 2 - x0 * scale, (h - (y1 - y0) * scale) / 2 - y0 * scale};
}

// A band of the given half width along the centre line, as overlapping discs.
void band(Canvas& c, const track::CentreLine& line, const Fit& f, double half, uint8_t colour) {
  const int r = std::max(1, static_cast<int>(std::lround(half * f.scale)));
  const double step = std::max(0.5 / f.scale, 1.0);
  for (double s = 0; s < line.length(); s += step) {
    const track::PathPoint p = line.at(s);
    c.disc(static_cast<int>(std::lround(f.x(p.x))), static_cast<int>(std::lround(f.y(p.y))), r, colour);
  }
}

// Arc length of the start line.
double start_s(const track::Design& d, const track::CentreLine& line) {
  const double a = line.straight_start(d.start_corner), b = line.straight_end(d.start_corner);
  return line.wrap(a + d.start_fraction * line.delta(a, b));
}

void draw_map(Canvas& c, const track::Design& d, int map_h, bool big) {
  const track::CentreLine line(d.corners);
  const Colours col = colours_of(d);
  c.rect(0, 0, c.width(), map_h, col.ground);
  raster::Rng rng(d.seed);
  const int dots = c.width() * map_h / (big ? 30 : 24);
  for (int i = 0; i < dots; ++i) {
    const int y = rng.range(0, map_h - 1);
    c.set(rng.range(0, c.width() - 1), y, col.ground_dot);
  }

  const Fit f = fit_into(line, track::corridor(d), c.width(), map_h, big ? 10 : 4);
  band(c, line, f, track::corridor(d), col.barrier);
  band(c, line, f, track::wall_at(d), col.verge);
  band(c, line, f, d.half_width + 2 / f.scale, c8(kGrey + 1));
  band(c, line, f, d.half_width, c8(kGrey + 4));

  const double s0 = start_s(d, line);
  const double len = line.length();
  for (const track::Patch& p : d.patches) {
    for (double s = p.s0 * len; s <= p.s1 * len; s += 0.5 / f.scale) {
      const track::PathPoint q = line.at(s0 + s);
      for (double u = p.u0; u <= p.u1; u += 0.5 / f.scale) {
        // > 0 right of the driving direction: the tangent turned clockwise on screen.
        const double x = q.x - q.ty * u, y = q.y + q.tx * u;
        c.set(static_cast<int>(std::lround(f.x(x))), static_cast<int>(std::lround(f.y(y))), patch_colour(p.terrain));
      }
    }
  }
  if (big) {  // the centre line's dashes
    const double dash = 18 / f.scale;
    for (double s = 0; s < len; s += 0.5 / f.scale) {
      if (std::fmod(s, 2 * dash) > dash) continue;
      const track::PathPoint q = line.at(s);
      c.set(static_cast<int>(std::lround(f.x(q.x))), static_cast<int>(std::lround(f.y(q.y))), c8(kGrey + 12));
    }
  }

  // The start line, chequered across the road, and an arrow ahead of it.
  const track::PathPoint st = line.at(s0);
  const double cell = std::max(1.0, big ? 2.0 : 1.0);
  const int n = std::max(2, static_cast<int>(2 * d.half_width * f.scale / cell));
  for (int k = 0; k < n; ++k)
    for (int row = 0; row < 2; ++row) {
      const double u = -d.half_width + (k + 0.5) * 2 * d.half_width / n;
      const double along = (row - 0.5) * cell / f.scale;
      const double x = st.x - st.ty * u + st.tx * along, y = st.y + st.tx * u + st.ty * along;
      const uint8_t ink = (k + row) % 2 ? kWhite : c8(kGrey);
      const int px = static_cast<int>(std::lround(f.x(x))), py = static_cast<int>(std::lround(f.y(y)));
      c.rect(px, py, static_cast<int>(cell), static_cast<int>(cell), ink);
    }
  const track::PathPoint ah = line.at(s0 + (big ? 90 : 160));
  const double size = big ? 7 : 4;
  const double ax = f.x(ah.x), ay = f.y(ah.y);
  c.polygon({{static_cast<int>(std::lround(ax + ah.tx * size)), static_cast<int>(std::lround(ay + ah.ty * size))},
             {static_cast<int>(std::lround(ax - ah.tx * size - ah.ty * size * 0.8)),
              static_cast<int>(std::lround(ay - ah.ty * size + ah.tx * size * 0.8))},
             {static_cast<int>(std::lround(ax - ah.tx * size + ah.ty * size * 0.8)),
              static_cast<int>(std::lround(ay - ah.ty * size - ah.tx * size * 0.8))}},
            c8(kWarm + 14));
}

// Turns the top `rows` rows by 180 degrees.
void turn_map(Canvas& c, int rows) {
  Bytes& px = c.pixels();
  std::reverse(px.begin(), px.begin() + static_cast<long>(rows) * c.width());
}

void caption_band(Canvas& c, int top) {
  c.rect(0, top, c.width(), c.height() - top, c8(kGrey + 1));
  c.rect(0, top, c.width(), 1, c8(kGrey + 6));
  c.rect(0, top + 1, c.width(), 1, c8(kWarm + 9));
}

// The band above the map, ending in the caption band's two lines.
void title_band(Canvas& c, int height) {
  c.rect(0, 0, c.width(), height, c8(kGrey + 1));
  c.rect(0, height - 2, c.width(), 1, c8(kWarm + 9));
  c.rect(0, height - 1, c.width(), 1, c8(kGrey + 6));
}

void frame_edges(Canvas& c) {
  c.frame(0, 0, c.width(), c.height(), 1, c8(kGrey + 2));
}

const track::Design* design_named(const std::vector<track::Design>& all, const char* name) {
  for (const track::Design& d : all)
    if (d.name == name) return &d;
  return nullptr;
}

// Track id 0..17, or 18 for the final race's own track.
Canvas map_picture(const std::vector<track::Design>& all, int id, int w, int h, int band_top, bool big) {
  Canvas c(w, h, c8(kGrey + 1));
  const int top = big ? career_art::kTrackShapeTitleH : 0;
  Canvas map(w, band_top - top, c8(kGrey + 1));
  const track::Design* d = design_named(all, track_archive_name(id < kTrackIds ? id : kFinalRaceRow));
  if (d) draw_map(map, *d, map.height(), big);
  if (id >= kPlainTracks && id < kTrackIds) turn_map(map, map.height());
  c.blit(map, 0, top);
  if (big) {
    title_band(c, top);
    const std::string name = id < kTrackIds ? track_name(id) : "The Arena";
    c.rect(4, top + 4, Canvas::text_width(name, 2) + 12, 22, c8(kGrey + 1));
    c.frame(4, top + 4, Canvas::text_width(name, 2) + 12, 22, 1, c8(kWarm + 9));
    c.text_shadowed(10, top + 8, name, 2, kWhite, c8(kGrey));
  }
  caption_band(c, band_top);
  frame_edges(c);
  return c;
}

}  // namespace

void add_track_maps(bpa_format::Writer& menu) {
  const std::vector<track::Design> all = track::all_designs();
  namespace art = career_art;
  // The snapshot strip: 0..17 the tracks, 18 the final race's, then the
  // network track choice's clear and accept pictures.
  Canvas strip(128, 112 * 21, kClear);
  for (int n = 0; n < 19; ++n) strip.blit(map_picture(all, n, 128, 112, 94, false), 0, n * 112);
  strip.blit(netgame_pick_icon(false), 0, 19 * 112);
  strip.blit(netgame_pick_icon(true), 0, 20 * 112);
  add_unpacked(menu, "trsnap2m.bpk", strip, 301056);
  for (int id = 0; id < art::kTrackShapes; ++id) {
    const std::string name = id < kTrackIds ? std::string(track_picture_name(id)) + ".BPK" : kFinalTrackPicture;
    add_unpacked(menu, name,
                 map_picture(all, id, art::kTrackShapeW, art::kTrackShapeH, art::kTrackShapeH - art::kTrackShapeCaptionH,
                             true),
                 static_cast<size_t>(art::kTrackShapeW) * art::kTrackShapeH);
  }
}

}  // namespace menu_art
