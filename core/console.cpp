/*
 * Sends console text to standard output or, when one is installed, to a sink that gets the
 * finished message and its length, and ends the process after an optional hook.
 */
#include "core/console.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
ConsoleSink g_sink = nullptr;
ExitHook g_exit_hook = nullptr;
}  // namespace

void console_set_sink(ConsoleSink sink) { g_sink = sink; }
void sys_set_exit_hook(ExitHook hook) { g_exit_hook = hook; }

void con_vprintf(const char* fmt, va_list ap) {
  if (!g_sink) {
    std::vfprintf(stdout, fmt, ap);
    return;
  }
  // Measuring the length uses up a va_list, so it works on a copy and leaves ap for the real pass.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, ap);
  g_sink(buf.data(), static_cast<size_t>(n));
}

void con_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  con_vprintf(fmt, ap);
  va_end(ap);
}

void con_write(const char* text) { con_printf("%s", text); }

void sys_exit(int status) {
  std::fflush(stdout);
  if (g_exit_hook) g_exit_hook(status);
  std::fflush(stdout);
  std::_Exit(status);
}
