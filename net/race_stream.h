// The byte streams of a network race. Every node sends one control byte per
// tick of its sampler, its car's state once per frame, and the bytes that end
// or abort a race; each arrives, unframed, in the receiving node's player
// queue of the sender's slot. This module holds the stream's bytes, the
// state message's encoding and the reader that turns one player queue into a
// frame's controls. Nothing here needs SDL or the race.
#pragma once
#include <cstdint>

#include "net/byteq.h"

namespace race_stream {

// A control byte is one tick of the sender's controls; every byte from 0x80 up is a mark.
inline constexpr uint8_t kFirstMark = 0x80;
inline constexpr uint8_t kStateStart = 254;      // a state message follows
inline constexpr uint8_t kEndMark = 255;          // last byte of a state message or barrier record
inline constexpr uint8_t kAbortRequest = 253;     // the sender's player left the race
inline constexpr uint8_t kConnectionLost = 252;   // the sender lost the connection
inline constexpr uint8_t kBarrierOffer = 211;     // late records of the start barrier
inline constexpr uint8_t kBarrierDone = 197;
inline constexpr int kStateBytes = 19;
// Records of the race's meetings that can still reach a player queue once the
// race runs: the barrier at GO carries no payload, the address swap at the
// lights an address, the results at the end each car's results.
inline constexpr int kBarrierRecordBytes = 8;
inline constexpr int kAddressRecordBytes = kBarrierRecordBytes + 10;
inline constexpr int kResultsPayloadBytes = 16;
inline constexpr int kResultsRecordBytes = kBarrierRecordBytes + kResultsPayloadBytes;
// The one-shot controls a surplus byte still adds to the last tick: turbo, gun, mine.
inline constexpr int32_t kOneShotBits = 0x10 | 0x20 | 0x40;

// The most ticks one frame simulates, and so the most control bytes it takes from each player.
inline constexpr int kFrameTicks = 16;
// Control bytes a player may be ahead of this node: kept for the next frames.
// Beyond this many the oldest are folded into the frame, as a node that keeps
// falling behind must not let a player's queue (and its lag) grow without end.
inline constexpr int kMaxLead = 8;
// Ticks a split state message or record may take to complete.
inline constexpr int32_t kCompleteWaitTicks = 2;

}  // namespace race_stream

// One car's state as it travels once per frame, at the wire's precision.
struct RaceStateMessage {
  uint8_t car = 0;          // the sender's car
  int32_t health = 0;       // in steps of 16 (102400 is full)
  int32_t turbo = 0;        // in steps of 1024
  int32_t ammo = 0;         // in steps of 1024
  uint8_t money_units = 0;
  uint8_t lap = 0;          // 0..15
  uint8_t finished = 0;     // 0 or 1
  uint8_t checkpoint = 0;   // low byte of the checkpoint counter
  uint16_t x = 0, y = 0, prev_x = 0, prev_y = 0;  // whole track pixels
  uint8_t heading_step = 0; // 0..95, 3.75 degrees each
};

// The 19 bytes of a message. Values outside what the wire holds are brought
// into it (negative reserves and positions to 0, a lap to 15, a reserve to 100 %).
void race_state_encode(const RaceStateMessage& m, uint8_t out[race_stream::kStateBytes]);
// False when the bytes are not a state message (start or end mark missing, a
// heading step beyond 95). Health reads back signed and every reserve within full.
bool race_state_decode(const uint8_t in[race_stream::kStateBytes], RaceStateMessage& m);

// What reading a remote player's queue gave for one frame.
struct RemoteFrame {
  int32_t controls[race_stream::kFrameTicks] = {};  // one per tick; 0 for a tick whose byte did not come
  int taken = 0;            // control bytes taken for this frame's ticks
  bool heard = false;       // a byte of the queue was seen
  bool state_pending = false;
  uint8_t state[race_stream::kStateBytes] = {};  // the newest complete state message
  // The frame's control bytes that came before that state: its sender sent it
  // once it had simulated their ticks, so it is the car after that many steps.
  int state_at = 0;
  bool aborting = false;    // 253 seen
  bool lost = false;        // 252 seen
};

// How the reader waits for bytes still on their way.
class StreamWaiter {
 public:
  virtual ~StreamWaiter() = default;
  virtual int32_t ticks() = 0;  // a tick counter that runs on while waiting
  virtual void wait() = 0;      // lets a little time pass and takes in what arrived
};

// The size of the whole state message or meeting record that starts at the
// unread byte i (its end mark in place), or 0.
unsigned race_stream_whole_at(const ByteQueue* q, unsigned i);

// Reads one frame of a remote player's queue: a control byte for each of the
// frame's `ticks`, waiting for those still on their way until the tick
// counter reaches `deadline`, and the state messages, records and marks among
// them and right after them. `stopped` (a player aborting or a connection lost
// elsewhere this frame) leaves out the waiting and the frame's controls.
// Control bytes beyond the frame stay queued for the next frames, at most
// kMaxLead of them.
void race_stream_read_frame(ByteQueue* q, int ticks, int32_t deadline, bool stopped, StreamWaiter& waiter,
                            RemoteFrame& frame);
