// One node of a network race: joins the game through the tunnelling server,
// races and prints its result line. Run one per player, in the directory of
// the data set, with SDL's dummy drivers.
//
// Usage: vrumm_net_race --port N --players N [--game N] [--track TRn] [--laps N] [--pace N]
//                       [--vanish-at-step N] [--quit-at-step N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net_race.h"

int main(int argc, char** argv) {
  net_race::NodeSpec spec;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string v = i + 1 < argc ? argv[++i] : "";
    if (a == "--port") spec.port = static_cast<uint16_t>(std::atoi(v.c_str()));
    else if (a == "--players") spec.players = std::atoi(v.c_str());
    else if (a == "--game") spec.game = std::atoi(v.c_str());
    else if (a == "--track") spec.track = v;
    else if (a == "--laps") spec.laps = std::atoi(v.c_str());
    else if (a == "--pace") spec.pace = std::atoi(v.c_str());
    else if (a == "--vanish-at-step") spec.vanish_at_step = std::atoi(v.c_str());
    else if (a == "--quit-at-step") spec.quit_at_step = std::atoi(v.c_str());
    else {
      std::fprintf(stderr, "usage: vrumm_net_race --port N --players N [--game N] [--track TRn] [--laps N] "
                           "[--pace N] [--vanish-at-step N] [--quit-at-step N]\n");
      return 2;
    }
  }
  if (spec.players < 2 || spec.players > 4 || spec.pace < 1 || spec.game < 1 || spec.game > 4) return 2;
  const std::string line = net_race::run_node(spec);
  std::printf("%s\n", line.c_str());
  return line.rfind("node slot=", 0) == 0 ? 0 : 1;
}
