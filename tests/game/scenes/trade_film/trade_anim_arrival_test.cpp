// The arrival played by the driver, headless: the closing messages by
// mode, the cry only for a creature, the ball's fall, flash and fade on
// their frame counts, the spin slowing onto its target, and a bank
// without the closing entries still ending the film.
#include "trade_anim_scene_fixture.h"

#include "game/system/text/message_loader.h"

#include <algorithm>

namespace {

using namespace trade_scene_test;

class TradeArrivalTest : public TradeAnimScenesTest {
public:
    TradeArrivalScene *Arrival()
    {
        return process_ != nullptr ? RunningScene<TradeArrivalScene>(process_, 6) : nullptr;
    }

    void End()
    {
        if (process_ != nullptr) {
            u32 sub = 0;
            TradeAnim_Exit(process_, &sub);
            Process_Free(process_);
            process_ = nullptr;
        }
    }
};

// An exchange shows entry 2 (the received nickname and the partner's
// name), then 3; receive only shows 5 alone. An egg comes out silent.
TEST_F(TradeArrivalTest, TheClosingMessagesFollowTheModeAndOnlyACreatureCries)
{
    struct Case {
        const char *name;
        u32 mode;
        bool egg;
        std::vector<int> entries;
        bool cry;
    };
    const Case cases[] = {
        { "exchange", TRADE_ANIM_MODE_EXCHANGE, false, { 2, 3 }, true },
        { "receive only", TRADE_ANIM_MODE_RECEIVE, false, { 5 }, true },
        { "egg", TRADE_ANIM_MODE_RECEIVE, true, { 5 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        received_ = test::MakeCreature({ .species = 133 });
        if (c.egg) {
            u32 egg = 1;
            Creature_SetValue(&received_, CREATURE_VALUE_EGG_FLAG, &egg);
        }
        Sound_StopCreatureCry(0);
        Sound_ResetEffectLog();
        args_.mode = c.mode;
        Start();
        std::vector<int> entries;
        bool cried = false;
        bool saw = false;
        bool namedBoth = false;
        Play(20000, [&] {
            TradeArrivalScene *s = Arrival();
            if (s == nullptr) {
                return saw;
            }
            saw = true;
            if (s->lastEntry >= 0 && (entries.empty() || entries.back() != s->lastEntry)) {
                entries.push_back(s->lastEntry);
                if (s->lastEntry == 2) {
                    // "M2 HI " + nickname + " " + partner: longer than the bare line.
                    namedBoth = String_GetLength(s->text) > 8;
                }
            }
            cried = cried || s->cried != 0 || Sound_IsCreatureCryPlaying();
            return false;
        });
        EXPECT_TRUE(saw);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(cried, c.cry);
        if (c.mode == TRADE_ANIM_MODE_EXCHANGE) {
            EXPECT_TRUE(namedBoth);
        }
        End();
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    }
}

// Frame by frame through the ball's task: it falls about 12 frames, the
// flash to white lasts 8 and the fade back 12; the spin reaches 384 on
// the change's 30th frame and never passes it.
TEST_F(TradeArrivalTest, TheBallFallsFlashesAndSlowsOnItsFrameCounts)
{
    args_.mode = TRADE_ANIM_MODE_RECEIVE;
    Start();
    std::vector<u32> phases;
    std::vector<s16> speeds;
    int flashFrames = 0;
    int fadeFrames = 0;
    bool fading = false;
    Play(20000, [&] {
        TradeArrivalScene *s = Arrival();
        if (s == nullptr) {
            return !phases.empty();
        }
        if (s->ballTask != nullptr) {
            phases.push_back(s->ballState.phase);
            speeds.push_back(s->ballState.speed);
            if (s->ballState.phase >= 4 && s->brightness.task != nullptr) {
                ++flashFrames;
            }
        }
        if (s->subStep == 3 && s->brightness.task != nullptr) {
            fading = true;
        }
        if (fading && s->brightness.task != nullptr) {
            ++fadeFrames;
        }
        return false;
    });
    ASSERT_FALSE(phases.empty());
    const auto count = [&](u32 phase) { return std::count(phases.begin(), phases.end(), phase); };
    EXPECT_EQ(count(3), 12);
    // Each brightness task runs from the frame that starts it to the
    // frame that applies its last level, both counted.
    EXPECT_EQ(flashFrames + 1, 8);
    EXPECT_EQ(fadeFrames + 1, 12);
    // The change is set on the frame that leaves phase 1; its 30th frame
    // after that lands on the target.
    const auto start = std::find(phases.begin(), phases.end(), 2u) - phases.begin();
    ASSERT_LT(start + 30, static_cast<long>(speeds.size()));
    EXPECT_EQ(speeds[start + 29], 4096 - 29 * 123);
    EXPECT_EQ(speeds[start + 30], 384);
    for (size_t i = start + 30; i < speeds.size(); ++i) {
        ASSERT_EQ(speeds[i], 384) << i;
    }
    End();
}

// A bank 350 with only the farewell's entries: the arrival prints empty
// lines and the film still ends.
TEST_F(TradeArrivalTest, ABankWithoutTheClosingEntriesStillEndsTheFilm)
{
    std::vector<test::Codes> lines = test::TradeSceneMessages();
    lines.resize(2);
    std::vector<test::Codes> names(test::kCreatureDataSpecies, test::GameText("KIND"));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 350, test::BuildMessageBank(lines, 0x3500) },
            { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) } });
    for (u32 mode : { TRADE_ANIM_MODE_EXCHANGE, TRADE_ANIM_MODE_RECEIVE }) {
        SCOPED_TRACE(mode);
        args_.mode = mode;
        Start();
        bool saw = false;
        const int frames = Play(20000, [&] {
            saw = saw || Arrival() != nullptr;
            return false;
        });
        EXPECT_TRUE(saw);
        EXPECT_LT(frames, 20000);
        EXPECT_EQ(process_, nullptr);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
        End();
    }
}

} // namespace
