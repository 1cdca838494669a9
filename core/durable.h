// The one way the game writes a file: the new contents reach the disk whole or
// the old file stays as it was, even across a crash or a power cut.
#pragma once
#include <cstddef>

// Writes `size` bytes to `path` through a fresh temporary file in the same
// directory (created exclusively, never through a symbolic link), synced to
// disk and renamed over `path`, then syncs the directory. On any failure
// before the rename the temporary file is removed, the old file is left byte
// for byte (or no file made where there was none), a console line names the
// step that failed and says which of the two is true, and the result is
// false. A failure of the last directory sync is reported the same way,
// although the new contents are then already in place.
bool durable_write_file(const char* path, const void* data, size_t size);

// Writes `size` bytes to a new file `path`: fails, without touching it, when
// anything of that name exists (a link included). The file is synced and its
// directory too; on a failure the part written is removed, a console line as
// above names the step, and the result is false. For a copy kept beside a file
// that is still whole, so a crash halfway costs only the copy.
bool durable_create_file(const char* path, const void* data, size_t size);

// Removes from `dir` the temporary files that a durable write of a process no
// longer running left behind (killed between creating and renaming). Only
// regular files named exactly as the writer names them, "<target>.<pid>.<n>.TMP",
// whose pid belongs to no running process, are removed; links, directories and
// every other name are left alone. Returns the number removed.
int durable_sweep_stale(const char* dir);
