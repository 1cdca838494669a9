// A network race's steps in the race: the addresses swapped at the second
// light and the barrier at GO, the receive step that drives each remote car
// from its player's control bytes and corrects it from that player's state
// message, and the state send. Every car is a player: each node simulates
// every car, the remote ones from the same bytes their own node uses.
#pragma once
#include <cstdint>

#include "net/race_stream.h"
#include "race/race_types.h"

// The start lights' two meetings (network mode 2). A meeting that does not
// come about within the limit ends the race as a lost connection.
void race_net_exchange_start();
void race_net_start_barrier(int tag);

// Once per frame while the streams run: before the simulation steps, the
// remote cars' controls and states; after them, the local car's state.
void net_race_receive();
void net_race_send_state();
// Between the frame's steps, with the steps done so far: each state the
// receive step read is applied once its car has simulated the ticks whose
// control bytes came before it, as its sender had when it sent it. Applied
// earlier, those ticks would move the car a second time.
void net_race_apply_states(int steps);


// Once a network race is over (after race_run, whose results are written
// back): the nodes swap them, and every node takes each car's damage and money
// from that car's own player's node and the places from the node in slot 0, so
// that all hold the same results. The players leave their race-over boards
// each in his own time, so the caller keeps its screen and the menus alive in
// `wait` (null: the window only), which runs between the barrier's steps and
// returns false when the wait is to end. A node that does not come within a
// minute, or a wait that ends, counts as a lost connection (entry 0's
// perf_row -1).
void race_net_share_results(bool (*wait)());
// The results as one node saw them, and the results every node takes from all
// nodes' (rows by slot): each car's damage and money units from that car's
// own node, the places from slot 0's when they are an order of the cars.
inline constexpr int kRaceResultBytes = race_stream::kResultsPayloadBytes;
void race_results_encode(const RaceEntry* entries, int cars, uint8_t out[kRaceResultBytes]);
void race_results_adopt(const uint8_t rows[kRaceCars][kRaceResultBytes], int cars, int own, RaceEntry* entries);

// The state message of a car as it stands.
RaceStateMessage race_state_of(int car, const RaceCar& c, const RaceCarParams& p);

// Where the values of a state message must lie before a car takes them: on
// the track, within the race's laps and the lap's checkpoints.
struct StateBounds {
  int32_t width = 0, height = 0;  // the track; 0 leaves positions as they come
  int32_t laps = 0;
  int32_t checkpoints = 0;
};
// Sets a car to the values of a state message of its own player.
void race_state_correct(const RaceStateMessage& m, int car, const StateBounds& bounds, RaceCar& c, RaceCarParams& p);

// The bytes of a state message from car `car`'s queue applied to that car. A message that does not decode, or that names
// another car, is dropped.
void race_net_apply_state(int car, const uint8_t bytes[race_stream::kStateBytes]);
