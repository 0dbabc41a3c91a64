#pragma once
// A move-animation system on a heap of its own with fake sound calls, a
// main task list, and scripts written into archive 8 of a fresh data tree.
// A frame runs the main task list once; the animation is stepped from a
// task on that list, as the battle's move-animation task steps it, so that
// tasks an opcode starts first run on the next frame.
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/anim_script_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test {

inline constexpr u32 kAnimHeap = 5;

struct SoundCall {
    u32 frame;
    char kind; // 'p' play, 's' stop, 'e' effect pan, 'a' all pan, 'c' cry, 'x' cries stopped
    u32 id;
    s32 value;
};

struct FakeSound {
    u32 frame = 0;
    bool effectPlaying = false;
    u32 playingOnPlayer = 1;
    bool cryPlaying = false;
    std::vector<SoundCall> calls;
    u32 crySpecies = 0;

    std::vector<u32> FramesOf(char kind, u32 id) const
    {
        std::vector<u32> frames;
        for (const SoundCall &call : calls) {
            if (call.kind == kind && call.id == id) {
                frames.push_back(call.frame);
            }
        }
        return frames;
    }
    std::vector<s32> ValuesOf(char kind) const
    {
        std::vector<s32> values;
        for (const SoundCall &call : calls) {
            if (call.kind == kind) {
                values.push_back(call.value);
            }
        }
        return values;
    }
};

inline FakeSound *gFakeSound = nullptr;

inline const MoveAnimSoundCalls kFakeSoundCalls = {
    [](u32 id) { gFakeSound->calls.push_back({ gFakeSound->frame, 'p', id, 0 }); },
    [](u32 id, s32 fade) { gFakeSound->calls.push_back({ gFakeSound->frame, 's', id, fade }); },
    [](u32 id, s32 pan) { gFakeSound->calls.push_back({ gFakeSound->frame, 'e', id, pan }); },
    [](s32 pan) { gFakeSound->calls.push_back({ gFakeSound->frame, 'a', 0, pan }); },
    []() { return gFakeSound->effectPlaying; },
    [](u32) { return gFakeSound->playingOnPlayer; },
    [](const void *, u32 kind, u32 species, u32, s32 pan, s32, s32, u32) {
        gFakeSound->crySpecies = species;
        gFakeSound->calls.push_back({ gFakeSound->frame, 'c', kind, pan });
    },
    []() { return gFakeSound->cryPlaying; },
    [](s32 fade) { gFakeSound->calls.push_back({ gFakeSound->frame, 'x', 0, fade }); },
};

class MoveAnimFixture : public testing::Test {
protected:
    TempDir dir_;
    FakeSound sound_;
    MoveAnimSystem *system_ = nullptr;
    SysTask *driver_ = nullptr;
    u32 frame_ = 0;
    u32 heapStart_ = 0;
    MoveAnimParams params_ {};
    MoveAnimEnvironment environment_ {};

    void SetUp() override
    {
        ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kAnimHeap, 0x40000), 0);
        // The data tree exists before anything looks for a file in it.
        WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, {});
        gFakeSound = &sound_;
        MoveAnim_SetSoundCalls(&kFakeSoundCalls);
        MoveAnim_ResetFaultLog();
        heapStart_ = Heap_GetFreeSize(kAnimHeap);
        system_ = MoveAnim_Create(kAnimHeap);
        ASSERT_NE(system_, nullptr);
        // A single battle: the player's creature (battler 0) attacks the
        // opponent's (battler 1).
        params_.attacker = 0;
        params_.defender = 1;
        environment_.archive = MOVE_ANIM_MOVE_ARCHIVE;
        environment_.battlerTypes[0] = 0;
        environment_.battlerTypes[1] = 1;
        environment_.battlerTypes[2] = MOVE_ANIM_TYPE_ABSENT;
        environment_.battlerTypes[3] = MOVE_ANIM_TYPE_ABSENT;
    }

    void TearDown() override
    {
        if (driver_ != nullptr) {
            SysTask_Remove(driver_);
        }
        if (system_ != nullptr) {
            MoveAnim_Delete(system_);
        }
        MoveAnim_SetSoundCalls(nullptr);
        gFakeSound = nullptr;
    }

    static void Drive(SysTask *, void *data)
    {
        MoveAnim_RunFrame(static_cast<MoveAnimSystem *>(data));
    }

    // Writes the script as move `member` and starts it.
    bool Play(const AnimScript &script, u32 member = 1)
    {
        WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { member, script.Bytes() } });
        return Start(member);
    }

    bool Start(u32 member)
    {
        if (MoveAnim_Start(system_, &params_, member, &environment_) != 1) {
            return false;
        }
        if (driver_ == nullptr) {
            driver_ = SysTask_Create(Drive, system_, 0);
        }
        return true;
    }

    void Frame()
    {
        sound_.frame = ++frame_;
        SysTask_RunList(SysTask_GetMainList());
    }

    // Frames until the animation stops (its last frame's number), 0 when
    // it still runs after the limit.
    u32 RunToEnd(u32 limit = 2000)
    {
        for (u32 n = 0; n < limit; n++) {
            Frame();
            if (!MoveAnim_IsRunning(system_)) {
                return frame_;
            }
        }
        return 0;
    }

    u32 Faults(MoveAnimFault fault) const { return MoveAnim_GetFaultLog()->counts[fault]; }

    void DeleteSystem()
    {
        if (driver_ != nullptr) {
            SysTask_Remove(driver_);
            driver_ = nullptr;
        }
        MoveAnim_Delete(system_);
        system_ = nullptr;
    }
};

} // namespace test
