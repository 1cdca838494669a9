// A career on the real executable on a virtual X display, driven by keys sent
// to its window: the main menu, a new career on the licence card, the shop
// that opens with the first sign-up, the sign-up, into a race on the real
// clock with the accelerator held, F12 in the sign-up and in the race, Esc
// and yes out of the race, and quit (Ctrl+Alt+Del) back in the menus.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(CareerXvfb, ANewCareerIntoARaceAndOut) {
  const std::string xvfb_run = tool_on_path("xvfb-run");
  if (xvfb_run.empty() || tool_on_path("xdotool").empty()) GTEST_SKIP() << "xvfb-run or xdotool not installed";
  TempDir dir;
  copy_data_set(dir.path());
  const fs::path script = dir.path() / "walk.sh";
  // Where the game prints a line for the screen that comes next, the key
  // waits for it; the menus between print nothing, so their keys keep a
  // pause long enough for a wipe or a fade. Keys are held for 0.4 s, so a
  // screen still fading in reads them, and waited for: the race's board and
  // its accelerator are held down as long as they are needed.
  std::ofstream(script)
      << "#!/bin/bash\n"
         "\"$1\" > game.log 2>&1 &\n"
         "pid=$!\n"
         "# await TEXT [N]: until the log holds TEXT N times (default once).\n"
         "await() { for i in $(seq 1 600); do [ \"$(grep -c \"$1\" game.log)\" -ge \"${2:-1}\" ] && return 0; sleep 0.1; done;\n"
         "          echo \"no '$1' in the log\"; return 1; }\n"
         "await_file() { for i in $(seq 1 300); do [ -s \"$1\" ] && return 0; sleep 0.1; done; echo \"no $1\"; return 1; }\n"
         "focus() { xdotool windowfocus --sync \"$wid\" 2>/dev/null; }\n"
         "key() { sleep \"$1\"; focus; xdotool keydown \"$2\"; sleep 0.4; xdotool keyup \"$2\"; }\n"
         "fail() { kill $pid 2>/dev/null; wait $pid; cat game.log; exit 3; }\n"
         "for i in $(seq 1 200); do\n"
         "  wid=$(xdotool search --name 'Vrumm / Open Source Engine' 2>/dev/null | head -1)\n"
         "  [ -n \"$wid\" ] && break; sleep 0.05\n"
         "done\n"
         "await 'CINEM] Frames' && key 0.5 Escape || fail      # the intro\n"
         "await 'MEN-MUS' && key 1 Return || fail              # the start screen\n"
         "key 2 Return                                         # Start Racing\n"
         "key 1.5 Return                                       # Start A New Game: the licence card\n"
         "key 2 a; key 1 Return                                # the name\n"
         "key 1.5 Right; key 0.5 Return                        # no weapons\n"
         "key 1.5 Return                                       # the difficulty; the shop opens the sign-up\n"
         "key 2.5 Return                                       # the sign-up's welcome\n"
         "sleep 1.5; focus; xdotool keydown F12; sleep 0.1; xdotool keyup F12  # a tick or more with F12 down\n"
         "await_file HS-PIC00.PCX || fail                      # the sign-up on a picture\n"
         "sleep 0.5; shots=$(ls HS-PIC*.PCX | wc -l)\n"
         "key 1 Return                                         # signed up for the Easy race\n"
         "key 2 Return                                         # no waiting for the others\n"
         "key 2 Return                                         # the pre-race screen\n"
         "await '___12200h' && await 'MSX: TR' || fail         # the race loads\n"
         "focus; xdotool keydown Return; sleep 6; xdotool keyup Return   # the first race's welcome board\n"
         "focus; xdotool keydown a; sleep 4                    # accelerating into the first lap\n"
         "xdotool keydown F12; sleep 0.15; xdotool keyup F12  # a frame or more with F12 down\n"
         "await_file $(printf 'HS-PIC%02d.PCX' $shots) || fail  # the race on a picture\n"
         "xdotool keyup a\n"
         "key 0.5 Escape                                       # the quit board\n"
         "focus; xdotool keydown y; sleep 1.5; xdotool keyup y  # yes, leave the race\n"
         "await 'MEN-MUS' 2 || fail                            # back in the menus\n"
         "sleep 2; focus; xdotool key ctrl+alt+Delete          # quit\n"
         "for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
         "if kill -0 $pid 2>/dev/null; then echo 'still running'; fail; fi\n"
         "wait $pid\n"
         "status=$?\n"
         "cat game.log\n"
         "exit $status\n";
  fs::permissions(script, fs::perms::owner_all);
  const ProcessResult r =
      run_process(xvfb_run, {"-a", "-s", "-screen 0 1024x768x24", script.string(), VRUMM_GAME_EXE}, dir.path(),
                  // The X11 and D-Bus client libraries keep allocations to the end of the
                  // process; under the sanitizers those are not the game's leaks.
                  {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, 150);
  // Ctrl+Alt+Del in the menus ends the game through its exit handler.
  EXPECT_EQ(r.status, 112) << r.output;
  EXPECT_NE(r.output.find("CTRL+ALT+DEL"), std::string::npos) << r.output;
  // The sign-up's screenshots are the menu screen (one a tick while F12 is
  // down), the race's the race screen.
  const PcxPicture signup = read_pcx(dir.path() / "HS-PIC00.PCX");
  EXPECT_EQ(signup.width, 640);
  EXPECT_EQ(signup.height, 480);
  int last = 0;
  while (fs::exists(dir.path() / ("HS-PIC" + std::string(last + 1 < 10 ? "0" : "") + std::to_string(last + 1) + ".PCX"))) ++last;
  ASSERT_GT(last, 0) << r.output;
  const PcxPicture race = read_pcx(dir.path() / ("HS-PIC" + std::string(last < 10 ? "0" : "") + std::to_string(last) + ".PCX"));
  EXPECT_EQ(race.width, 320);
  EXPECT_EQ(race.height, 200);
  // One race was loaded and left before it ended: the menus came back after it.
  EXPECT_NE(r.output.find("MSX: TR"), std::string::npos) << r.output;
}

}  // namespace
