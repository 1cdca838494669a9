// The real executable on a virtual X display, driven by keys sent to its
// window: skip the intro and the start screen, then Esc, Enter, yes, Enter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(MenuXvfb, ExitWalkOnTheRealGame) {
  std::string xvfb_run = tool_on_path("xvfb-run");
  if (xvfb_run.empty() || tool_on_path("xdotool").empty()) GTEST_SKIP() << "xvfb-run or xdotool not installed";
  TempDir dir;
  copy_data_set(dir.path());
  fs::path script = dir.path() / "walk.sh";
  // Each key waits for the log line that shows the game is ready for it, so a
  // slow machine does not lose a key to a screen that is not up yet.
  std::ofstream(script) << "#!/bin/bash\n"
                           "\"$1\" > game.log 2>&1 &\n"
                           "pid=$!\n"
                           "await() { for i in $(seq 1 300); do grep -q \"$1\" game.log && return 0; sleep 0.1; done; return 1; }\n"
                           "key() { sleep \"$1\"; xdotool windowfocus --sync \"$wid\" 2>/dev/null;\n"
                           "        xdotool keydown \"$2\"; sleep 0.1; xdotool keyup \"$2\"; }\n"
                           "for i in $(seq 1 200); do\n"
                           "  wid=$(xdotool search --name 'Vrumm / Open Source Engine' 2>/dev/null | head -1)\n"
                           "  [ -n \"$wid\" ] && break; sleep 0.05\n"
                           "done\n"
                           "await 'CINEM] Frames' && key 0.5 Escape   # the intro\n"
                           "await 'MEN-MUS' && key 1 Return          # the start screen\n"
                           "key 2 Escape     # to Exit To DOS\n"
                           "key 0.5 Return\n"
                           "key 0.5 Left     # yes\n"
                           "key 0.5 Return\n"
                           "for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                           "if kill -0 $pid 2>/dev/null; then kill $pid; wait $pid; cat game.log; echo 'still running'; exit 3; fi\n"
                           "wait $pid\n"
                           "status=$?\n"
                           "cat game.log\n"
                           "exit $status\n";
  fs::permissions(script, fs::perms::owner_all);
  ProcessResult r = run_process(xvfb_run, {"-a", "-s", "-screen 0 1024x768x24", script.string(), VRUMM_GAME_EXE},
                                dir.path(),
                                // The X11 and D-Bus client libraries keep allocations to the end of the
                                // process; under the sanitizers those are not the game's leaks.
                                {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, 90);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[Vrumm.Clean] ___12200h\n"), std::string::npos) << r.output;
}

}  // namespace
