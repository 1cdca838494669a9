/*
 * Takes the process from start to exit. program_main fills the callback slots, brings up system,
 * video, timer and keyboard, hands over to game_main and then takes things down again. game_main
 * finds the data directory, runs the checks that can end the process, loads the configuration,
 * plays the intro and stays in the main menu until it returns. ExitHandlerSlot holds a plain
 * Ctrl+Alt+Del handler at first and one that saves and frees once the configuration is loaded.
 */
#include "app/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/wiring.h"
#include "career/new_career.h"
#include "career/postrace.h"
#include "core/config.h"
#include "core/console.h"
#include "core/durable.h"
#include "core/exit.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "data_sizes.h"
#include "frontend/main_menu.h"
#include "menu/haf.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "net/transport.h"
#include "records/roster.h"
#include "sound/sound.h"

namespace {

constexpr const char* kHelpLine = "Please consult REDURE.EXE for more information on how to resolve this problem.\n";

// The start-up checks rely on this not returning: after a failed read, startup_read_cdrom_ini
// would otherwise go on to use the bad token.
[[noreturn]] void shutdown_and_exit() {
  sys_shutdown();
  sys_exit(112);
}

void free_menu_sets() {
  menu_free_res_main();
  menu_free_res_ui();
  menu_free_res_shop();
  menu_free_res_signup();
}

std::string anim_path(const char* name) { return std::string(DataDirPath) + name; }

// True when byte 0 is set, or when bytes 0 to 6 are all zero. A header starting 0, 1 gives false,
// and so does one whose only nonzero byte is among 3 to 6, which are tested together as one word.
bool sound_enabled_by_header() {
  if (SoundSetupHeader[0] != 0) return true;
  uint32_t word = static_cast<uint32_t>(SoundSetupHeader[3]) | (static_cast<uint32_t>(SoundSetupHeader[4]) << 8) |
                  (static_cast<uint32_t>(SoundSetupHeader[5]) << 16) |
                  (static_cast<uint32_t>(SoundSetupHeader[6]) << 24);
  return SoundSetupHeader[1] == 0 && SoundSetupHeader[2] == 0 && word == 0;
}

// The payload is always 100 bytes, so every text goes out in a zero-filled buffer
// of that size rather than straight from a shorter string.
void send_farewell(int kind, const std::string& text) {
  char payload[100] = {};
  // Copies at most 99 characters, so a long driver name is cut and the last byte stays zero.
  std::strncpy(payload, text.c_str(), sizeof payload - 1);
  mp_send_message(payload, sizeof payload, static_cast<uint8_t>(kind));
}

void say_farewell_to_network() {
  const char* driver = career_local_driver_name();
  std::string name = driver ? driver : "";
  std::string text = "-- " + name + " has left from Ruinway.";
  int kind = 6;
  const char* entry = menu_text(2, 1);
  // The wording of this menu entry tells whether a netgame is being aborted. If so, two messages
  // go out: the "has left" text as kind 20, then the "aborted" text as kind 9, or as kind 6 when
  // NetMode is 2. Otherwise the "has left" text goes out alone as kind 6.
  if (entry && std::strcmp(entry, "Abort Current Game") == 0) {
    send_farewell(20, text);
    text = "-- " + name + " aborted current netgame.";
    if (NetMode != 2) kind = 9;
  }
  send_farewell(kind, text);
  net_wait_drain();
  net_shutdown();
  MpConnected = 0;
  NetMode = 0;
}

}  // namespace

void print_banner() {
  con_printf("\nRuinway [1996] - Vrumm Open Source Engine\n\n");
}

int program_main(int, char**) {
  // Log lines reach a pipe or file as they are written, not when a buffer fills.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails like a full disk instead of killing us
  durable_sweep_stale(".");  // what killed writes left beside the configuration, slots and screenshots
  app_register_layers();
  sys_init();
  vid_init();
  print_banner();
  timer_install(70, 1);
  // No configuration is loaded yet, so this handler saves nothing; game_main replaces it later.
  ExitHandlerSlot = on_ctrl_alt_del;
  kbd_init_scanmap();
  game_main();
  // After a farewell MpConnected is already 0, and the closer set by app_register_layers then does
  // nothing.
  exit_close_network();
  snd_close();
  vid_shutdown();
  sys_shutdown();
  std::fflush(stdout);
  return 0;
}

// Takes only the first whitespace-delimited word of the file as the data directory. Must run
// before startup_check_files and intro_play, which build paths from DataDirPath.
void startup_read_cdrom_ini() {
  FILE* f = strupr_fopen("CDROM.INI", "r");
  char token[224] = {};
  // The buffer keeps room for the "/" that is appended, so at most 222 characters are taken.
  int got = f ? std::fscanf(f, "%223s", token) : 0;
  // 222 characters, the "/" and the terminating zero fill the 224 bytes exactly; a 223rd character
  // means the path is too long.
  bool too_long = got == 1 && std::strlen(token) > 222;
  if (f && got == 1 && too_long) {
    int extra = std::fgetc(f);
    (void)extra;
  }
  // Closed before the error branch, because that branch does not return.
  if (f) std::fclose(f);
  if (!f || got != 1 || too_long) {
    con_printf("Error reading CDROM.INI file!\n");
    shutdown_and_exit();
  }
  std::strcpy(DataDirPath, token);
  size_t len = std::strlen(DataDirPath);
  if (len == 0 || DataDirPath[len - 1] != '/') std::strcat(DataDirPath, "/");
}

void startup_check_memory() {
  // Exactly 5746891 bytes is still too little; one more passes.
  if (dos_memavail() > 5746891) return;
  con_printf("\n");
  con_printf("You don't have enough free XMS/EMS memory to run Ruinway. The DOS MEM\n");
  con_printf("command should report 6,500K (or 6.7 megs) free extended or expanded memory.\n");
  con_printf("%s", kHelpLine);
  shutdown_and_exit();
}

// Stops the program at the first file that fails. Rows 0 to 13 are looked up by bare name, rows 14
// to 16 under DataDirPath.
void startup_check_files() {
  for (int i = 0; i < 17; ++i) {
    const StartupSizeRow& row = kStartupSizeTable[i];
    bool archive = i < 14;
    std::string path = archive ? std::string(row.name) : anim_path(row.name);
    uint32_t size = file_size(path.c_str());
    // The last three files may be absent, but one that is present must still match its listed
    // size.
    if (size == 0 && !archive) continue;
    if (size == row.size) continue;
    if (size == 0)
      con_printf("\nRUINWAY ERROR: File %s is not found!\n", row.name);
    else
      con_printf("\nRUINWAY ERROR: File %s is not in original form!\n", row.name);
    con_printf("%s", kHelpLine);
    shutdown_and_exit();
  }
}

void intro_play() {
  std::string path = anim_path("sanim.haf");
  // startup_check_files lets a missing animation pass, so the intro is simply left out here.
  if (file_size(path.c_str()) == 0) return;
  haf_play(path.c_str(), 1, "tr0-mus.cmf", 2, "sanim-e.cmf", 1, 120);
  snd_unload();
}

void game_main() {
  startup_read_cdrom_ini();
  startup_check_memory();
  startup_check_files();
  NetGameNumber = 0;
  career_reset_fortunes();
  career_init_roster();
  cfg_load();
  snd_open(sound_enabled_by_header() ? 1 : 0);
  // Installed only after cfg_load, since this handler calls cfg_save and would otherwise write
  // settings that were never loaded.
  ExitHandlerSlot = game_exit_ctrl_alt_del;
  cfg_count_run();
  cfg_save();
  con_printf("\nLoading music & effects, please wait...\n");
  intro_play();
  menu_run_main();
  if (MpConnected) say_farewell_to_network();
  // The fade also turns down the music through the volume sink, so it comes before snd_unload.
  pal_fade_out_with_music();
  cfg_save();
  free_menu_sets();
  snd_unload();
}

void on_ctrl_alt_del() {
  vid_mode_off();
  con_printf("RUINWAY Exit: CTRL+ALT+DEL pressed!\n");
  sys_exit(112);
}

void game_exit_ctrl_alt_del() {
  cfg_save();
  free_menu_sets();
  snd_unload();
  exit_close_network();
  sys_shutdown();
  // The text screen has to be back before the message is printed.
  vid_mode_off();
  con_printf("RUINWAY Exit: CTRL+ALT+DEL pressed.\n");
  sys_exit(112);
}
