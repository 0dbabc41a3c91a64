#pragma once
// The inter-processor channel as the running program has it: both rings and
// the two consumer threads, so that the libraries' queued command words are
// taken and dropped. The threads belong to the process that started them: a
// forked child has none of its parent's threads, and without its own what
// the sound layer sends is never taken (once its 256 command nodes are used
// up the next sound call waits for ever).

namespace test {

// Starts the threads once per process, a forked child included.
void StartPxiChannel();
// The same call, where a forked child's body begins.
void StartPxiChannelInChild();

} // namespace test
