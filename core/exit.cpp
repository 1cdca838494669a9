/*
 * Keeps two replaceable callbacks, the exit handler and the network closer; calling either does
 * nothing while it is null.
 */
#include "core/exit.h"

ExitHandler ExitHandlerSlot = nullptr;

namespace {

void (*g_network_closer)() = nullptr;

}  // namespace

void exit_handler_call() {
  if (ExitHandlerSlot) ExitHandlerSlot();
}

void exit_close_network() {
  if (g_network_closer) g_network_closer();
}

void exit_set_network_closer(void (*closer)()) { g_network_closer = closer; }
