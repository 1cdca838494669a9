// Race harness command: runs races in the current directory (which must hold
// the data set) and prints one result line per race.
//
// Usage: vrumm_race_harness [options]
//   --track TRn  --laps N  --cars N  --local N  --seed N  --weapons
//   --still               the local car stands still
//   --straight            the local car accelerates and never steers
//   --damage-after-go N1,N2,...  notes every car's damage N steps after GO
//   --mirrored            the mirrored track
//   --tape FILE           the local car's control bytes, one per sample
//   --record FILE         writes the local car's sampled control bytes
//   --sound               opens the audio device (SDL's dummy driver)
//   --pcx F1,F2,...       writes these frames as <prefix>-<frame>.pcx
//   --pcx-prefix P
//   --goldens             runs the golden races instead
//   --write-goldens FILE  runs the golden races and writes their lines to FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "race_rig.h"

namespace {

std::vector<int> parse_numbers(const std::string& list) {
  std::vector<int> frames;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) frames.push_back(std::atoi(item.c_str()));
  return frames;
}

int usage() {
  std::fprintf(stderr, "usage: vrumm_race_harness [--track TRn] [--laps N] [--cars N] [--local N] [--seed N] "
                       "[--weapons] [--still] [--straight] [--damage-after-go N,..] [--mirrored] [--tape FILE] "
                       "[--record FILE] [--sound] [--pcx F,..] [--pcx-prefix P] [--goldens] [--write-goldens FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  race_rig::RaceSettings settings;
  settings.name = "race";
  race_rig::Options options;
  std::string record, goldens_out;
  bool goldens = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--track") settings.track = value();
    else if (a == "--laps") settings.laps = std::atoi(value().c_str());
    else if (a == "--cars") settings.cars = std::atoi(value().c_str());
    else if (a == "--local") settings.local_car = std::atoi(value().c_str());
    else if (a == "--seed") settings.seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    else if (a == "--weapons") settings.weapons = true;
    else if (a == "--still") settings.local = race_rig::LocalDriver::StandStill;
    else if (a == "--straight") settings.local = race_rig::LocalDriver::Straight;
    else if (a == "--damage-after-go") settings.damage_after_go = parse_numbers(value());
    else if (a == "--mirrored") settings.mirrored = true;
    else if (a == "--tape") {
      std::ifstream in(value(), std::ios::binary);
      if (!in) return usage();
      settings.tape.assign(std::istreambuf_iterator<char>(in), {});
      settings.local = race_rig::LocalDriver::Tape;
    } else if (a == "--record") record = value();
    else if (a == "--sound") options.sound = true;
    else if (a == "--pcx") options.pcx_frames = parse_numbers(value());
    else if (a == "--pcx-prefix") options.pcx_prefix = value();
    else if (a == "--goldens") goldens = true;
    else if (a == "--write-goldens") goldens_out = value();
    else return usage();
  }
  if (settings.cars < 1 || settings.cars > 4 || settings.local_car < 0 || settings.local_car >= settings.cars) return usage();

  race_rig::start(options);
  std::string lines;
  if (goldens || !goldens_out.empty()) {
    for (const race_rig::RaceSettings& g : race_rig::golden_races()) {
      const std::string line = race_rig::run(g, options).line(g.name) + "\n";
      std::fputs(line.c_str(), stdout);
      std::fflush(stdout);
      lines += line;
    }
  } else {
    race_rig::RaceResult r = race_rig::run(settings, options);
    lines = r.line(settings.name) + "\n";
    if (!record.empty()) {
      std::ofstream out(record, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.local_samples.data()), static_cast<std::streamsize>(r.local_samples.size()));
    }
  }
  race_rig::stop();
  if (!goldens && goldens_out.empty()) std::fputs(lines.c_str(), stdout);
  if (!goldens_out.empty()) std::ofstream(goldens_out) << lines;
  return 0;
}
