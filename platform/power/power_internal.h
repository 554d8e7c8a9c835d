// What the power calls share inside platform/: the daemon's token for a message queue,
// which RequestPowerNotifications names the queue by.
#pragma once

#include <cstdint>

#include "cetypes.h"

namespace platform {

// The token the daemon uses to address a queue of this program; 0 when the handle is not
// a message queue.
uint32_t MsgQueueToken(HANDLE queue);

}  // namespace platform
