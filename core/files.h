// File-name conventions of the game: names go to disk upper-cased.
#pragma once
#include <cstdint>
#include <cstdio>

FILE* strupr_fopen(const char* name, const char* mode);
uint32_t file_size(const char* name);
