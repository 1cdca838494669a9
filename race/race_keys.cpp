#include "race/race_keys.h"

#include "core/config.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "net/race_stream.h"
#include "net/transport.h"
#include "race/race_boards.h"
#include "race/race_cheats.h"
#include "race/race_controls.h"
#include "race/race_info.h"
#include "race/race_progress.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kPausedMaster = 0x8000;
constexpr int32_t kMusicRowMask = 0xFF;
constexpr int32_t kNetEscapeSteps = 200;  // a network race cannot be left before this

// Pause and info screen: the effects stop, the music waits at the track's
// pause position a little quieter, and everything resumes afterwards.
void pause_race(void (*screen)()) {
  race_stop_effects();
  const int position = snd_music_position() & ~kMusicRowMask;
  snd_music_seek(race_pause_music_position(RaceSetupIn.track_name));
  snd_set_master_volume(kPausedMaster);
  screen();
  snd_music_seek(position);
  snd_set_master_volume(static_cast<int32_t>(kGainOne));
  race_engine_start();
}

void pause_board() {
  race_show_message(0);
  race_board_show(0);
}

// F2 and F3: a sound option and the volume it governs.
void toggle_volume(int option, void (*set_volume)(int32_t), int32_t configured) {
  set_volume(raceopt_get(option) ? 0 : configured);
  raceopt_toggle(option);
}

bool take_key(int code) {
  if (!KeyState[code]) return false;
  KeyState[code] = 0;
  return true;
}

}  // namespace

int32_t race_pause_music_position(const char* track_name) {
  switch (track_name[0] && track_name[1] ? track_name[2] : 0) {
    case '0': return 0x1E00;
    case '1': case '5': return 0x3700;
    case '2': case '4': return 0x2D00;
    default: return 0x3200;
  }
}

void race_handle_keys() {
  RaceState& s = Race.state;
  const bool single = !race_is_networked();
  // Held down, F12 writes a picture every frame.
  if (KeyState[kScanF12]) race_screenshot_pcx();
  if (single && KeyState[kScanF1]) pause_race(race_info_screen);
  if (KeyState[kScanTab]) {
    if (!s.tab_latch) raceopt_toggle(raceopt::kSidePanel);
    s.tab_latch = 1;
  } else {
    s.tab_latch = 0;
  }
  if (Race.params[s.local_car].health <= 0) raceopt_on(raceopt::kSidePanel);
  if (take_key(kScanF2)) toggle_volume(raceopt::kMusic, snd_set_music_volume, ConfigVolumes.music);
  if (take_key(kScanF3)) toggle_volume(raceopt::kEffects, snd_set_effect_volume, ConfigVolumes.effects);
  if (take_key(kScanF4)) raceopt_toggle(raceopt::kTextures);
  if (take_key(kScanF5)) raceopt_toggle(raceopt::kShadows);
  if (single && KeyState[kScanP]) pause_race(pause_board);
  // The cheat words read the typed keys here rather than between the drawing
  // steps, so drawing a frame changes nothing of the race.
  if (single) race_check_cheats();
}

void race_check_leave() {
  RaceState& s = Race.state;
  const bool networked = race_is_networked();
  const bool esc = KeyState[kScanEsc] != 0;
  const bool late = tick_counter_get(kCounterSteps) > kNetEscapeSteps;
  if (!((!networked && esc) || (networked && esc && late) || (networked && s.peer_aborting && late))) return;
  if (networked) {
    s.net_active = 0;
    if (!s.peer_aborting) net_send_byte(race_stream::kAbortRequest);
  }
  s.leave_state = -1;
  race_stop_effects();
  const bool peer = s.peer_aborting != 0;
  if (networked && peer) {
    race_show_message(2);
    race_board_show_mp(1);
  } else {
    race_show_message(3);
  }
  if (networked && !peer) race_board_show_mp(0);
  if (!networked) race_board_show(0);
  if (s.leave_state != 1) {
    s.leave_state = 0;
    race_engine_start();
  } else if (!networked) {
    race_demote_aborting_player();
  }
  if (networked && s.leave_state == 0) {
    s.net_active = 1;
    s.peer_aborting = 0;
  }
}
