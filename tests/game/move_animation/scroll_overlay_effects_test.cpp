/*
 * Plays overlay and sprite effects from start to end through real scripts and compares each run
 * with a recorded end frame and digest. Each row resets the copies, applies its own change to the
 * battle, builds a script for one effect and gets back a trace of every frame. The rows mix normal
 * arguments with counts and sets out of range and with missing copies or pictures, where the
 * effect has to end early. All rows share one fixture, so the reset must come before the row's
 * change.
 */
#include "copy_effect_fixture.h"

#include "support/archive_builder.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using test::AnimScript;
using test::CopyTrace;

class ScrollOverlayEffectsTest : public test::CopyEffectFixture {
protected:
    void SetUp() override
    {
        CopyEffectFixture::SetUp();
        std::map<u32, std::vector<u8>> members;
        test::AddOverlayBgSetMembers(members);
        test::WriteArchiveMembers(Archive_GetPath(7), members);
    }

    // The script sets up its copies before the effect that works on them. The count is a parameter
    // so that one row can run with a copy too few.
    CopyTrace RunOverlay(u32 id, const std::vector<u32> &args, u32 copies = 3)
    {
        AnimScript script;
        OwnCopies(script, copies, { 0, 1, 0 });
        Effect(script, id, args);
        return RunCopyScript(script);
    }

    CopyTrace RunSprite(u32 id, const std::vector<u32> &args)
    {
        AnimScript script;
        ScriptSprites(script, 0);
        SpriteEffect(script, id, args);
        return RunCopyScript(script);
    }
};

// The sprite flag picks the runner, and with it the kind of script built. An empty setUp means the
// plain battle the reset leaves.
struct Row {
    const char *name;
    bool sprite;
    u32 id;
    std::vector<u32> args;
    std::function<void()> setUp;
    u32 endFrame;
    u64 digest;
};

TEST_F(ScrollOverlayEffectsTest, EachEffectRunsThroughTheScript)
{
    // Equal digests show which inputs count as the same. Effects 80 and 82 draw alike; a blink
    // count of 0 runs as 1 and 7 runs as 3, so it is held to 1 to 3; a swap count of 9 runs as 2.
    // Overlay sets 4 and 0xFFFFFFFF both stop at frame 2 with one digest, as no overlay is shown
    // for them.
    const Row rows[] = {
        { "overlay down, set 0 over the attacker", false, 80, { 0, 0 }, nullptr, 40, 0xe7f625c81389ca85ull },
        { "overlay down, set 3 over the defender", false, 80, { 3, 1 }, nullptr, 40, 0x4693c8bd52fb82feull },
        { "overlay up", false, 81, { 1, 1 }, nullptr, 40, 0x2251909cfe09b7ccull },
        { "overlay down again", false, 82, { 0, 0 }, nullptr, 40, 0xe7f625c81389ca85ull },
        { "overlay up fast", false, 83, { 2, 0 }, nullptr, 40, 0x99fc120a9be284e3ull },
        { "overlay in a contest", false, 80, { 0, 1 }, [this] { MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST); }, 40, 0x834b89331ba77885ull },
        { "overlay, a battler of type 5", false, 80, { 0, 0xFFFFFFFF },
            [this] {
                // The defender is chosen after the switch to a double battle, so that the switch
                // can't replace the choice.
                Double();
                params_.defender = 3;
            },
            40, 0x743fdb3779c6fbd5ull },
        { "overlay set 4", false, 80, { 4, 0 }, nullptr, 2, 0x7a547eadddf8e6f3ull },
        { "overlay set 0xFFFFFFFF", false, 83, { 0xFFFFFFFF, 0 }, nullptr, 2, 0x7a547eadddf8e6f3ull },
        { "blink, squeeze and fade one", true, 1, { 1 }, nullptr, 119, 0x7d06f1448c48cea7ull },
        { "blink, squeeze and fade three", true, 1, { 3 }, nullptr, 119, 0x20af3cf35e033394ull },
        { "blink, a count of 0", true, 1, { 0 }, nullptr, 119, 0x7d06f1448c48cea7ull },
        { "blink, a count of 7", true, 1, { 7 }, nullptr, 119, 0x20af3cf35e033394ull },
        { "swap a pair on arcs", true, 3, { 2 }, nullptr, 114, 0x6e4b7e9e7dc04146ull },
        { "swap in a contest", true, 3, { 2 }, [this] { MoveAnim_SetMode(system_, MOVE_ANIM_MODE_CONTEST); }, 114, 0x13d6c229b3a2dda6ull },
        { "swap, a count of 9", true, 3, { 9 }, nullptr, 114, 0x6e4b7e9e7dc04146ull },
        { "arc to the defender", true, 17, { 8, 0xFFF8, 12, 20 }, nullptr, 15, 0xec70cb29feb63e76ull },
        { "arc to a partner", true, 17, { 8, 0, 12, 20 },
            [this] {
                Double();
                params_.defender = 2;
            },
            15, 0xbcf1541dae8a5e0eull },
        { "arc with hostile words", true, 17, { 0xFFFFFFFF, 0x80000000, 0, 0xFFFFFFFF }, nullptr, 4, 0x6e6fb27d4ce2c817ull },
        { "overlay without copies", false, 80, { 0, 0 }, [] {}, 2, 0xc41c8fc0bff08983ull },
        { "swap without the attacker's picture", true, 3, { 2 }, [this] { environment_.creatureSprites[0] = nullptr; }, 2,
            0xb12e4cbc58a2d3edull },
        { "arc without the defender's picture", true, 17, { 8, 8, 12, 20 },
            [this] { environment_.creatureSprites[1] = nullptr; }, 2, 0xb12e4cbc58a2d3edull },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ResetCopies();
        if (row.setUp) {
            row.setUp();
        }
        // This row is known by its name alone, so the two strings must change together. Its
        // arguments equal those of the first row: with 3 copies the effect runs to frame 40, with
        // 2 it gives up at frame 2.
        const bool withoutCopies = std::string(row.name) == "overlay without copies";
        CopyTrace trace = row.sprite ? RunSprite(row.id, row.args) : RunOverlay(row.id, row.args, withoutCopies ? 2 : 3);
        // Printed before the checks, so that a row that fails still shows the values it really
        // gave.
        std::printf("ROW %s end=%u digest=0x%llx\n", row.name, trace.endFrame,
            static_cast<unsigned long long>(trace.digest));
        EXPECT_EQ(trace.endFrame, row.endFrame);
        EXPECT_EQ(trace.digest, row.digest);
        // Nothing left of the overlay: windows off, layer 2 unscrolled, and
        // every sprite a sprite effect made is gone before the end.
        const test::CopyFrame &last = trace.frames.back();
        EXPECT_EQ(last.windows, 0u);
        EXPECT_EQ(last.bg2x, 0);
        EXPECT_EQ(last.bg2y, 0);
        // The size is unsigned, so with fewer than two frames the index of the last but one would
        // wrap round to a huge number.
        if (row.sprite && trace.frames.size() >= 2) {
            EXPECT_EQ(trace.frames[trace.frames.size() - 2].listedCount, 0u);
        }
    }
}

} // namespace
