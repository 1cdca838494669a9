// Where the nodes of a network race meet: at the second light they swap their
// addresses, so that every packet of the race reaches the queue of its
// sender's slot, and at GO they pass a barrier together. Both meetings are
// bounded: a node that does not come within the limit is taken as gone, and
// the race leaves as with a lost connection. Works on the current network node.
#pragma once
#include <cstdint>

// How long the lights wait for the other players: a slow machine may still be
// loading the track when the others are already there.
inline constexpr uint32_t kRaceMeetLimitMs = 60000;
// The tag of the address swap and of the barrier at GO, and of the results.
inline constexpr uint8_t kRaceStartTag = 1;
inline constexpr uint8_t kRaceResultsTag = 3;

// Swaps addresses with the race's other `wanted` nodes and empties the
// receive and player queues. The address of the node at position j of the
// node order lands in PeerAddressTable entry slot_order[j] (the identity
// when slot_order is not a permutation of 0..3). Returns the own slot, or -1
// when not every node came within limit_ms.
int net_race_exchange(int wanted, const uint8_t slot_order[4], uint32_t limit_ms);

// The race's results as each node saw them, swapped once the race is over:
// `c` bytes of every node, which land in rows[j] for the node in slot j, the
// own ones too. `pause` runs between the barrier's steps (null: a 2 ms pause)
// and returns false when the wait is to end. Returns the own slot, or -1 when
// not every node came within limit_ms or the pause ended the wait.
int net_race_share(uint8_t tag, int wanted, const uint8_t* payload, int c, uint8_t* const rows[4], uint32_t limit_ms,
                   bool (*pause)());

// The barrier at GO, of the `wanted` players whose addresses the exchange
// swapped, run over their player queues: a player that has left it streams
// its control bytes at once, and they must wait in its queue for the race
// rather than be taken for barrier traffic and lost; the others take that
// stream, like the closing record, for the barrier's end. What the queues
// held before is dropped. The player in slot 0 (the smallest node id) offers
// first and closes it; the others offer once they hear it.
// Returns 1 once passed, 0 when not every player came within limit_ms.
int net_race_barrier(uint8_t tag, int wanted, int own_slot, uint32_t limit_ms);
