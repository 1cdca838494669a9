/*
 * Checks the hall of fame table and the track record helpers. The table is sorted by ascending
 * race count, so fewer races rank higher: hof_place_for turns a count into a row index, and
 * hof_insert shifts the rows from that index down and writes the new one. The remaining tests
 * cover difficulty names, time text, the wrapping track browser and car names at their limits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frontend/halloffame.h"
#include "records/catalogue.h"
#include "records/track_tables.h"

namespace {

void fill(HallOfFameRow rows[kHallRows], const int32_t (&races)[kHallRows]) {
  for (int k = 0; k < kHallRows; ++k) {
    // The whole name field is zeroed before the short text is written, so no byte of it is left
    // indeterminate when rows are later compared with memcmp.
    std::memset(rows[k].name, 0, sizeof rows[k].name);
    std::snprintf(rows[k].name, sizeof rows[k].name, "ROW%d", k);
    rows[k].races = races[k];
    rows[k].difficulty = k % 3;
  }
}

TEST(HallOfFame, PlaceForACareer) {
  const int32_t races[kHallRows] = {12, 20, 30, 31, 40, 50, 60, 70, 80, 90};
  HallOfFameRow rows[kHallRows];
  fill(rows, races);
  // The place is the first row with strictly more races, so a tie goes behind the existing row: 30
  // matches row 2 and gets place 3. 90 ties with the last row and gets -1, meaning no place.
  struct Case {
    int32_t races;
    int place;
  } cases[] = {{30, 3}, {12, 1}, {11, 0}, {0, 0}, {89, 9}, {90, -1}, {1000, -1}, {31, 4}, {-5, 0}};
  for (auto c : cases) EXPECT_EQ(hof_place_for(rows, c.races), c.place) << c.races;
}

TEST(HallOfFame, InsertPushesDownAndDropsTheLastRow) {
  const int32_t races[kHallRows] = {12, 20, 30, 31, 40, 50, 60, 70, 80, 90};
  HallOfFameRow rows[kHallRows];
  fill(rows, races);
  hof_insert(rows, hof_place_for(rows, 30), "Mad Max", 30, 2);
  const int32_t after[kHallRows] = {12, 20, 30, 30, 31, 40, 50, 60, 70, 80};
  for (int k = 0; k < kHallRows; ++k) EXPECT_EQ(rows[k].races, after[k]) << k;
  EXPECT_EQ(hof_display_name(rows[3].name), "MAD MAX");
  EXPECT_EQ(rows[3].difficulty, 2);
  EXPECT_EQ(hof_display_name(rows[2].name), "ROW2");  // the older 30 stays ahead
  EXPECT_EQ(hof_display_name(rows[4].name), "ROW3");
  // The old row 8 moves into row 9, and the former ROW9 falls off the table.
  EXPECT_EQ(hof_display_name(rows[9].name), "ROW8");

  // A place outside the table changes nothing.
  HallOfFameRow copy[kHallRows];
  std::memcpy(copy, rows, sizeof rows);
  hof_insert(rows, -1, "x", 1, 0);
  hof_insert(rows, kHallRows, "x", 1, 0);
  EXPECT_EQ(std::memcmp(copy, rows, sizeof rows), 0);
}

TEST(HallOfFame, NamesAreCutToTwelveBytes) {
  const int32_t races[kHallRows] = {12, 20, 30, 31, 40, 50, 60, 70, 80, 90};
  HallOfFameRow rows[kHallRows];
  fill(rows, races);
  // An unterminated 12-byte source in its own block: reading a 13th byte is caught.
  auto source = std::make_unique<char[]>(12);
  std::memcpy(source.get(), "abcdefghijkl", 12);
  hof_insert(rows, 0, source.get(), 3, 1);
  EXPECT_EQ(hof_display_name(rows[0].name), "ABCDEFGHIJKL");
  hof_insert(rows, 0, "a much longer driver name", 3, 1);
  EXPECT_EQ(hof_display_name(rows[0].name), "A MUCH LONGE");
  // A null name is accepted and stored as an empty one.
  hof_insert(rows, 0, nullptr, 3, 1);
  EXPECT_EQ(hof_display_name(rows[0].name), "");
}

TEST(HallOfFame, DifficultyNamesAreBounded) {
  EXPECT_STREQ(hof_difficulty_name(0), "SPEED MAKES ME DIZZY");
  EXPECT_STREQ(hof_difficulty_name(1), "I LIVE TO RIDE");
  EXPECT_STREQ(hof_difficulty_name(2), "PETROL IN MY VEINS");
  // Out-of-range difficulties are clamped to the nearest end, so the result is always a valid name
  // here.
  EXPECT_STREQ(hof_difficulty_name(-7), "SPEED MAKES ME DIZZY");
  EXPECT_STREQ(hof_difficulty_name(12345), "PETROL IN MY VEINS");
}

TEST(TrackRecords, TimeText) {
  struct Case {
    int32_t m, s, h;
    const char* text;
  } cases[] = {{1, 5, 7, "01:05.07"}, {0, 0, 0, "00:00.00"}, {12, 34, 56, "12:34.56"}, {100, 2, 3, "100:02.03"},
               {9, 59, 99, "09:59.99"}};
  for (auto c : cases) EXPECT_EQ(trackrec_time_text(c.m, c.s, c.h), c.text);
}

TEST(TrackRecords, BrowserWrapsOverTheEighteenTracks) {
  EXPECT_EQ(trackrec_step(0, -1), 17);
  // A browser position is not a track id: stepping back from position 0 reaches position 17, which
  // holds track 15.
  EXPECT_EQ(kTrackPickOrder[trackrec_step(0, -1)], 15);
  EXPECT_EQ(trackrec_step(17, 1), 0);
  EXPECT_EQ(kTrackPickOrder[trackrec_step(17, 1)], 0);
  EXPECT_EQ(trackrec_step(5, 1), 6);
  int p = 0;
  for (int i = 0; i < kBrowserTracks; ++i) p = trackrec_step(p, 1);
  EXPECT_EQ(p, 0);
  // The order visits every track id once.
  bool seen[kBrowserTracks] = {};
  for (int t : kTrackPickOrder) seen[t] = true;
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(TrackRecords, CarNames) {
  EXPECT_STREQ(car_model_name(5), "Deliverator");
  // Index 6 is past the last model and yields an empty string, not a null pointer.
  EXPECT_STREQ(car_model_name(6), "");
}

}  // namespace
