/*
 * Feeds SDL scancodes straight into kbd_on_key_down and kbd_on_key_up, with no SDL event loop, and
 * checks what they leave in KeyState and LastKey and what the readers then hand out. KeyState
 * tells which codes are held, while LastKey keeps the newest code and character until a reader
 * takes them. These tables are globals shared by the tests, so the fixture clears them before each
 * one. The exit chord is watched by putting a counter in ExitHandlerSlot.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/exit.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "test_support.h"

namespace {

int g_exit_calls = 0;
void count_exit() { ++g_exit_calls; }

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kbd_init_scanmap();
    std::memset(KeyState, 0, sizeof KeyState);
    LastKey = {};
    JoystickState = {};
    JoyRepeatState = {};
    // Saved before the slot is overwritten, so that TearDown puts back the real handler and not
    // the counter.
    saved_handler = ExitHandlerSlot;
    ExitHandlerSlot = count_exit;
    g_exit_calls = 0;
  }
  void TearDown() override {
    ExitHandlerSlot = saved_handler;
    JoystickState = {};
  }
  void press(SDL_Scancode s) { kbd_on_key_down(s); }
  void release(SDL_Scancode s) { kbd_on_key_up(s); }
  ExitHandler saved_handler = nullptr;
};

TEST_F(KeyboardTest, CodesAndCharacters) {
  // Extended keys carry 128 on top of their plain twin's code: Return is 28 and keypad Enter 156,
  // slash is 53 and keypad divide 181.
  struct Case {
    std::vector<SDL_Scancode> held;  // pressed in order, the last one is the key
    int code;
    int ascii;
  } cases[] = {
      // The PC codes as numbers: through the map they pin the values of the kScan names.
      {{SDL_SCANCODE_A}, 30, 'a'},
      {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_A}, 30, 'A'},
      {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_1}, 2, '!'},
      {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_APOSTROPHE}, 40, '"'},
      {{SDL_SCANCODE_SLASH}, 53, '/'},
      {{SDL_SCANCODE_UP}, 200, 201},
      {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_PAGEDOWN}, 209, 208},
      {{SDL_SCANCODE_DELETE}, 211, 210},
      {{SDL_SCANCODE_KP_8}, 72, '8'},
      {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_KP_0}, 82, '0'},
      {{SDL_SCANCODE_KP_DIVIDE}, 181, '/'},
      {{SDL_SCANCODE_KP_ENTER}, 156, 0},
      {{SDL_SCANCODE_F12}, 88, 0},
      {{SDL_SCANCODE_RETURN}, 28, 13},
      {{SDL_SCANCODE_ESCAPE}, 1, 27},
      {{SDL_SCANCODE_RALT}, 184, 0},
  };
  for (const auto& c : cases) {
    // Nothing is released between cases, so a Shift from one row would still be down in the next
    // and change its character.
    std::memset(KeyState, 0, sizeof KeyState);
    for (SDL_Scancode s : c.held) press(s);
    EXPECT_EQ(KeyState[c.code], 1) << c.code;
    // Each press overwrites LastKey, so after Shift and A only A's 30 is left. Taking the code
    // must not disturb the character, which is read next.
    EXPECT_EQ(kbd_take_scancode(), c.code);
    EXPECT_EQ(kbd_take_ascii(), c.ascii) << c.code;
    EXPECT_EQ(kbd_take_scancode(), 0);  // readers clear what they take
    EXPECT_EQ(kbd_take_ascii(), 0);
  }
  std::memset(KeyState, 0, sizeof KeyState);
  press(SDL_SCANCODE_LSHIFT);
  press(SDL_SCANCODE_A);
  EXPECT_EQ(KeyState[kScanLeftShift], 1);
  EXPECT_EQ(KeyState[kScanA], 1);
}

// A release resets LastKey.code along with the KeyState entry, so a code not taken in time is
// lost, while the character can still be read afterwards.
TEST_F(KeyboardTest, KeyUpClearsCodeButNotCharacter) {
  press(SDL_SCANCODE_Q);
  release(SDL_SCANCODE_Q);
  EXPECT_EQ(KeyState[kScanQ], 0);
  EXPECT_EQ(LastKey.code, 0);
  EXPECT_EQ(LastKey.ascii, 'q');
}

TEST_F(KeyboardTest, UnmappedAndOutOfRangeKeys) {
  press(SDL_SCANCODE_AUDIONEXT);
  // A key without a PC code lands in entry 0, the same value that means "no key" in LastKey.code.
  EXPECT_EQ(KeyState[0], 1);
  EXPECT_EQ(LastKey.code, 0);
  EXPECT_EQ(LastKey.ascii, 0);
  LastKey = {};
  std::memset(KeyState, 0, sizeof KeyState);
  // SDL's table has 512 scancodes, so 512 is the first value past its end. Such values must not
  // even set entry 0, which is why the table is cleared just before.
  for (int s : {512, 600, -1, 1 << 20}) {
    kbd_on_key_down(s);
    kbd_on_key_up(s);
  }
  uint8_t zero[256] = {};
  EXPECT_EQ(std::memcmp(KeyState, zero, sizeof zero), 0);
}

TEST_F(KeyboardTest, CtrlAltDeleteOnEitherSideInAnyOrder) {
  for (SDL_Scancode ctrl : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL})
    for (SDL_Scancode alt : {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT})
      for (SDL_Scancode del : {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD}) {
        // Three orders for each of the eight key choices make 24 chords; the keypad period counts
        // as Delete.
        SDL_Scancode orders[][3] = {{ctrl, alt, del}, {del, alt, ctrl}, {alt, del, ctrl}};
        for (auto& order : orders) {
          // The previous chord was never released, and with its keys still down the first press
          // here would already complete a chord.
          std::memset(KeyState, 0, sizeof KeyState);
          g_exit_calls = 0;
          press(order[0]);
          press(order[1]);
          EXPECT_EQ(g_exit_calls, 0);
          press(order[2]);
          EXPECT_EQ(g_exit_calls, 1) << order[0] << " " << order[1] << " " << order[2];
        }
      }
  // Two of the three, or the chord broken by a release, does nothing.
  std::memset(KeyState, 0, sizeof KeyState);
  g_exit_calls = 0;
  press(SDL_SCANCODE_LCTRL);
  press(SDL_SCANCODE_LALT);
  release(SDL_SCANCODE_LALT);
  press(SDL_SCANCODE_DELETE);
  press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(g_exit_calls, 0);
}

TEST_F(KeyboardTest, JoystickOnTheEmulatedPortTimesOutAndSwitchesOff) {
  ExitTrap trap;
  VirtualClock clock(1000, 0);
  clock_set_source(&clock);
  timer_reset_for_tests();
  timer_set_rate(70, 0);
  // With the joystick on, the poll reads the port until it gives up after 5000 reads, sets the
  // mode to 0 and still delivers the waiting key.
  JoystickState.mode = 1;
  press(SDL_SCANCODE_SPACE);
  EXPECT_EQ(input_poll_key(), kScanSpace);
  EXPECT_EQ(JoystickState.mode, 0);
  const std::string& out = trap.output();
  size_t reads = 0;
  for (size_t p = out.find("inp_ not implemented\n"); p != std::string::npos; p = out.find("inp_ not implemented\n", p + 1))
    ++reads;
  EXPECT_EQ(reads, 5000u);
  EXPECT_NE(out.find("outp_ not implemented\n"), std::string::npos);
  // Switched off, the next poll reads no port at all.
  trap.clear();
  press(SDL_SCANCODE_A);
  EXPECT_EQ(input_poll_key(), kScanA);
  EXPECT_EQ(trap.output().find("inp_"), std::string::npos);
  // The clock is a local of this test, so the source has to be unhooked before it goes out of
  // scope.
  clock_set_source(nullptr);
  timer_reset_for_tests();
}

TEST_F(KeyboardTest, AsciiReaderTakesTheCharacter) {
  press(SDL_SCANCODE_LSHIFT);
  press(SDL_SCANCODE_Z);
  EXPECT_EQ(input_poll_ascii(), 'Z');
  EXPECT_EQ(input_poll_ascii(), 0);
  EXPECT_EQ(LastKey.code, kScanZ);  // the character reader leaves the code alone
}

}  // namespace
