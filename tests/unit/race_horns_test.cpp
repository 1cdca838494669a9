// Horns: the brake-and-mine pair is taken out of a car's controls and starts
// or stops that car's horn on its own slot, louder the nearer the car.
#include <gtest/gtest.h>

#include "race/horns.h"
#include "race_rig.h"
#include "sound_rig.h"

namespace {

class Horns : public race_rig::RaceWorldTest {
 protected:
  void SetUp() override {
    RaceWorldTest::SetUp();
    make_world(2000, 2000, 4);
    rig_.load_basic(40, 14);
    for (int i = 0; i < 4; ++i) {
      // Probe each horn slot for its mixer channel.
      channel_[i] = snd_play_effect(11 + i, 1, 0, 0x10000, 0x10000, 0x8000);
      ASSERT_GT(channel_[i], 0);
      snd_effect_stop(11 + i);
    }
    tick_counter_set(kCounterSteps, 191);
    tick_counter_set(kCounterStepsLeft, 3);
    Race.state.local_car = 1;
    for (int i = 0; i < 4; ++i) {
      Race.cars[i].x = Race.cars[i].y = 500;
      Race.params[i].model = 3;
    }
  }
  // The sample sounding on car i's horn slot (kNoEffectSample: none).
  uint16_t horn(int car) const { return EffectSlotSample[channel_[car]]; }
  uint32_t volume(int car) const { return MixerChannels[channel_[car]].volume; }
  uint32_t pitch(int car) const { return MixerChannels[channel_[car]].pitch; }
  // What the mixer makes of a volume or pitch factor given for the big horn.
  static uint32_t big_horn_volume(uint32_t v) { return fix16_mul(static_cast<uint32_t>(SampleLibrary.base_volume[34]), v); }
  static uint32_t big_horn_pitch(uint32_t p) { return fix16_mul(static_cast<uint32_t>(SampleLibrary.base_pitch[34]), p); }
  void frame(int car, std::initializer_list<int32_t> controls) {
    int k = 0;
    for (int32_t c : controls) Race.cars[car].controls[k++] = c;
    race_update_horns();
  }

  sound_rig::Rig rig_;
  int channel_[4] = {};
};

TEST_F(Horns, ThePairLeavesTheControlsAndEachCarSoundsItsOwnHorn) {
  Race.params[0].model = 1;  // the small horn
  Race.params[2].model = 2;
  frame(0, {0x42 | 0x01, 0x03, 0x42});
  EXPECT_EQ(Race.cars[0].controls[0], 0x01) << "the other bits stay";
  EXPECT_EQ(Race.cars[0].controls[1], 0x03) << "brake alone is no horn";
  EXPECT_EQ(Race.cars[0].controls[2], 0);
  EXPECT_EQ(horn(0), 33);
  frame(2, {0, 0, 0x42});
  EXPECT_EQ(horn(2), 34);
  EXPECT_NE(pitch(0), pitch(2)) << "told apart by pitch";
  EXPECT_EQ(horn(1), kNoEffectSample);
  EXPECT_EQ(horn(3), kNoEffectSample);
}

TEST_F(Horns, EachCarsHornPitchIs0x21000AndItsIndexTimes0x1000) {
  const uint32_t pitches[4] = {0x21000, 0x22000, 0x23000, 0x24000};
  for (int car = 0; car < 4; ++car) {
    frame(car, {0x42});
    ASSERT_EQ(horn(car), 34) << car;
    EXPECT_EQ(pitch(car), big_horn_pitch(pitches[car])) << car;
  }
  // The local car (1) at full volume; the others, all 0 pixels away, at 0x9500.
  EXPECT_EQ(volume(1), big_horn_volume(0x10000));
  EXPECT_EQ(volume(0), big_horn_volume(0x9500));
}

TEST_F(Horns, HeldItSoundsOnReleasedItStopsAtTheNextFrame) {
  frame(1, {0x42, 0, 0});
  EXPECT_EQ(horn(1), 34);
  EXPECT_EQ(Race.cars[1].horn_on, 1);
  Race.cars[1].x = 900;  // the local car: always at full volume
  frame(1, {0, 0x42, 0});
  EXPECT_EQ(horn(1), 34);
  frame(1, {0, 0, 0});
  EXPECT_EQ(horn(1), kNoEffectSample);
  EXPECT_EQ(Race.cars[1].horn_on, 0);
}

TEST_F(Horns, OtherCarsFallOffWithDistanceAndFarOnesStaySilentUntilPressedAgain) {
  // 300 pixels away: 0x9500 - 88 x 300.
  Race.cars[3].x = 500 + 180;
  Race.cars[3].y = 500 + 240;
  frame(3, {0x42});
  ASSERT_EQ(horn(3), 34);
  const uint32_t near = volume(3);
  EXPECT_EQ(near, big_horn_volume(0x9500 - 88 * 300));
  frame(3, {0});
  Race.cars[3].x = 500 + 300;
  Race.cars[3].y = 500 + 400;  // 500 pixels: out of earshot
  frame(3, {0x42});
  EXPECT_EQ(horn(3), kNoEffectSample);
  EXPECT_EQ(Race.cars[3].horn_on, 1);
  Race.cars[3].x = Race.cars[3].y = 500;
  frame(3, {0x42});
  EXPECT_EQ(horn(3), kNoEffectSample) << "still held: nothing starts";
  frame(3, {0});
  frame(3, {0x42});
  EXPECT_EQ(horn(3), 34);
  EXPECT_GT(volume(3), near) << "nearer is louder";
}

TEST_F(Horns, NothingBeforeTheCarsMoveAndNothingForAFinishedCar) {
  tick_counter_set(kCounterSteps, 190);
  frame(0, {0x42});
  EXPECT_EQ(Race.cars[0].controls[0], 0x42) << "the pair stays before step 191";
  EXPECT_EQ(horn(0), kNoEffectSample);
  tick_counter_set(kCounterSteps, 191);
  frame(0, {0x42});
  EXPECT_EQ(horn(0), 34);
  Race.cars[0].finished = 1;
  frame(0, {0x42});
  EXPECT_EQ(horn(0), kNoEffectSample);
  EXPECT_EQ(Race.cars[0].controls[0], 0) << "the pair is still taken out";
  frame(0, {0x42});
  EXPECT_EQ(horn(0), kNoEffectSample);
}

}  // namespace
