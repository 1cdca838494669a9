// The one way out to the console and out of the process, so that every message
// and every exit path can be observed (and, in tests, intercepted).
#pragma once
#include <cstdarg>
#include <cstddef>

using ConsoleSink = void (*)(const char* text, size_t length);
using ExitHook = void (*)(int status);

// printf-style line output to standard output (or the installed sink).
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void con_vprintf(const char* fmt, va_list ap);
void con_write(const char* text);

// Ends the process: flushes standard output and leaves without running static
// destructors, so nothing torn down by the shut-down is touched again.
[[noreturn]] void sys_exit(int status);

// Test seams: replace the sink (null restores stdout) and the exit (a hook may
// throw to unwind a test; when it returns, the process ends as usual).
void console_set_sink(ConsoleSink sink);
void sys_set_exit_hook(ExitHook hook);
