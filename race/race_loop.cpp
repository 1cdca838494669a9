/*
 * Runs one race from set-up to stored results, with nearly all its state in the global Race. The
 * timer callback samples the local controls while a frame runs; the next frame turns the count of
 * those samples into the same number of simulation steps, then draws once, waits for a tick and
 * presents. Sounds, progress and the end counter advance per step, whereas panel slide, lap cue
 * and warp run on the measured frame time. The loop goes on until leave_state is no longer zero,
 * and teardown then copies the places out before the buffers are freed.
 */
#include "race/race_loop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/clib.h"
#include "core/config.h"
#include "core/exit.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "net/transport.h"
#include "race/ai_driver.h"
#include "race/car_collisions.h"
#include "race/car_frame.h"
#include "race/car_params.h"
#include "race/frame_clock.h"
#include "race/horns.h"
#include "race/hud.h"
#include "race/pickups.h"
#include "race/race_boards.h"
#include "race/race_buffers.h"
#include "race/race_camera.h"
#include "race/race_cheats.h"
#include "race/race_controls.h"
#include "race/race_draw.h"
#include "race/race_fades.h"
#include "race/race_keys.h"
#include "race/race_net.h"
#include "race/race_progress.h"
#include "race/race_sound.h"
#include "race/race_transitions.h"
#include "race/race_world.h"
#include "race/scenery.h"
#include "race/start_lights.h"
#include "race/track_load.h"
#include "race/track_mirror.h"
#include "race/tyre_marks.h"
#include "sound/sound.h"

namespace {

constexpr int kRaceTickRate = 70;
constexpr int kRaceMixRate = 22050;
constexpr int kRaceEffectSlots = 14;
constexpr char kRaceEffects[] = "GEN-EFE.CMF";
constexpr char kMusicSuffix[] = "-MUS.CMF";
constexpr int kScreechSample = 37;
constexpr uint32_t kScreechPitch = 0x28000;
constexpr int kRaceOverSample = 5;
constexpr float kStoppedSpeed = 0.5f;
constexpr uint8_t kConnectionLostByte = 252;
constexpr int kScreenWidth = 320, kScreenRows = 200;
constexpr int32_t kPanelInPerTick = 4, kPanelOutPerTick = 2;

RaceHooks g_hooks{};

void call(void (*hook)()) {
  if (hook) hook();
}

// A wreck and a finish count alike; the screech, the engine sound and the end counter all go by
// this test.
bool local_out_of_race() {
  const RaceState& s = Race.state;
  return Race.params[s.local_car].health <= 0 || Race.cars[s.local_car].finished;
}

// The level lasts for one step: it is cleared at the end, so the sound goes on while each step
// sets it afresh and stops in the first step that does not. The playing flag keeps a running
// screech from restarting, so its volume is the level of the step that started it.
void update_screech() {
  RaceState& s = Race.state;
  if (s.screech_level > 0 && !s.screech_playing && !local_out_of_race() && s.start_state == 2) {
    race_play(race_slot::kScreech, kScreechSample, kScreechPitch, static_cast<uint32_t>(s.screech_level));
    s.screech_playing = 1;
  }
  if (s.screech_level == 0 && s.screech_playing) {
    snd_effect_stop(race_slot::kScreech);
    s.screech_playing = 0;
  }
  s.screech_level = 0;
}

// The race ends 300 steps after its end condition holds: the local player out
// of a single-player race, or all cars but one out and standing.
void update_end_counter() {
  RaceState& s = Race.state;
  if (!race_is_networked() && local_out_of_race()) ++s.end_counter;
  int stopped = 0;
  for (int i = 0; i < s.car_count; ++i) {
    const RaceCar& c = Race.cars[i];
    if (c.speed <= kStoppedSpeed && (c.finished || Race.params[i].health <= 0)) ++stopped;
  }
  // With four cars, three standing are enough. This adds to the count made above: a single-player
  // race with the local car out and the others standing gains 2 per step, passing 300 after 151
  // steps instead of 301.
  if (stopped >= s.car_count - 1) ++s.end_counter;
}

void load_race_sound() {
  const std::string music = std::string(RaceSetupIn.track_name) + kMusicSuffix;
  snd_load_modules(1, music.c_str(), 2, kRaceEffects, kRaceEffectSlots);
  snd_set_master_volume(0);
  snd_set_music_volume(ConfigVolumes.music);
  snd_set_effect_volume(ConfigVolumes.effects);
  snd_set_rate(kRaceMixRate);
  snd_music_start();
  // The intro raises the volume.
  snd_set_master_volume(0);
  // An option that is off only mutes: the modules are loaded and the music started either way.
  if (!raceopt_get(raceopt::kMusic)) snd_set_music_volume(0);
  if (!raceopt_get(raceopt::kEffects)) snd_set_effect_volume(0);
}

void seed_network_race() {
  RaceState& s = Race.state;
  // The same seed on every node: the sum of all cars' colours.
  uint32_t sum = 0;
  for (int i = 0; i < s.car_count; ++i)
    sum += static_cast<uint32_t>(Race.params[i].colour_r + Race.params[i].colour_g + Race.params[i].colour_b);
  // Every node simulates all the cars and the physics draws from clib_rand, so a different seed
  // would let the nodes' races drift apart. The car parameters must be built before this.
  clib_srand(sum);
  s.net_active = 0;
  s.net_poll_allowed = 1;
  s.connection_lost = 0;
  s.peer_aborting = 0;
  s.send_clock = 0;
}

// The view narrows twice as fast as it widens: a frame of 3 ticks takes 12 columns off or gives 6
// back, stopping exactly at the limit. The panel gets what the view leaves, so the two widths
// always add up to kViewFullWidth.
void slide_panel() {
  RaceView& v = Race.view;
  const int32_t d = Race.state.frame_delta;
  if (raceopt_get(raceopt::kSidePanel)) {
    if (v.view_width > kViewPanelWidth) v.view_width = std::max(v.view_width - kPanelInPerTick * d, kViewPanelWidth);
  } else if (v.view_width < kViewFullWidth) {
    v.view_width = std::min(v.view_width + kPanelOutPerTick * d, kViewFullWidth);
  }
  v.half_width = v.view_width >> 1;
  v.panel_width = kViewFullWidth - v.view_width;
}

}  // namespace

// The struct is copied, so the caller's need not outlive the call; null removes every hook.
void race_set_hooks(const RaceHooks* hooks) { g_hooks = hooks ? *hooks : RaceHooks{}; }

void race_load_and_prepare() {
  race_load_resources();
  race_init_car_objects();
  hud_init();
  scenery_compute_vertex_light();
  startlights_reset();
  race_build_scene_index();
}

void race_setup(int local_car, int car_count) {
  RaceState& s = Race.state;
  race_world_clear();
  s.local_car = local_car;
  s.car_count = car_count;
  race_build_car_params();
  race_reset_state();
  if (race_is_networked()) seed_network_race();
  timer_set_callback(race_sample_controls);
  track_load_info();
  race_alloc_buffers();
  race_build_trig_tables();
  ExitHandlerSlot = race_ctrl_alt_del_exit;
  race_load_and_prepare();
  race_fade_out_menu();
  snd_music_stop();
  snd_unload();
  timer_free_run();
  vid_mode_320x200();
  timer_set_rate(kRaceTickRate, race_is_networked() ? 0 : 1);
  load_race_sound();
  pal_fade_prepare_black();
  // Done once the track is loaded, and before the obstacles and the second state reset, so that
  // whatever those take from the track is already turned.
  if (s.race_mirrored) track_rotate_180();
  obstacles_init();
  hud_init();
  race_reset_state();
  race_engine_start();
  tick_counter_set(kCounterSteps, 0);
  RaceTimesIo.lap_ticks = RaceTimesIo.message_ticks = RaceTimesIo.last_lap_ticks = RaceTimesIo.race_ticks = 0;
  tick_counter_set(kCounterStepsLeft, 0);
  // Samples counted during the loading are dropped here; the first frame would otherwise run a
  // step for each of them.
  tick_counter_set(kCounterSamples, 0);
  s.sample_hold = 0;
}

void race_simulate_step() {
  RaceState& s = Race.state;
  tick_counter_inc(kCounterSteps);
  // Until the lights reach GO the cars stand, but the rest of the step runs, so the step counter
  // goes on towards GO.
  if (tick_counter_get(kCounterSteps) > lights::kGo) race_simulate_cars();
  car_contact_bookkeeping();
  update_screech();
  if (local_out_of_race()) {
    snd_effect_stop(race_slot::kEngine);
    snd_effect_stop(race_slot::kScreech);
  }
  race_engine_update();
  car_update_tyre_marks();
  race_update_progress();
  if (!(race_is_networked() && s.connection_lost)) race_order_wrecked_cars();
  update_end_counter();
  // Raised only at the end of the step, so that during the step it is the index of the control
  // sample the physics reads, 0 for the first.
  tick_counter_inc(kCounterStepInFrame);
  tick_counter_dec(kCounterStepsLeft);
  call(g_hooks.after_step);
}

void race_frame_simulate() {
  RaceState& s = Race.state;
  const bool networked = race_is_networked();
  tick_counter_set(kCounterStepInFrame, 0);
  tick_counter_set(kCounterStepsLeft, tick_counter_get(kCounterSamples));
  tick_counter_set(kCounterSamples, 0);
  RaceCar& local = Race.cars[s.local_car];
  local.ring_read = local.ring_write;
  if (s.lap_sound_countdown > 0) {
    s.lap_sound_countdown -= s.frame_delta;
    if (s.lap_sound_countdown <= 0) {
      race_play(race_slot::kCue, lap_sound::kRecord, kRaceCuePitch);
      s.lap_sound_countdown = 0;
    }
  }
  if (networked && s.net_active) net_race_receive();
  // The frame's samples, oldest first: the newest is the last step's. They end
  // where the frame began: samples taken while the receive step waits belong
  // to the next frame, as the bytes sent for them do on every other node.
  const int n = std::clamp(tick_counter_get(kCounterStepsLeft), 0, kStepControls);
  // With ring_read at 2 and n of 5, k = 0 gives -3, and adding kStepControls turns that into the
  // third slot from the ring's end. If more steps are due than the ring holds, the newest samples
  // are used and the steps beyond them run without controls.
  for (int k = 0; k < n; ++k) local.controls[k] = local.input_ring[(local.ring_read - n + k + kStepControls) % kStepControls];
  race_update_horns();
  pickup_spawn_update();
  // Fixed for the whole step loop, even if a step changes net_active; the send further down reads
  // the flag anew.
  const bool streams = networked && s.net_active;
  while (tick_counter_get(kCounterStepsLeft) > 0) {
    if (streams) net_race_apply_states(tick_counter_get(kCounterStepInFrame));
    race_simulate_step();
  }
  // A frame of 3 steps asks with 0, 1 and 2 inside the loop; this call with 3 applies the states
  // that followed the last tick's control byte.
  if (streams) net_race_apply_states(tick_counter_get(kCounterStepInFrame));
  if (!networked && Race.params[0].model != kFinalOpponentModel) ai_catchup_speeds();
  if (networked && s.net_active) net_race_send_state();
  race_handle_keys();
}

void race_frame_check_end() {
  RaceState& s = Race.state;
  if (s.end_counter <= kRaceEndSteps) return;
  if (race_is_networked()) s.net_active = 0;
  race_stop_effects();
  race_play(race_slot::kCue, kRaceOverSample, kRaceCuePitch);
  race_show_message(1);
  race_board_show(0);
  s.leave_state = 1;
}

void race_frame_pace() {
  const int32_t now = timer_poll();
  // Waits for the tick to change, not for a full tick, so a frame that is late by a fraction loses
  // only the remainder.
  while (timer_poll() == now) {
  }
}

void race_frame_present() {
  RaceCar& local = Race.cars[Race.state.local_car];
  if (local.warp_timer > 0) {
    vid_present_warped();
  } else {
    for (int r = 0; r < kScreenRows; ++r)
      std::memcpy(ScreenBuffer320 + r * kScreenWidth, race_back_row(r) + kBackBufferScreenColumn, kScreenWidth);
    vid_flip();
    // The countdown below can overshoot, for example from 2 to -1 in a frame of 3 ticks; the next
    // plain frame sets it back to 0.
    local.warp_timer = 0;
  }
  for (RaceCar& c : Race.cars)
    if (c.warp_timer > 0) c.warp_timer -= Race.state.frame_delta;
}

void race_frame_after() {
  RaceState& s = Race.state;
  const bool networked = race_is_networked();
  slide_panel();
  race_check_leave();
  if (networked && s.connection_lost) {
    s.net_active = 0;
    net_send_byte(kConnectionLostByte);
    s.leave_state = -1;
    race_show_message(4);
    race_board_show_mp(0);
    s.leave_state = 1;
    // race_net_share_results takes this mark as a lost connection and skips the exchange.
    RaceEntries[0].perf_row = -1;
  }
  if (++s.frame_count == 1) {
    race_intro();
    if (!networked && RaceSetupIn.first_race) {
      race_show_message(5);
      race_board_show(0);
    }
  }
}

void race_teardown() {
  call(g_hooks.before_teardown);
  race_exit_effect();
  vid_clear_present();
  // The places must be in the parameters before race_store_results runs.
  for (int i = 0; i < Race.state.car_count; ++i) Race.params[i].place = Race.cars[i].position;
  timer_clear_callback();
  snd_music_stop();
  snd_unload();
  race_store_results();
  race_free_buffers();
  // Keeps the code that runs after the race from taking an Esc pressed during it as its own.
  KeyState[kScanEsc] = 0;
}

void race_run(int local_car, int car_count) {
  race_setup(local_car, car_count);
  // Tested only between frames: the frame in which the race ends is still paced, presented and
  // reported to the hook.
  while (Race.state.leave_state == 0) {
    race_frame_simulate();
    race_draw_frame();
    race_frame_clock();
    car_advance_frame_state();
    race_frame_check_end();
    race_frame_pace();
    race_frame_present();
    race_frame_after();
    call(g_hooks.after_frame);
  }
  race_teardown();
}
