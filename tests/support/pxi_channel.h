#pragma once
// The inter-processor channel as the running program has it: both rings and
// the two consumer threads, started once per test process, so that the
// libraries' queued command words are taken and dropped.

namespace test {

void StartPxiChannel();

} // namespace test
