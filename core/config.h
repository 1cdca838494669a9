// The configuration file "rw.cfg" ("RW.CFG" on disk): settings and lasting
// records, with a 7-byte sound set-up header kept as found.
#pragma once
#include <cstdint>

inline constexpr uint32_t kConfigFileBytes = 2942;
inline constexpr uint32_t kConfigHeaderBytes = 7;
inline constexpr uint32_t kConfigBodyOffset = 8;
inline constexpr uint32_t kConfigBodyBytes = kConfigFileBytes - kConfigBodyOffset;  // 2934

inline constexpr int kCarModels = 6;
inline constexpr int kRecordTracks = 18;
inline constexpr int kHallRows = 10;
inline constexpr int kControlKeyCount = 8;
inline constexpr int kGamepadButtonCount = 7;
inline constexpr int kGamepadInputs = 9;  // 0 none, 1-4 directions, 5-8 buttons

// Sound set-up bytes 0, 1, 2 and the little-endian word at 3, as an outside
// set-up program left them.
extern uint8_t SoundSetupHeader[7];

struct ConfigVolumesRec {
  int32_t music;    // 16.16
  int32_t effects;  // 16.16
};
extern ConfigVolumesRec ConfigVolumes;

extern int32_t Difficulty;  // 0 to 2 when the file is sane; see cfg_difficulty()

struct SerialSettingsRec {
  int32_t port;          // 0 to 3 selects the three fields below
  char dial[21];         // modem dial string
  char init[21];         // modem initialisation string
  int32_t dial_mode;     // 1 tone, 0 pulse
  int32_t port_in_use;
  int32_t base_address;
  int32_t interrupt;
};
extern SerialSettingsRec SerialSettings;

struct TrackRecordRec {
  char holder[12];
  int32_t minutes;
  int32_t seconds;
  int32_t hundredths;
};
extern TrackRecordRec TrackRecordTable[kCarModels][kRecordTracks];

struct HallOfFameRow {
  char name[12];
  int32_t races;
  int32_t difficulty;
};
extern HallOfFameRow HallOfFame[kHallRows];

// Race keys as PC scan codes, in Define Keyboard order: accelerate, brake,
// left, right, turbo, gun, mine, horn.
extern int32_t ControlKeys[kControlKeyCount];
// Gamepad inputs of the first seven actions (no horn).
extern int32_t GamepadButtons[kGamepadButtonCount];
extern int32_t RunCount;

// A file of another size than a bare header or a whole image is first kept
// beside it as "RW.CFG.DAMAGED" (or the first free of "RW.CFG.DAMAGED1" to
// "...99") with a console line, then the defaults take its place; when no copy
// can be kept the file stays, and cfg_save writes nothing until the next load.
void cfg_load();
void cfg_save();
void cfg_defaults();
// Counts one more start of the program. At the largest count it stays there:
// a count of starts never drops or turns negative by starting once more.
void cfg_count_run();

// Every record at its default value, without touching the file.
void cfg_set_defaults();

// Takes the records from the bytes of a configuration file. Returns true when
// they held a full image (bytes past it are ignored); otherwise the records are set to their defaults with
// the header bytes present kept, and the caller should save.
bool cfg_read_image(const uint8_t* data, uint32_t size);
// Builds the full file image from the records with the given header and key.
void cfg_build_image(uint8_t image[kConfigFileBytes], const uint8_t header[7], uint8_t key);

// Body scrambler over a whole file image (key byte at offset 7); each returns 2934.
int cfg_scramble(uint8_t* image);
int cfg_unscramble(uint8_t* image);
uint8_t rotl8(uint8_t v, unsigned n);
uint8_t rotr8(uint8_t v, unsigned n);

// File values are kept as read; these give them in a form that is safe to
// use as a table index.
int cfg_difficulty();                 // 0 to 2 (out-of-range values read as 1)
uint8_t cfg_control_key(int action);  // scan code 0 to 255; 0 for a value outside
int cfg_gamepad_button(int action);   // 0 to 8; 0 ("-") for a value outside
