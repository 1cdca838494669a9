// File-name conventions of the game: names go to disk upper-cased.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The animation directory as "CDROM.INI" names it, with a trailing "/".
extern char DataDirPath[224];

FILE* strupr_fopen(const char* name, const char* mode);
uint32_t file_size(const char* name);

// Opens a file to read, as every reader of the game's data does: an image
// set below under this exact path, else the file on disk.
FILE* files_open_read(const char* path);

// Test seam: while set, reading `path` (as it goes to disk, upper-cased)
// reads a copy of this image instead, so the game's own loaders run on
// archives and animations held in memory. Null data removes it.
void files_set_memory_image(const char* path, const void* data, size_t size);
void files_clear_memory_images();
