// Every place where a lower layer reaches a higher one while the game runs.
// Lower layers offer a slot; this fills them all at start-up, so the includes
// run one way only (docs/architecture.md).
#pragma once

void app_register_layers();
