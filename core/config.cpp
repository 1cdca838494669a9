/*
 * Keeps the game's settings and lasting records in global tables and moves them to and from one
 * fixed-size, scrambled file image. Loading unscrambles the image and copies each field from its
 * offset into the tables; saving builds a new image from the tables, scrambles it and passes it to
 * the durable writer. Both directions share the kOff constants, so read_records and
 * cfg_build_image have to change together. A file too short for an image gives the defaults
 * instead, and when no copy of a damaged one could be made, g_hold_file blocks saving until the
 * next load.
 */
#include "core/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clib.h"
#include "core/console.h"
#include "core/durable.h"
#include "core/files.h"
#include "core/keyboard.h"
#include "core/scramble.h"
#include "format/bytes.h"
#include "format/constants.h"
#include "format/scramble.h"

uint8_t SoundSetupHeader[7];
ConfigVolumesRec ConfigVolumes;
int32_t Difficulty;
SerialSettingsRec SerialSettings;
TrackRecordRec TrackRecordTable[kCarModels][kRecordTracks];
HallOfFameRow HallOfFame[kHallRows];
int32_t ControlKeys[kControlKeyCount];
int32_t GamepadButtons[kGamepadButtonCount];
int32_t RunCount = 0;

namespace {

constexpr const char* kConfigName = "rw.cfg";

// Offsets count from the start of the file, header included. Fields are packed without padding:
// the dial string at 28 takes 21 bytes, so the next string starts at 49 and the dial mode at 70.
// Integers can therefore be unaligned and must go through get_i32le and put_i32le.
constexpr uint32_t kOffMusic = 8;
constexpr uint32_t kOffEffects = 12;
constexpr uint32_t kOffSerialPort = 16;
constexpr uint32_t kOffDifficulty = 20;
constexpr uint32_t kOffJoystick = 24;
constexpr uint32_t kOffDial = 28;
constexpr uint32_t kOffInit = 49;
constexpr uint32_t kOffDialMode = 70;
constexpr uint32_t kOffPortInUse = 74;
constexpr uint32_t kOffBase = 78;
constexpr uint32_t kOffInterrupt = 82;
// 6 car models by 18 tracks by 24 bytes is 2592, which puts the hall at 86 + 2592 = 2678. Its 200
// bytes, 32 of keys and 28 of gamepad inputs lead to the run count at 2938, whose 4 bytes end the
// image at 2942.
constexpr uint32_t kOffRecords = 86;
constexpr uint32_t kOffHall = 2678;
constexpr uint32_t kOffKeys = 2878;
constexpr uint32_t kOffGamepad = 2910;
constexpr uint32_t kOffRunCount = 2938;
constexpr uint32_t kStringBytes = 21;
// A 12-byte name and three 4-byte integers; a hall row has the same name field and two integers.
constexpr uint32_t kRecordBytes = 24;
constexpr uint32_t kHallRowBytes = 20;

// Default best laps, seconds and hundredths, by track (rows) and car model (columns).
constexpr int16_t kDefaultLaps[kRecordTracks][kCarModels][2] = {
    {{15, 55}, {14, 49}, {14, 13}, {13, 89}, {13, 22}, {11, 36}},
    {{18, 16}, {17, 8}, {16, 23}, {15, 52}, {14, 51}, {13, 36}},
    {{27, 89}, {25, 85}, {24, 58}, {24, 2}, {22, 15}, {20, 38}},
    {{12, 83}, {12, 21}, {11, 95}, {11, 88}, {11, 2}, {10, 42}},
    {{26, 79}, {26, 42}, {37, 55}, {24, 82}, {21, 80}, {19, 91}},
    {{13, 42}, {12, 81}, {12, 1}, {11, 66}, {10, 96}, {9, 66}},
    {{15, 90}, {14, 89}, {14, 0}, {13, 12}, {12, 5}, {10, 86}},
    {{27, 80}, {26, 96}, {24, 50}, {22, 78}, {21, 30}, {19, 58}},
    {{17, 57}, {16, 72}, {15, 62}, {14, 15}, {13, 85}, {13, 1}},
    {{15, 42}, {14, 63}, {14, 1}, {13, 76}, {13, 14}, {11, 48}},
    {{18, 0}, {16, 98}, {16, 11}, {15, 62}, {14, 52}, {13, 31}},
    {{27, 49}, {25, 63}, {24, 22}, {23, 76}, {21, 91}, {20, 25}},
    {{12, 68}, {12, 11}, {11, 98}, {11, 71}, {11, 14}, {10, 31}},
    {{26, 82}, {26, 37}, {25, 61}, {24, 96}, {21, 91}, {19, 69}},
    {{13, 36}, {12, 62}, {12, 24}, {11, 71}, {11, 8}, {9, 81}},
    {{16, 8}, {14, 67}, {14, 24}, {13, 1}, {11, 85}, {10, 78}},
    {{27, 98}, {26, 82}, {24, 62}, {22, 57}, {21, 33}, {19, 47}},
    {{17, 42}, {16, 86}, {15, 45}, {13, 98}, {13, 79}, {12, 94}},
};

constexpr const char* kDefaultHall[kHallRows] = {"ACE VOLTZ ", "KIT RAMBLE", "BUZZ KRANK", "RUSTY RORY", "PISTON PAM",
                                                 "BAD BOB   ", "FINN FROST", "BRETT BOLT", "JAX JOLT  ", "NITRO NERO"};
constexpr int32_t kDefaultKeys[kControlKeyCount] = {kScanA,         kScanZ,        kScanLeft,    kScanRight,
                                                    kScanLeftShift, kScanLeftCtrl, kScanLeftAlt, kScanSpace};
// Input numbers in action order: left and right are directions 1 and 2, while accelerate is button
// 5.
constexpr int32_t kDefaultGamepad[kGamepadButtonCount] = {5, 4, 1, 2, 6, 7, 8};

struct SerialPortRow {
  int32_t base;
  int32_t interrupt;
};
// Indexed by port number: the usual PC addresses and interrupt lines of COM1 to COM4.
constexpr SerialPortRow kSerialPorts[4] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};

// Copies a fixed-size string field out of the image, always leaving it terminated.
void get_string(char* dst, const uint8_t* src, uint32_t n) {
  std::memcpy(dst, src, n);
  dst[n - 1] = '\0';
}
// Clearing the field first gives the bytes after the text a fixed value. At most n - 1 bytes are
// copied, so the last one stays zero, and strnlen does not read past that limit if the source
// lacks a terminator.
void put_string(uint8_t* dst, const char* src, uint32_t n) {
  std::memset(dst, 0, n);
  size_t len = strnlen(src, n - 1);
  std::memcpy(dst, src, len);
}

void copy_string(char* dst, const char* src, size_t n) {
  std::memset(dst, 0, n);
  std::strncpy(dst, src, n - 1);
}

// The port number overrides the three values stored beside it: port 1 gives 0x2F8 and interrupt 3
// whatever the file said. A number outside 0 to 3 leaves the stored values in place.
void apply_serial_port() {
  int32_t port = SerialSettings.port;
  if (port < 0 || port > 3) return;
  SerialSettings.port_in_use = port;
  SerialSettings.base_address = kSerialPorts[port].base;
  SerialSettings.interrupt = kSerialPorts[port].interrupt;
}

// Expects an image that is already unscrambled. Numbers are stored without range checks, so code
// that indexes with them should go through the cfg_ getters at the end.
void read_records(const uint8_t* im) {
  using bytes::get_i32le;
  ConfigVolumes.music = get_i32le(im + kOffMusic);
  ConfigVolumes.effects = get_i32le(im + kOffEffects);
  SerialSettings.port = get_i32le(im + kOffSerialPort);
  Difficulty = get_i32le(im + kOffDifficulty);
  JoystickState.mode = get_i32le(im + kOffJoystick);
  get_string(SerialSettings.dial, im + kOffDial, kStringBytes);
  get_string(SerialSettings.init, im + kOffInit, kStringBytes);
  SerialSettings.dial_mode = get_i32le(im + kOffDialMode);
  SerialSettings.port_in_use = get_i32le(im + kOffPortInUse);
  SerialSettings.base_address = get_i32le(im + kOffBase);
  SerialSettings.interrupt = get_i32le(im + kOffInterrupt);
  for (int c = 0; c < kCarModels; ++c)
    for (int t = 0; t < kRecordTracks; ++t) {
      // Records are stored car by car, with the 18 tracks of a car together: car 1, track 2 is
      // entry 20, at 86 + 20 * 24 = 566.
      const uint8_t* p = im + kOffRecords + (c * kRecordTracks + t) * kRecordBytes;
      TrackRecordRec& r = TrackRecordTable[c][t];
      get_string(r.holder, p, sizeof r.holder);
      r.minutes = get_i32le(p + 12);
      r.seconds = get_i32le(p + 16);
      r.hundredths = get_i32le(p + 20);
    }
  for (int i = 0; i < kHallRows; ++i) {
    const uint8_t* p = im + kOffHall + i * kHallRowBytes;
    get_string(HallOfFame[i].name, p, sizeof HallOfFame[i].name);
    HallOfFame[i].races = get_i32le(p + 12);
    HallOfFame[i].difficulty = get_i32le(p + 16);
  }
  for (int i = 0; i < kControlKeyCount; ++i) ControlKeys[i] = get_i32le(im + kOffKeys + 4 * i);
  for (int i = 0; i < kGamepadButtonCount; ++i) GamepadButtons[i] = get_i32le(im + kOffGamepad + 4 * i);
  RunCount = get_i32le(im + kOffRunCount);
}

// The header to carry into a save: the existing file's first seven bytes, or
// the ones in memory when the file has gone or is too short to hold them.
void saved_header(uint8_t out[7]) {
  // The copy from memory comes first, so each early way out still leaves a complete header. The
  // file is read into a buffer of its own, so a short read cannot mix the two.
  std::memcpy(out, SoundSetupHeader, 7);
  FILE* f = strupr_fopen(kConfigName, "rb");
  if (!f) return;
  uint8_t buf[7];
  if (std::fread(buf, 1, 7, f) == 7) std::memcpy(out, buf, 7);
  std::fclose(f);
}

// Set while the file on disk is a damaged one that no copy could be made of.
bool g_hold_file = false;
constexpr int kKeptCopies = 100;  // ".DAMAGED", then ".DAMAGED1" to ".DAMAGED99"

// A file of any other size than a bare header or a whole image lost part of
// the player's records; before the defaults take its place, a copy of it is
// kept under the first free name beside it, and no earlier copy is ever
// written over. Returns false when no copy could be kept.
bool keep_damaged(const uint8_t* data, uint32_t size) {
  const std::string file = clib_upper_copy(kConfigName);
  const std::string first = file + ".DAMAGED";
  std::string copy;
  for (int n = 0; n < kKeptCopies && copy.empty(); ++n) {
    std::string name = first + (n ? std::to_string(n) : "");
    struct stat st;
    // lstat sees a dangling link as a taken name, and an error other than ENOENT also counts as
    // taken. Should the name appear after this look, durable_create_file fails rather than writing
    // over it.
    if (lstat(name.c_str(), &st) != 0 && errno == ENOENT) copy = name;
  }
  std::string kept_as;  // what the line says became of the file
  bool kept = false;
  if (copy.empty())
    kept_as = "could not be kept, as " + first + " to " + first + std::to_string(kKeptCopies - 1) + " exist already";
  else if (!(kept = durable_create_file(copy.c_str(), data, size)))
    kept_as = "could not be kept as " + copy;
  if (kept)
    con_printf("[Vrumm] %s is damaged (%u bytes, not %u): kept it as %s and started again from the default settings\n",
               file.c_str(), size, kConfigFileBytes, copy.c_str());
  else
    con_printf("[Vrumm] %s is damaged (%u bytes, not %u) and %s; it stays as it is, and the settings of this run are "
               "not saved\n",
               file.c_str(), size, kConfigFileBytes, kept_as.c_str());
  return kept;
}

}  // namespace

uint8_t rotl8(uint8_t v, unsigned n) { return rol8(v, n); }
uint8_t rotr8(uint8_t v, unsigned n) { return ror8(v, n); }

// The key byte at 7 lies just before the body and stays plain, which is how cfg_unscramble finds
// it again.
int cfg_scramble(uint8_t* image) {
  scramble_format::scramble_config_body(image + kConfigBodyOffset, kConfigBodyBytes, image[7]);
  return static_cast<int>(kConfigBodyBytes);
}

// Rotates each body byte left by its index modulo kCfgRotModulus, then adds a key that grows by
// kCfgKeyStep a byte. Sums wrap at 256: with key 250, a first byte of 10 is not rotated and
// becomes 4. The work is done in place, so running it twice on one image garbles the body.
int cfg_unscramble(uint8_t* image) {
  uint8_t key = image[7];
  uint8_t* body = image + kConfigBodyOffset;
  for (uint32_t j = 0; j < kConfigBodyBytes; ++j) {
    body[j] = static_cast<uint8_t>(key + rotl8(body[j], j % fmtc::kCfgRotModulus));
    key = static_cast<uint8_t>(key + fmtc::kCfgKeyStep);
  }
  return static_cast<int>(kConfigBodyBytes);
}

// Changes memory only and leaves SoundSetupHeader alone, so a header taken from a short file
// survives the call.
void cfg_set_defaults() {
  // In 16.16 fixed point this is 0.5, and the effects value is 0.75.
  ConfigVolumes.music = 0x8000;
  ConfigVolumes.effects = 0xC000;
  Difficulty = 1;
  JoystickState.mode = 0;
  copy_string(SerialSettings.dial, "", sizeof SerialSettings.dial);
  copy_string(SerialSettings.init, "atz", sizeof SerialSettings.init);
  SerialSettings.dial_mode = 1;
  SerialSettings.port_in_use = 0;
  SerialSettings.base_address = 0x3F8;
  SerialSettings.interrupt = 4;
  for (int c = 0; c < kCarModels; ++c)
    for (int t = 0; t < kRecordTracks; ++t) {
      TrackRecordRec& r = TrackRecordTable[c][t];
      copy_string(r.holder, "Halvex", sizeof r.holder);
      r.minutes = 0;
      // The lap table is indexed track first, the record table car first. Car 5 on track 0 gets 11
      // seconds and 36 hundredths.
      r.seconds = kDefaultLaps[t][c][0];
      r.hundredths = kDefaultLaps[t][c][1];
    }
  for (int i = 0; i < kHallRows; ++i) {
    copy_string(HallOfFame[i].name, kDefaultHall[i], sizeof HallOfFame[i].name);
    // Runs from 50 in the first row to 50 + 16 * 9 = 194 in the last.
    HallOfFame[i].races = 50 + 16 * i;
    HallOfFame[i].difficulty = 1;
  }
  std::memcpy(ControlKeys, kDefaultKeys, sizeof ControlKeys);
  std::memcpy(GamepadButtons, kDefaultGamepad, sizeof GamepadButtons);
  RunCount = 0;
}

void cfg_count_run() {
  if (RunCount < INT32_MAX) ++RunCount;
}

void cfg_defaults() {
  cfg_set_defaults();
  cfg_save();
}

bool cfg_read_image(const uint8_t* data, uint32_t size) {
  if (size < kConfigFileBytes) {
    // Clearing first makes missing header bytes zero: a 3-byte file fills bytes 0 to 2 and leaves
    // 3 to 6 at zero.
    std::memset(SoundSetupHeader, 0, sizeof SoundSetupHeader);
    std::memcpy(SoundSetupHeader, data, size < 7 ? size : 7);
    cfg_set_defaults();
    return false;
  }
  uint8_t image[kConfigFileBytes];
  // Unscrambling works in place, so it needs a copy of the caller's constant bytes.
  std::memcpy(image, data, kConfigFileBytes);
  std::memcpy(SoundSetupHeader, image, 7);
  cfg_unscramble(image);
  read_records(image);
  // Has to follow read_records, which sets the port number it looks up and would overwrite its
  // results.
  apply_serial_port();
  return true;
}

void cfg_build_image(uint8_t im[kConfigFileBytes], const uint8_t header[7], uint8_t key) {
  using bytes::put_i32le;
  std::memset(im, 0, kConfigFileBytes);
  std::memcpy(im, header, 7);
  // The key must be in place before cfg_scramble, which reads it from the image.
  im[7] = key;
  put_i32le(im + kOffMusic, ConfigVolumes.music);
  put_i32le(im + kOffEffects, ConfigVolumes.effects);
  put_i32le(im + kOffSerialPort, SerialSettings.port);
  put_i32le(im + kOffDifficulty, Difficulty);
  put_i32le(im + kOffJoystick, JoystickState.mode);
  put_string(im + kOffDial, SerialSettings.dial, kStringBytes);
  put_string(im + kOffInit, SerialSettings.init, kStringBytes);
  put_i32le(im + kOffDialMode, SerialSettings.dial_mode);
  put_i32le(im + kOffPortInUse, SerialSettings.port_in_use);
  put_i32le(im + kOffBase, SerialSettings.base_address);
  put_i32le(im + kOffInterrupt, SerialSettings.interrupt);
  for (int c = 0; c < kCarModels; ++c)
    for (int t = 0; t < kRecordTracks; ++t) {
      uint8_t* p = im + kOffRecords + (c * kRecordTracks + t) * kRecordBytes;
      const TrackRecordRec& r = TrackRecordTable[c][t];
      put_string(p, r.holder, sizeof r.holder);
      put_i32le(p + 12, r.minutes);
      put_i32le(p + 16, r.seconds);
      put_i32le(p + 20, r.hundredths);
    }
  for (int i = 0; i < kHallRows; ++i) {
    uint8_t* p = im + kOffHall + i * kHallRowBytes;
    put_string(p, HallOfFame[i].name, sizeof HallOfFame[i].name);
    put_i32le(p + 12, HallOfFame[i].races);
    put_i32le(p + 16, HallOfFame[i].difficulty);
  }
  for (int i = 0; i < kControlKeyCount; ++i) put_i32le(im + kOffKeys + 4 * i, ControlKeys[i]);
  for (int i = 0; i < kGamepadButtonCount; ++i) put_i32le(im + kOffGamepad + 4 * i, GamepadButtons[i]);
  put_i32le(im + kOffRunCount, RunCount);
  // Comes last: a field written after this would sit unscrambled in the body and be read back as
  // something else.
  cfg_scramble(im);
}

void cfg_load() {
  // Each load decides afresh, so a hold set by an earlier load ends here.
  g_hold_file = false;
  uint32_t size = file_size(kConfigName);
  if (size == 0) {
    // First run: the file starts as a zero header, then the defaults fill it.
    std::memset(SoundSetupHeader, 0, sizeof SoundSetupHeader);
    cfg_defaults();
    return;
  }
  FILE* f = strupr_fopen(kConfigName, "rb");
  // The file has a size but cannot be opened. The run goes on with defaults, and nothing is saved
  // here, so the load does not replace a file it could not read.
  if (!f) {
    std::memset(SoundSetupHeader, 0, sizeof SoundSetupHeader);
    cfg_set_defaults();
    return;
  }
  // A longer file is read as a whole image; the bytes after it are ignored.
  uint8_t data[kConfigFileBytes];
  uint32_t got = static_cast<uint32_t>(std::fread(data, 1, sizeof data, f));
  std::fclose(f);
  // The count actually read decides, not the earlier size: a 5000-byte file gives 2942 and passes.
  // On failure the defaults are already in memory, whichever way out follows.
  if (cfg_read_image(data, got)) return;
  // A bare header is what a set-up program leaves; anything else this short lost records.
  if (got != kConfigHeaderBytes && !keep_damaged(data, got)) {
    g_hold_file = true;
    return;
  }
  // Turns the bare header or the damaged file, now copied, into a whole image. Its first seven
  // bytes carry over through saved_header.
  cfg_save();
}

void cfg_save() {
  if (g_hold_file) return;  // a damaged file that could not be kept is never written over
  uint8_t header[7];
  // Read from disk at each save, so a header changed by another program during the run is not
  // undone.
  saved_header(header);
  uint8_t image[kConfigFileBytes];
  // A key drawn anew for each save means that equal records can give different bytes on disk.
  cfg_build_image(image, header, static_cast<uint8_t>(clib_rand() % 256));
  // The name goes to disk upper-cased, like every file the game opens; a
  // failure is the writer's to report.
  durable_write_file(clib_upper_copy(kConfigName).c_str(), image, kConfigFileBytes);
}

int cfg_difficulty() { return (Difficulty >= 0 && Difficulty <= 2) ? Difficulty : 1; }

uint8_t cfg_control_key(int action) {
  if (action < 0 || action >= kControlKeyCount) return 0;
  int32_t v = ControlKeys[action];
  return (v >= 0 && v <= 255) ? static_cast<uint8_t>(v) : 0;
}

// The horn, action 7, is past the seven entries and so gives 0, no input.
int cfg_gamepad_button(int action) {
  if (action < 0 || action >= kGamepadButtonCount) return 0;
  int32_t v = GamepadButtons[action];
  return (v >= 0 && v < kGamepadInputs) ? v : 0;
}
