// The race's loaders on the generated data set: every track, plain and
// mirrored, with the cars' sheets, sprites and panel pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "core/heap.h"
#include "format/race_art.h"
#include "format/track.h"
#include "race/car_params.h"
#include "race/race_buffers.h"
#include "race/race_world.h"
#include "race/track_load.h"
#include "test_support.h"

namespace {

namespace art = race_art;
namespace tf = track_format;

uint32_t block_size(const void* p) {
  const HeapEntry* table = mem_table();
  for (int i = 0; i < kHeapEntries; ++i)
    if (table[i].state && table[i].block == p) return table[i].size;
  return 0;
}

// An entry of "ENGINE.BPA" expanded on its own, outside the race's loaders.
std::vector<uint8_t> engine_picture(const std::string& name, size_t size) {
  std::vector<uint8_t> out(size);
  const uint32_t packed = bpa_stage_entry(art::kEngineArchive, name.c_str());
  EXPECT_EQ(bpk_unpack(out.data(), static_cast<uint32_t>(size), BpaStagingBuffer, packed), size) << name;
  return out;
}

// Whether the data set holds the tracks yet.
bool tracks_generated() {
  BpaArchive* h = bpa_open("TR1.BPA");
  if (!h) return false;
  bpa_seek_entry(h, "TR1-INF.BIN");
  const bool found = bpa_current_size(h) != 0;
  bpa_close(h);
  return found;
}

class GeneratedTracks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tracks_generated()) GTEST_SKIP() << "the data set holds no tracks";
    race_world_clear();
  }
  void TearDown() override { race_world_clear(); }

  // Loads track "TRd" for four cars (two in the final race) with car 1 local;
  // false (and a failure with the program's last words) when the load ends the program.
  bool load(int digit, bool mirrored) {
    ExitTrap trap;
    try {
      load_race(digit, mirrored);
    } catch (const ExitCalled&) {
      ADD_FAILURE() << trap.output();
      return false;
    }
    return true;
  }

  void load_race(int digit, bool mirrored) {
    std::memset(RaceEntries, 0, sizeof RaceEntries);
    for (int i = 0; i < kRaceCars; ++i) {
      RaceEntries[i].model = i + 1;
      RaceEntries[i].perf_row = i == 1 ? 3 : 1;
      RaceEntries[i].colour_r = 20 + 10 * i;
    }
    RaceEntries[2].spikes = 1;
    RaceEntries[1].weapons = 1;
    RaceEntries[0].mirrored = mirrored ? 1 : 0;
    Race.state.car_count = kRaceCars;
    if (digit == 0) {
      RaceEntries[0].model = art::kFinalModel;
      Race.state.car_count = 2;
    }
    Race.state.local_car = 1;
    std::snprintf(RaceSetupIn.track_name, sizeof RaceSetupIn.track_name, "TR%d", digit);
    race_build_car_params();
    track_load_info();
    race_alloc_buffers();
    race_build_trig_tables();
    race_load_resources();
    race_init_car_objects();
  }

  ScopedCwd cwd_{data_set_dir()};
};

TEST_F(GeneratedTracks, EveryTrackLoadsWithUsableTables) {
  for (int digit = 0; digit <= 9; ++digit) {
    for (bool mirrored : {false, true}) {
      if (digit == 0 && mirrored) continue;  // the final race is never driven mirrored
      SCOPED_TRACE("TR" + std::to_string(digit) + (mirrored ? " mirrored" : ""));
      race_world_clear();
      if (!load(digit, mirrored)) continue;
      const TrackHeader& t = Race.track;
      const RaceBuffers& b = Race.buffers;
      EXPECT_EQ(t.width % 4, 0);
      EXPECT_EQ(t.height % 4, 0);
      EXPECT_GE(t.width, 324);
      EXPECT_GE(t.height, 200);
      // The tracked heap rounds blocks of 1 MB and more up past the next 4 KB.
      const uint32_t picture = uint32_t(t.width * t.height);
      const uint32_t rounded = picture >= 1048576 ? (picture | 4095) + 1 : picture;
      EXPECT_EQ(block_size(b.track_picture), rounded);
      EXPECT_EQ(block_size(b.terrain_map), rounded);
      EXPECT_EQ(block_size(b.checkpoint_map), uint32_t(t.width / 4 * (t.height / 4)));
      EXPECT_EQ(block_size(b.edge_map), uint32_t(t.width / 4 * (t.height / 4)));

      // A 6-bit palette; the mirrored one is the archive's own.
      for (uint8_t c : Race.palette) ASSERT_LE(c, 63);
      if (mirrored) {
        uint8_t flip[768];
        const std::string name = "TR" + std::to_string(digit);
        bpa_load_or_die((name + ".BPA").c_str(), flip, sizeof flip, (name + tf::kFlipPalette).c_str());
        // The cars' colour ramps (entries 15..54) are rebuilt when the cars are set up.
        EXPECT_EQ(std::memcmp(Race.palette, flip, 3 * 15), 0);
        EXPECT_EQ(std::memcmp(Race.palette + 3 * 55, flip + 3 * 55, sizeof flip - 3 * 55), 0);
      }

      // Every checkpoint zone of the lap is on the map; the edge map stays in 0..16.
      std::set<int> zones;
      const int cells = t.map_width * t.map_height;
      for (int k = 0; k < cells; ++k) {
        const int z = b.checkpoint_map[k];
        if (z >= 1 && z <= t.checkpoints) zones.insert(z);
        ASSERT_LE(b.edge_map[k], 16);
      }
      EXPECT_EQ(static_cast<int>(zones.size()), t.checkpoints);

      // The cars start off the walls.
      for (int i = 0; i < Race.state.car_count; ++i) {
        const RaceCar& c = Race.cars[i];
        const uint8_t cls = b.terrain_map[int(c.y) * t.width + int(c.x)] & 15;
        EXPECT_GT(cls, 3) << "car " << i;
      }
      for (int s = 0; s < tf::kSectors; ++s) {
        ASSERT_TRUE(Race.drive.speed[s] >= 0 && Race.drive.speed[s] <= 2);
        ASSERT_TRUE(Race.drive.steer[s] >= 0 && Race.drive.steer[s] <= 4);
      }
    }
  }
}

TEST_F(GeneratedTracks, CarSheetsAreRecolouredInTheBodyRangeOnly) {
  ASSERT_TRUE(load(3, false));
  // Car 2 carries the spiked bumper: its sheet is the spiked one of its model.
  const std::vector<uint8_t> plain = engine_picture("CAMARO.BPK", art::kCarSheetBytes);
  const std::vector<uint8_t> spiked = engine_picture("CAMARO-S.BPK", art::kCarSheetBytes);
  EXPECT_NE(plain, spiked);
  for (int car = 0; car < kRaceCars; ++car) {
    SCOPED_TRACE(car);
    const std::string name = std::string(art::kCarSheetNames[car + 1]) + (car == 2 ? "-S.BPK" : ".BPK");
    const std::vector<uint8_t> sheet = engine_picture(name, art::kCarSheetBytes);
    const uint8_t* loaded = Race.buffers.car_sheets + car * art::kCarSheetBytes;
    size_t body = 0;
    for (size_t k = 0; k < art::kCarSheetBytes; ++k) {
      const uint8_t v = sheet[k];
      if (v >= 15 && v <= 24) {
        ++body;
        ASSERT_EQ(loaded[k], v + 10 * car) << k;
      } else {
        ASSERT_EQ(loaded[k], v) << k;
      }
    }
    EXPECT_GT(body, 96u * 100);  // every frame shows a body of the car's colour
  }
}

}  // namespace
