/*
 * Notes when each slot of a network game was last heard and judges from that who has gone.
 * Starting fills the shared state and gives every slot a fresh time; the pump then sends this
 * node's one-byte message and stamps the slots of those that arrive. The silence test reads these
 * stamps, so the pump must keep running for its answer to hold.
 */
#include "netgame/presence.h"

#include <algorithm>

#include "net/transport.h"
#include "netgame/lobby_net.h"
#include "netgame/lobby_wire.h"

namespace {

constexpr int kSlots = 4;
constexpr uint8_t kSlotMark = 0x80;

struct Presence {
  bool saying = false;
  int players = 0;
  int own = -1;
  int32_t said_at = 0;
  int32_t heard[kSlots] = {};
  // A silence that the server shares is the connection's, not a player's.
  ServerVouch vouch;
} g;

}  // namespace

void mp_presence_start(int players, int own_slot, int32_t now) {
  g.players = std::clamp(players, 0, kSlots);
  g.own = own_slot;
  g.saying = true;
  // The first word goes out at the next pump.
  g.said_at = now - kPresenceEveryTicks;
  std::fill(std::begin(g.heard), std::end(g.heard), now);
  g.vouch = ServerVouch{};
  g.vouch.at(now);
}

void mp_presence_quiet() { g.saying = false; }

void mp_presence_end() { g = Presence{}; }

void mp_presence_pump(int32_t now) {
  if (!MpConnected || g.players == 0) return;
  g.vouch.at(now);
  if (g.saying && g.own >= 0 && now - g.said_at >= kPresenceEveryTicks) {
    const uint8_t me = static_cast<uint8_t>(kSlotMark + g.own);
    mp_send_message(&me, 1, kMsgPlayerPresent);
    g.said_at = now;
  }
  uint8_t p[kMpMessageBuffer];
  int length = 0;
  while (mp_recv_message(p, kMsgPlayerPresent, &length)) {
    // The byte is the mark plus the slot, so 0x82 means slot 2; a byte below the mark gives a
    // negative slot and is ignored.
    const int slot = p[0] - kSlotMark;
    if (length == 1 && slot >= 0 && slot < g.players) g.heard[slot] = now;
  }
}

int mp_presence_gone(int32_t now) {
  const int32_t vouched = g.vouch.at(now);
  for (int s = 0; s < g.players; ++s)
    if (s != g.own && vouched - g.heard[s] > kMpSilenceTicks) return s;
  return -1;
}

int32_t mp_presence_heard(int slot) { return slot >= 0 && slot < kSlots ? g.heard[slot] : 0; }
