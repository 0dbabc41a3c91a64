#pragma once
// Balls and seal effects without a sprite system: the move-animation
// fixture's heap, data tree and fake sound, archive 99 written with short
// particle effects (one-shot emitters that end a few frames after they
// start), and a frame that steps the particle systems, then the main task
// list (the ball's task and a driver at priority 0 that polls the capture
// phase first, as the battle's capture task does), then the V-blank list
// (where particle resources are bound).
#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/files/archive.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "tests/game/move_animation/move_anim_fixture.h"
#include "support/creature_picture_builder.h"
#include "support/particle_file_builder.h"

#include <functional>
#include <map>

namespace test {

// A file of `emitters` one-shot emitters that live `frames` frames.
inline std::vector<u8> ShortParticleFile(u32 emitters, u16 frames = 3)
{
    std::vector<ParticleDefinitionSpec> definitions;
    for (u32 i = 0; i < emitters; i++) {
        ParticleDefinitionSpec d = BasicParticleDefinition();
        d.base.flags |= PARTICLE_DEF_ONE_SHOT;
        d.base.duration = frames;
        d.base.lifetime = 1;
        d.base.offset[0] = static_cast<s32>(i) * 4096;
        definitions.push_back(d);
    }
    return BuildParticleFile(definitions, { DiscTexture(0, 0, 0x7FFF) }).bytes;
}

class BallFixture : public MoveAnimFixture {
protected:
    BallThrow *ball_ = nullptr;
    SysTask *poller_ = nullptr;
    bool polling_ = false;
    bool phaseDone_ = false;
    std::function<void()> beforeBall_;

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        ParticleSystem_ClearSlots();
        BallThrow_ResetFaultLog();
        Random_SetSeed(1234);
        poller_ = SysTask_Create(Poll, this, 0);
    }

    void TearDown() override
    {
        BallThrow_Free(ball_);
        ball_ = nullptr;
        SysTask_Remove(poller_);
        ParticleSystem_FreeAll();
        MoveAnimFixture::TearDown();
    }

    static void Poll(SysTask *, void *data)
    {
        auto *f = static_cast<BallFixture *>(data);
        if (f->polling_ && f->ball_ != nullptr) {
            f->phaseDone_ = !BallThrow_PollCapturePhase(f->ball_);
        }
        if (f->beforeBall_) {
            f->beforeBall_();
        }
    }

    static void WriteBallParticles(const std::map<u32, std::vector<u8>> &members)
    {
        WriteArchiveMembers(Archive_GetPath(BALL_PARTICLE_ARCHIVE), members);
    }

    BallThrow *Start(s32 mode, s32 motion, s32 ballId = 4)
    {
        const BallThrowParams params { mode, static_cast<s32>(kAnimHeap), motion, 0, ballId, 1, 0, nullptr, nullptr,
            nullptr };
        ball_ = BallThrow_Start(&params);
        return ball_;
    }

    void Step()
    {
        ParticleSystem_UpdateAll();
        Frame();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Frames until the ball stops running (the number of its last frame
    // counted from 1), 0 when it still runs after the limit; `each` sees
    // every frame after it ran.
    u32 RunBall(u32 limit = 400, const std::function<void(u32)> &each = {})
    {
        for (u32 n = 1; n <= limit; n++) {
            Step();
            if (each) {
                each(n);
            }
            if (!BallThrow_IsRunning(ball_)) {
                return n;
            }
        }
        return 0;
    }

    // Selects a phase, then frames until its poll answers that it is done
    // (counted from 1), 0 past the limit.
    u32 RunPhase(u32 phase, u32 limit = 200, const std::function<void(u32)> &each = {})
    {
        BallThrow_SetCapturePhase(ball_, phase);
        polling_ = true;
        phaseDone_ = false;
        for (u32 n = 1; n <= limit; n++) {
            Step();
            if (each) {
                each(n);
            }
            if (phaseDone_) {
                return n;
            }
        }
        return 0;
    }
};

} // namespace test
