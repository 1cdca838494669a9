// The one exit handler in force (a window close or Ctrl+Alt+Del calls it) and
// the network's part of every way out. The start-up, the top-level flow and
// the race each install their own handler; the layer that owns the network
// registers how to close it, so that the fatal errors and the allocation
// failure close it before the tracked heap goes, without knowing the network.
#pragma once

using ExitHandler = void (*)();
extern ExitHandler ExitHandlerSlot;

// Calls the handler in force; handlers end the process and never return.
void exit_handler_call();

// Closes the network when one is up; does nothing until a closer is registered.
void exit_close_network();
void exit_set_network_closer(void (*closer)());
