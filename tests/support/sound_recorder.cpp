/*
 * One global pointer links the driver's list observer to the living recorder: the constructor sets
 * it, and Observe passes each list to Keep, which appends a copy. Take reads on from a cursor into
 * the kept lists, so Lists still returns what Take has passed, until Clear resets both.
 */
#include "support/sound_recorder.h"

#include <atomic>

namespace test {

namespace {

std::atomic<SoundRecorder *> sRecorder;

void Observe(const SndCommand *list)
{
    if (SoundRecorder *recorder = sRecorder.load()) {
        recorder->Keep(list);
    }
}

} // namespace

SoundRecorder::SoundRecorder()
{
    sRecorder.store(this);
    PXI_SetSoundListObserver(Observe);
}

SoundRecorder::~SoundRecorder()
{
    PXI_SetSoundListObserver(nullptr);
    sRecorder.store(nullptr);
    // A list being copied right now finishes under the lock.
    std::lock_guard<std::mutex> guard(lock_);
}

void SoundRecorder::Keep(const SndCommand *list)
{
    // The copy is built before the lock is taken, so readers wait only for the push. A list that
    // holds nothing but the shared-work command is still kept, as an empty one.
    SoundCommandList copy;
    for (const SndCommand *node = list; node != nullptr; node = node->next) {
        if (node->command == SND_COMMAND_SHARED_WORK) {
            continue;
        }
        SoundCommandRecord record { node->command, {} };
        for (u32 w = 0; w < 4; w++) {
            record.words[w] = node->words[w];
        }
        copy.push_back(record);
    }
    std::lock_guard<std::mutex> guard(lock_);
    lists_.push_back(std::move(copy));
}

std::vector<SoundCommandList> SoundRecorder::Lists() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return lists_;
}

SoundCommandList SoundRecorder::Take()
{
    std::lock_guard<std::mutex> guard(lock_);
    SoundCommandList commands;
    for (; taken_ < lists_.size(); taken_++) {
        commands.insert(commands.end(), lists_[taken_].begin(), lists_[taken_].end());
    }
    return commands;
}

void SoundRecorder::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    lists_.clear();
    taken_ = 0;
}

SoundCommandList SoundCommandsOf(const SoundCommandList &commands, u32 command, s64 offset)
{
    SoundCommandList found;
    for (const SoundCommandRecord &record : commands) {
        if (record.command != command) {
            continue;
        }
        if (offset >= 0) {
            // The indexes count from 0, so words[2] is the third word. A negative offset matches
            // all records of the command.
            u64 at = command == 7 ? record.words[2] : record.words[1];
            if (at != static_cast<u64>(offset)) {
                continue;
            }
        }
        found.push_back(record);
    }
    return found;
}

} // namespace test
