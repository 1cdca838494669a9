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
  net_race::NodeSettings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string v = i + 1 < argc ? argv[++i] : "";
    if (a == "--port") settings.port = static_cast<uint16_t>(std::atoi(v.c_str()));
    else if (a == "--players") settings.players = std::atoi(v.c_str());
    else if (a == "--game") settings.game = std::atoi(v.c_str());
    else if (a == "--track") settings.track = v;
    else if (a == "--laps") settings.laps = std::atoi(v.c_str());
    else if (a == "--pace") settings.pace = std::atoi(v.c_str());
    else if (a == "--vanish-at-step") settings.vanish_at_step = std::atoi(v.c_str());
    else if (a == "--quit-at-step") settings.quit_at_step = std::atoi(v.c_str());
    else {
      std::fprintf(stderr, "usage: vrumm_net_race --port N --players N [--game N] [--track TRn] [--laps N] "
                           "[--pace N] [--vanish-at-step N] [--quit-at-step N]\n");
      return 2;
    }
  }
  if (settings.players < 2 || settings.players > 4 || settings.pace < 1 || settings.game < 1 || settings.game > 4) return 2;
  const std::string line = net_race::run_node(settings);
  std::printf("%s\n", line.c_str());
  return line.rfind("node slot=", 0) == 0 ? 0 : 1;
}
