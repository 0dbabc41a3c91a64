#pragma once
// Balloon pop's link for the launchers' tests, which play one game against
// a peer the test stands in for: what the game sends comes back to it (the
// link hands every command to its sender too), the peer answers the ready
// value with a lower one so the own side hosts, and keeps up with every
// sync point of the game.
#include "zul/types.h"

namespace test {

// Installs the loop (and forgets what it held); Remove puts the link back.
void BalloonPopLoop_Install();
void BalloonPopLoop_Remove();
// Hands what the game sent this frame back to it; call once per frame.
void BalloonPopLoop_Deliver(u32 peer);

} // namespace test
