#pragma once
// A fresh game heap system for each test: arena 0 back to its start bounds,
// then the four base heaps with ids 0-122 and no start offset.

namespace test {

void ResetGameHeaps();

} // namespace test
