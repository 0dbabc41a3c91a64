#pragma once
// The inter-processor channel as the running program has it: both rings and
// the two consumer threads, started once per test process, so that the
// libraries' queued command words are taken and dropped.

namespace test {

void StartPxiChannel();
// A forked child has none of its parent's threads: without this, what the
// sound layer sends is never taken, and once its 256 command nodes are
// used up the next sound call waits for ever.
void StartPxiChannelInChild();

} // namespace test
