// Row layout of the built-in start-up size table: the sizes prove that each
// data file is the one the game was built with.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct StartupSizeRow {
  char name[13];
  uint32_t size;
};
#pragma pack(pop)
static_assert(sizeof(StartupSizeRow) == 17);
