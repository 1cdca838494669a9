// Program entry, top-level flow, start-up checks, exit handlers and shut-down.
#pragma once

int program_main(int argc, char** argv);
void game_main();
void startup_read_cdrom_ini();
void startup_check_memory();
void startup_check_files();
void intro_play();
[[noreturn]] void on_ctrl_alt_del();
[[noreturn]] void game_exit_ctrl_alt_del();
void print_banner();
