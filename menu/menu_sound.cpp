// The menus' calls into the sound interface, in one place.
#include "core/config.h"
#include "menu/menu_sound.h"
#include "sound/control.h"
#include "sound/loader.h"
#include "sound/mixer.h"

void menu_sound_load_and_start() {
  snd_load_modules(1, "MEN-MUS.CMF", 2, "MEN-SAM.CMF", 5);
  snd_set_music_volume(ConfigVolumes.music);
  snd_set_effect_volume(ConfigVolumes.effects);
  // 45 * 256 + 0 = 11520.
  snd_music_seek(11520);  // order 45, row 0
  snd_set_rate(22050);
  snd_music_start();
}

void menu_sound_restart_music(int32_t position) {
  snd_music_stop();
  snd_music_start();
  // The seek follows the start here, while menu_sound_load_and_start seeks first.
  snd_music_seek(position);
}

void menu_sound_seek(int32_t position) { snd_music_seek(position); }

void menu_sound_effect(int sample) {
  // The pitch is 16.16 fixed point: 2.5 * 65536 = 163840 = 0x28000.
  snd_play_effect(1, sample, 0, static_cast<uint32_t>(ConfigVolumes.effects), 0x28000, kPanCentre);
}
