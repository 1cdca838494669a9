#include "core/durable.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"

namespace {

// Names are unique within the process; an old file left by a killed process
// that had the same id only makes the next name be tried.
std::atomic<unsigned> g_sequence{0};
constexpr int kNameAttempts = 64;

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The writer's suffix is ".%ld.%u.TMP" with its own (positive) pid: digits
// without a leading zero. Parses the decimal field that ends just before
// `end`, walking back from it; returns its first character's index, or npos.
size_t decimal_before(const std::string& name, size_t end, unsigned long long limit, unsigned long long& value) {
  size_t begin = end;
  while (begin > 0 && name[begin - 1] >= '0' && name[begin - 1] <= '9') --begin;
  size_t digits = end - begin;
  if (digits == 0 || digits > 10 || (digits > 1 && name[begin] == '0')) return std::string::npos;
  value = 0;
  for (size_t i = begin; i < end; ++i) value = value * 10 + static_cast<unsigned>(name[i] - '0');
  return value <= limit ? begin : std::string::npos;
}

// The pid that a name of the writer's temporary files carries, or 0 when the
// name is not one of them.
pid_t temp_owner(const std::string& name) {
  static const char kTail[] = ".TMP";
  constexpr size_t kTailLength = sizeof kTail - 1;
  if (name.size() <= kTailLength || name.compare(name.size() - kTailLength, kTailLength, kTail) != 0) return 0;
  unsigned long long sequence = 0, pid = 0;
  size_t at = decimal_before(name, name.size() - kTailLength, UINT_MAX, sequence);
  if (at == std::string::npos || at == 0 || name[at - 1] != '.') return 0;
  at = decimal_before(name, at - 1, INT_MAX, pid);
  // The target's own name comes before the pid's dot and is never empty.
  if (at == std::string::npos || at < 2 || name[at - 1] != '.' || pid == 0) return 0;
  return static_cast<pid_t>(pid);
}

bool process_exists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// Every failure leaves the target as it was; the line says whether that is
// an old file or no file at all.
bool report(const char* path, const char* step, int err) {
  struct stat st;
  bool none = lstat(path, &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
  con_printf("[Vrumm] Could not write %s: %s failed (%s); %s\n", path, step, std::strerror(err),
             none ? "the file was not created" : "the old file is unchanged");
  return false;
}

int open_fresh_temp(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.TMP", static_cast<long>(getpid()), g_sequence++);
    name = target + suffix;
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool sync_directory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  int err = errno;
  close(fd);
  errno = err;
  return ok;
}

// Writes the bytes, syncs and closes the file; returns the step that failed
// (its errno in `err`), or null.
const char* fill_and_close(int fd, const void* data, size_t size, int& err) {
  const char* step = nullptr;
  if (!write_all(fd, static_cast<const uint8_t*>(data), size))
    step = "writing", err = errno;
  else if (fsync(fd) != 0)
    step = "syncing the file", err = errno;
  if (close(fd) != 0 && !step) step = "closing the file", err = errno;
  return step;
}

// The name's entry reaches the disk with its directory.
bool sync_entry(const char* path) {
  if (sync_directory(directory_of(path))) return true;
  con_printf("[Vrumm] Could not write %s: syncing its directory failed (%s); the new contents may not survive a crash\n",
             path, std::strerror(errno));
  return false;
}

bool bad_arguments(const char* path, const void* data, size_t size) {
  if (path && *path && (data || size == 0)) return false;
  report(path ? path : "(no name)", "checking the arguments", EINVAL);
  return true;
}

}  // namespace

bool durable_write_file(const char* path, const void* data, size_t size) {
  if (bad_arguments(path, data, size)) return false;
  const std::string target(path);
  std::string temp;
  int fd = open_fresh_temp(target, temp);
  if (fd < 0) return report(path, "creating a temporary file", errno);
  int err = 0;
  const char* step = fill_and_close(fd, data, size, err);
  if (!step && rename(temp.c_str(), target.c_str()) != 0) step = "replacing the file", err = errno;
  if (step) {
    unlink(temp.c_str());
    return report(path, step, err);
  }
  return sync_entry(path);
}

bool durable_create_file(const char* path, const void* data, size_t size) {
  if (bad_arguments(path, data, size)) return false;
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return report(path, "creating the file", errno);
  int err = 0;
  if (const char* step = fill_and_close(fd, data, size, err)) {
    unlink(path);  // made by this call: nobody else's
    return report(path, step, err);
  }
  return sync_entry(path);
}

int durable_sweep_stale(const char* dir) {
  int dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return 0;
  DIR* listing = fdopendir(dir_fd);
  if (!listing) {
    close(dir_fd);
    return 0;
  }
  int removed = 0;
  while (dirent* entry = readdir(listing)) {
    const std::string name(entry->d_name);
    pid_t owner = temp_owner(name);
    if (owner == 0 || process_exists(owner)) continue;
    // The writer only ever makes regular files; a link or anything else with
    // such a name is someone else's. unlinkat never follows a link, so an
    // entry swapped for one after this look costs only that name.
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(dir_fd, name.c_str(), 0) == 0) ++removed;
  }
  closedir(listing);
  return removed;
}
