// tunnel_server: the IPX tunnelling server for network games.
//   tunnel_server [--port N] [--bind ADDRESS] [--ping-interval SECONDS]
// Serves until interrupted (Ctrl+C or SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/tunnel/tunnel_server.h"

namespace {

// A signal handler takes no context argument, so the server in main() is reached through this
// pointer; null means nothing to stop yet.
tunnel::TunnelServer* g_server = nullptr;

void on_signal(int) {
  if (g_server) g_server->stop();
}

// Accepts only a whole decimal number within lo..hi and leaves *out alone otherwise. "80x" fails
// because end stops at the x, and an overflowing number is clamped by strtol to a long limit,
// outside the ranges used here.
bool parse_number(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: tunnel_server [--port N] [--bind ADDRESS] [--ping-interval SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tunnel::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    long value = 0;
    if (arg == "--help" || arg == "-h") return usage(), 0;
    // Each remaining option needs a value, so a flag in last place ends in the usage text.
    if (i + 1 >= argc) return usage();
    const char* next = argv[++i];
    // A value that fails to parse falls through to the final else. Port 0 is refused here,
    // although Options accepts it.
    if (arg == "--port" && parse_number(next, 1, 65535, &value))
      options.port = static_cast<uint16_t>(value);
    else if (arg == "--bind")
      options.bind = next;
    else if (arg == "--ping-interval" && parse_number(next, 1, 3600, &value))
      options.ping_interval_ms = static_cast<int>(value * 1000);
    else
      return usage();
  }
  // Line buffering lets log lines appear at once even when output goes to a pipe or file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  tunnel::TunnelServer server(options);
  if (!server.open()) {
    std::fprintf(stderr, "tunnel_server: %s\n", server.error().c_str());
    return 1;
  }
  g_server = &server;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("tunnel: serving on %s:%u\n", options.bind.c_str(), server.port());
  server.run();
  std::printf("tunnel: stopped\n");
  return 0;
}
