// One node of a network race in this process: it joins a network game
// through a tunnelling server, takes its player number from the others as a
// network game does, and runs the race with every car a player's, its own
// driven by the race's computer driver at its keys. Its result line says
// which car was its own, how the race ended for it and where every car
// stands at the end on this node, so that the nodes' lines can be compared.
#pragma once
#include <cstdint>
#include <string>

namespace net_race {

struct NodeSettings {
  uint16_t port = 8888;    // the tunnelling server's, on 127.0.0.1
  int players = 2;
  int game = 1;
  std::string track = "TR0";
  int laps = 1;
  int pace = 4;            // the paced clock's speed (race_rig::Options::pace)
  int vanish_at_step = 0;  // > 0: the node goes silent and ends at this race step
  int quit_at_step = 0;    // > 0: the player presses Esc at this race step and leaves (Y)
};

// "node slot=S lost=L quit=Q steps=N place=a,b,c,d damage=... money=... board=T heard=T rest=T
//  car0=x,y,speed ... car3=x,y,speed"
// (quit: the player of this node or another left the race through the quit boards;
// the times, in microseconds of the machine's monotonic clock: when a quit board
// came up here, the last frame that took in the others' streams, and since when
// the own car has stood within a pixel of where it ended), or "node vanished at=T".
std::string run_node(const NodeSettings& settings);

}  // namespace net_race
