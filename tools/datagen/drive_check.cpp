/*
 * Drives a computer-steered car round a track to find out whether it can finish the wanted laps.
 * drive_laps starts a Sim and repeats one cycle: ai_controls reads the track maps and returns
 * control bits, physics applies them, moves the car and handles wall contact, and the checkpoint
 * count then advances. ai_controls has to come first, since it also sets the steer_rate that
 * physics uses.
 */
#include "tools/datagen/drive_check.h"

#include <algorithm>
#include <cmath>

#include "format/race_art.h"
#include "tools/datagen/car_sprites.h"

namespace track {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kYScale = 0.833333;

double rad(double deg) { return deg * kPi / 180; }

// Each Sim starts its own generator from state 1, so a drive repeats exactly; the first number is
// 16838 and the range is 0 to 32767. The state relies on unsigned wrap-around.
struct Rand {
  uint32_t state = 1;
  int next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// Heading is in degrees, from 0 up to but not including 360: 0 drives up the picture and 90 to the
// left. drift and shift are worked out anew each step, while spin and push carry over and fade.
struct Car {
  double x, y, heading, speed = 0, drift = 0, turn = 0, spin = 0, push_x = 0, push_y = 0, shift = 0;
  double steer_rate;
  int wall_timer = 0, reverse_timer = 0, avoid_timer = 0, checkpoint = 0, turbo = 102400;
};

class Sim {
 public:
  Sim(const DriveWorld& w, const DriveConfig& c) : w_(w), c_(c), sheet_(car_sheet(c.model, false)) {}

  uint8_t cls(int x, int y) const { return w_.canvas.cls(x, y) & 0x0F; }

  // First solid mask pixel over a wall, for the frame of `heading` laid at (left, top).
  bool mask_hits_wall(double heading, int left, int top) const {
    // Needs a heading below 360: 359 gives frame 95, the last of 96, and 360 would read past the
    // sheet.
    int frame = static_cast<int>(heading / 3.75);
    const uint8_t* m = sheet_.data() + static_cast<size_t>(frame) * race_art::kCarFrameBytes;
    for (int r = 0; r < 40; ++r)
      for (int col = 0; col < 40; ++col)
        if (m[r * 40 + col] > race_art::kSolidAbove && is_wall(cls(left + col, top + r))) return true;
    return false;
  }

  void steer(Car& car, int dir) {
    double k = c_.size * car.steer_rate / 90;
    car.shift += k * dir;
    // Drift into the turn widens the sideways step and drift against it narrows it: size 9 and
    // steer_rate 2.5 give 0.25, and a drift of 9 with dir 1 makes that 0.375.
    car.shift += dir * (car.drift / 36) * 2 * car.shift;
    car.heading += car.steer_rate * dir;
    if (car.turn * dir < 36) car.turn += 2 * dir;
  }

  int ai_controls(Car& car, bool avoiding) {
    if (car.reverse_timer == 0 && car.wall_timer > 5) car.reverse_timer = 100;
    if (avoiding) car.avoid_timer = 100;
    int ctl = 0;
    int s = w_.maps.checkpoint(static_cast<int>(car.x), static_cast<int>(car.y));
    if (!(c_.top_speed <= 0 && car.speed <= 0.5)) {
      auto probe = [&](double a) {
        int px = std::clamp(static_cast<int>(car.x + 40 * std::sin(rad(a))), 0, w_.canvas.width() - 1);
        int py = std::clamp(static_cast<int>(car.y + 40 * std::cos(rad(a))), 0, w_.canvas.height() - 1);
        return 16 - w_.maps.edge(px, py);
      };
      int nl = probe(car.heading + 180 + 26), nr = probe(car.heading + 180 - 26);
      // Both branches steer right when the left reading is too high and left when the right one is
      // too low; the fixed 9 and 7 are the table rule with a target of 8.
      if (car.avoid_timer != 0) {
        int t = w_.tables.avoid[s];
        if (nl > t + 1) ctl |= 0x08;
        if (nr < t - 1) ctl |= 0x04;
      } else {
        if (nl > 9) ctl |= 0x08;
        if (nr < 7) ctl |= 0x04;
      }
    }
    if (c_.top_speed * w_.tables.speed[s] > car.speed && car.reverse_timer == 0) ctl |= 0x01;
    car.steer_rate = c_.steer_deg * w_.tables.steer[s];
    if (car.avoid_timer > 0) ctl |= 0x10, --car.avoid_timer;
    if (car.reverse_timer > 0) --car.reverse_timer;
    return ctl;
  }

  // One physics step; returns whether the car touched a wall.
  bool physics(Car& car, int ctl) {
    const double top = c_.top_speed;
    car.shift = 0;
    car.speed *= 0.98;
    if (ctl & 0x01) {
      // Held throttle without heavy drift settles where the gain meets the two losses, near 0.78
      // of top, or 1.27 with turbo.
      car.speed += ((ctl & 0x10) && car.turbo > 0 ? 1.3 : 0.8) * top / 30;
      car.speed *= 0.986;
    }
    // A full 102400 lasts 256 steps and takes 5120 to refill.
    if ((ctl & 0x10) && car.turbo > 0) car.turbo = std::max(0, car.turbo - 400);
    if (!(ctl & 0x10)) car.turbo = std::min(102400, car.turbo + 20);
    car.drift = car.turn * car.speed * c_.grip / top;
    if (std::fabs(car.drift) > 20) car.speed *= 0.98;
    if (ctl & 0x08) {
      steer(car, -1);
      if (car.heading < 0) car.heading += 360;
    }
    if (ctl & 0x04) {
      steer(car, 1);
      if (car.heading >= 360) car.heading -= 360;
    }
    if (car.turn > 0) car.turn -= 1;
    else if (car.turn < 0) car.turn += 1;
    car.heading = std::fmod(car.heading + car.spin + 360, 360);

    const double h = car.heading, v = car.speed, dr = car.drift;
    double mx = v * std::sin(rad(h + 180)) + dr * std::sin(rad(h + 90)) / 11;
    double my = v * std::cos(rad(h + 180)) * kYScale + dr * std::cos(rad(h + 90)) * kYScale / 11;
    // Rescales the step to the length of the speed, so drift bends the path without adding
    // distance. At heading 0 and speed 6, my is about -5 and scale 1.2, which gives 6 pixels up.
    // push and shift come on top.
    double ml = std::hypot(mx, my), scale = ml > 0 ? std::fabs(v) / ml : 1;
    double sx = car.push_x + car.shift * std::sin(rad(h + 270)) + scale * mx;
    double sy = car.push_y + car.shift * std::cos(rad(h + 270)) * kYScale + scale * my;
    // Points 0 to 3 are front left, front right, rear left and rear right, 4 and 5 the left and
    // right sides, 6 the nose.
    static const double kAngles[7] = {206, 154, 334, 26, 270, 90, 180};
    static const double kRadii[7] = {18, 18, 18, 18, 8, 8, 22};
    int pc[7];
    for (int i = 0; i < 7; ++i) {
      double px = kRadii[i] * std::sin(rad(h + kAngles[i])) + sx;
      double py = kRadii[i] * std::cos(rad(h + kAngles[i])) * kYScale + sy;
      pc[i] = cls(static_cast<int>(car.x + px), static_cast<int>(car.y + py));
    }
    bool hit = false;
    int left = static_cast<int>(car.x) + static_cast<int>(sx) - 20;
    int top_row = static_cast<int>(car.y + sy - 20);
    // The coarse grid goes first because the mask test may look at 1600 pixels.
    if (near_wall(car.x, car.y) && mask_hits_wall(h, left, top_row)) {
      hit = true;
      // Unbroken contact escalates. The first touch can turn the car 20 degrees away and leaves
      // the timer at 2; the next two find 2 and 3 and push back; the fourth finds 4 and moves the
      // car free, which counts as stuck and not as a wall step.
      if (car.wall_timer == 0) {
        bool p6 = is_wall(pc[6]);
        if ((is_wall(pc[1]) || is_wall(pc[2])) && !p6) car.heading += 20;
        if ((is_wall(pc[0]) || is_wall(pc[3])) && !p6) car.heading -= 20;
        car.heading = std::fmod(car.heading + 360, 360);
        car.speed *= 0.875;
      } else if (car.wall_timer <= 3) {
        // This step's move still goes ahead below; the push undoes about 87 percent of it on the
        // next step.
        car.push_x = -sx;
        car.push_y = -sy;
        car.speed = 0;
      } else {
        unstick(car, sx, sy);
        hit = false;
      }
    }
    surfaces(car, pc);
    car.x = std::clamp(car.x + sx, 20.0, w_.canvas.width() - 20.0);
    car.y = std::clamp(car.y + sy, 20.0, w_.canvas.height() - 20.0);
    // Contact bookkeeping and damping of the collision pass.
    if (car.wall_timer > 0) --car.wall_timer;
    if (hit) car.wall_timer += 2;
    car.push_x /= 1.15;
    car.push_y /= 1.15;
    car.spin /= 1.2;
    return hit;
  }

  // Tries random offsets, each taken back if the mask still hits. The range grows from 1 to 30
  // pixels, one more every 5 tries, and past 2000 tries the car stays where the last one put it.
  // The pending move is included in the test because physics adds it afterwards.
  void unstick(Car& car, double sx, double sy) {
    ++stuck_;
    car.speed = 0;
    int radius = 1, tries = 0;
    for (;;) {
      int dx = rand_.next() % (2 * radius + 1) - radius;
      int dy = rand_.next() % (2 * radius + 1) - radius;
      if (++tries % 5 == 0 && radius < 30) ++radius;
      car.x += dx;
      car.y += dy;
      int left = static_cast<int>(car.x) + static_cast<int>(sx) - 20;
      int top_row = static_cast<int>(car.y + sy - 20);
      if (!mask_hits_wall(car.heading, left, top_row) || tries > 2000) return;
      car.x -= dx;
      car.y -= dy;
    }
  }

  // The nose point is left out of these tests. Spin added here first turns the car on the next
  // step, after damping.
  void surfaces(Car& car, const int* pc) {
    auto any = [&](int k) { return std::any_of(pc, pc + 6, [k](int c) { return c == k; }); };
    auto either = [&](int k, int a, int b) { return pc[a] == k || pc[b] == k; };
    if (any(4)) car.speed *= 34.0 / 35;
    if (either(5, 1, 2)) car.spin += 0.2, car.speed *= 29.0 / 30;
    if (either(5, 0, 3)) car.spin -= 0.2, car.speed *= 29.0 / 30;
    if (any(6)) car.speed *= 8.0 / 9;
    if (any(7)) car.speed *= 0.95;
    if (either(10, 0, 2)) car.spin -= 0.15;
    if (either(10, 1, 3)) car.spin += 0.15;
    if (any(11)) car.speed *= 76.0 / 75;
    if (either(12, 0, 2)) car.spin -= 0.05;
    if (either(12, 1, 3)) car.spin += 0.05;
    if (any(13)) {
      int r1 = rand_.next(), r2 = rand_.next();
      car.heading = std::fmod(car.heading + (r1 - r2) * 7 * car.speed / 65536 + 360, 360);
      car.speed *= 29.0 / 30;
    }
    if (any(14)) car.speed *= 0.975;
  }

  // Whether any wall lies within reach of a car's mask from (x, y).
  bool near_wall(double x, double y) const {
    int cx = static_cast<int>(x) >> 2, cy = static_cast<int>(y) >> 2, cw = w_.canvas.width() >> 2;
    // Outside the grid the answer is yes, so the mask test decides.
    if (cx < 0 || cy < 0 || cx >= cw || cy >= (w_.canvas.height() >> 2)) return true;
    return w_.near_walls[static_cast<size_t>(cy) * cw + cx] != 0;
  }

  int stuck() const { return stuck_; }

 private:
  const DriveWorld& w_;
  const DriveConfig& c_;
  const Bytes& sheet_;
  Rand rand_;
  int stuck_ = 0;
};

}  // namespace

std::vector<uint8_t> cells_near_walls(const TrackCanvas& canvas) {
  const int cw = canvas.width() >> 2, ch = canvas.height() >> 2;
  std::vector<uint8_t> wall(static_cast<size_t>(cw) * ch, 0), near(wall.size(), 0);
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (is_wall(canvas.cls(x, y) & 0x0F)) wall[static_cast<size_t>(y >> 2) * cw + (x >> 2)] = 1;
  const int reach = 9;  // cells: 36 px covers the mask's half diagonal and a step
  for (int cy = 0; cy < ch; ++cy)
    for (int cx = 0; cx < cw; ++cx) {
      if (!wall[static_cast<size_t>(cy) * cw + cx]) continue;
      // A wall in column 20 marks columns 11 to 29; one in column 3 is cut at the edge and marks 0
      // to 12.
      for (int y = std::max(0, cy - reach); y <= std::min(ch - 1, cy + reach); ++y)
        std::fill_n(near.begin() + static_cast<size_t>(y) * cw + std::max(0, cx - reach),
                    std::min(cw - 1, cx + reach) - std::max(0, cx - reach) + 1, 1);
    }
  return near;
}

const std::vector<DriveConfig>& drive_configs() {
  // The fastest model at its top engine, hard difficulty and the largest
  // catch-up boost (4.6 x 1.32), with the slidiest tyres; the final opponent;
  // a middle car; the slowest car with the slowest steering.
  static const std::vector<DriveConfig> configs = {
      {"fastest", 4.6 * 1.32, 3.75 / (1.2 - 0.2), 0.8, 9.2, 5},
      {"final opponent", 4.7, 3.75 / 1.5, 0.0, 10.5, 6},
      {"middle", 3.35 * 1.18, 3.75 / 1.4, 0.6, 9.0, 2},
      {"slowest", 2.5, 3.75 / 1.8, 0.5, 8.3, 0},
  };
  return configs;
}

// heading_step must be 0 to 95 to keep the heading below 360. A drive that has not finished within
// 6000 steps a lap fails with its last position.
DriveResult drive_laps(const DriveWorld& w, const DriveConfig& config, double x, double y, int heading_step,
                       int laps, bool avoiding) {
  Sim sim(w, config);
  Car car{};
  car.x = x;
  car.y = y;
  car.heading = 3.75 * heading_step;
  car.steer_rate = config.steer_deg;
  DriveResult r;
  r.wall_by_sector.assign(256, 0);
  const int limit = 6000 * laps;
  for (r.steps = 0; r.steps < limit; ++r.steps) {
    int ctl = sim.ai_controls(car, avoiding);
    int sector = w.maps.checkpoint(static_cast<int>(car.x), static_cast<int>(car.y));
    if (sim.physics(car, ctl)) {
      ++r.wall_steps;
      ++r.wall_by_sector[sector];
    }
    // Checkpoints by wheel points 0 (front right) and 2 (rear left).
    auto wheel = [&](double a, int& cx, int& cy) {
      cx = static_cast<int>(car.x + 12 * std::sin(rad(car.heading + a)));
      cy = static_cast<int>(car.y + 12 * kYScale * std::cos(rad(car.heading + a)));
    };
    int ax, ay, bx, by;
    wheel(158, ax, ay);
    wheel(-22, bx, by);
    // Only the next number in order counts, so a skipped checkpoint holds the lap up.
    if (w.maps.checkpoint(ax, ay) == car.checkpoint + 1 || w.maps.checkpoint(bx, by) == car.checkpoint + 1)
      ++car.checkpoint;
    // Standing in the last zone without having collected the others starts the count over. This
    // follows the wheel test so that a wheel reaching the zone in order counts first.
    if (w.maps.checkpoint(static_cast<int>(car.x), static_cast<int>(car.y)) == w.zones && car.checkpoint < w.zones)
      car.checkpoint = 0;
    if (car.checkpoint == w.zones) {
      car.checkpoint = 0;
      if (++r.laps == laps) {
        r.finished = true;
        break;
      }
    }
  }
  r.stuck = sim.stuck();
  if (!r.finished)
    r.failure = std::string(config.what) + " stopped after " + std::to_string(r.laps) + " laps at checkpoint " +
                std::to_string(car.checkpoint) + " near (" + std::to_string(static_cast<int>(car.x)) + ", " +
                std::to_string(static_cast<int>(car.y)) + ")";
  return r;
}

}  // namespace track
