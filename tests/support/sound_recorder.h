#pragma once
// A recording sound driver: while it lives, every command list that the
// "PXI" thread carries out is copied first, node by node, so that tests
// read what the sound library sent frame by frame. The real driver, when
// connected, still carries the lists out. One recorder at a time.
#include "sim/sim_pxi_sound.h"
#include "zul/types.h"

#include <mutex>
#include <vector>

namespace test {

struct SoundCommandRecord {
    u32 command;
    u64 words[4];
};

using SoundCommandList = std::vector<SoundCommandRecord>;

class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder &) = delete;
    SoundRecorder &operator=(const SoundRecorder &) = delete;

    // Every list kept so far (the shared-work hand-over left out).
    std::vector<SoundCommandList> Lists() const;
    // The commands of the lists kept since the last call, in order.
    SoundCommandList Take();
    void Clear();

    void Keep(const SndCommand *list);

private:
    mutable std::mutex lock_;
    std::vector<SoundCommandList> lists_;
    size_t taken_ = 0;
};

// Commands of one number (and, for commands 6 and 7, one offset: word 2 of
// command 6, word 3 of command 7).
SoundCommandList SoundCommandsOf(const SoundCommandList &commands, u32 command, s64 offset = -1);

} // namespace test
