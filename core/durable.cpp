#include "core/durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

bool report(const char* path, const char* step, int err) {
  con_printf("[Vrumm] Could not write %s: %s failed (%s); the old file is unchanged\n", path, step,
             std::strerror(err));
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

}  // namespace

bool durable_write_file(const char* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size > 0)) return report(path ? path : "(no name)", "checking the arguments", EINVAL);
  const std::string target(path);
  std::string temp;
  int fd = open_fresh_temp(target, temp);
  if (fd < 0) return report(path, "creating a temporary file", errno);

  const char* step = nullptr;
  int err = 0;
  if (!write_all(fd, static_cast<const uint8_t*>(data), size))
    step = "writing", err = errno;
  else if (fsync(fd) != 0)
    step = "syncing the file", err = errno;
  if (close(fd) != 0 && !step) step = "closing the file", err = errno;
  if (!step && rename(temp.c_str(), target.c_str()) != 0) step = "replacing the file", err = errno;
  if (step) {
    unlink(temp.c_str());
    return report(path, step, err);
  }
  if (!sync_directory(directory_of(target))) {
    con_printf("[Vrumm] Could not write %s: syncing its directory failed (%s); the new contents may not survive a crash\n",
               path, std::strerror(errno));
    return false;
  }
  return true;
}
