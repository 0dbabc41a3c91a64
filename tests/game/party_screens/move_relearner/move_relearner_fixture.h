#pragma once
// The move relearner run as an application on the summary screen's
// fixture: a party of the test's making, a move list, keys through
// RelearnerKeys and the message kinds it printed.
#include "tests/game/party_screens/summary/summary_screen_fixture.h"

#include "game/data/kinds/move_data.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/system/frame/system.h"
#include "support/relearner_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

inline constexpr u16 kNew = 40;

class MoveRelearnerTest : public SummaryScreenTest {
public:
    MoveRelearnerArgs relearnerArgs_ {};
    std::vector<u16> list_;
    Process *relearner_ = nullptr;
    bool relearnerEnded_ = false;
    RelearnerKeys keys_;

    void SetUp() override
    {
        SummaryScreenTest::SetUp();
        // Move m: power m % 4, accuracy 0 for even m, PP 5 + m % 10, type
        // m % 18, contest category m % 5, contest effect m % 3.
        std::vector<test::Bytes> moves;
        for (u32 m = 0; m < 470; ++m) {
            moves.push_back(test::MoveRecord({ .moveClass = static_cast<u8>(m % 3), .power = static_cast<u8>(m % 4),
                .type = static_cast<u8>(m % 18), .accuracy = static_cast<u8>(m % 2 == 0 ? 0 : 90),
                .pp = static_cast<u8>(5 + m % 10), .contestEffect = static_cast<u8>(m % 3),
                .contestCategory = static_cast<u8>(m % 5) }));
        }
        test::WriteGameArchive(9, moves);
    }

    void TearDown() override
    {
        if (relearner_ != nullptr) {
            // Give up: B in the list, then yes; a question is answered yes
            // but for forgetting one (no), the summary left with B.
            for (int round = 0; round < 20 && !relearnerEnded_; ++round) {
                std::vector<SimButton> keys { SIM_BUTTON_B, SIM_BUTTON_A };
                if (MoveRelearner *work = Work(); work != nullptr && work->state == RELEARNER_STATE_YES_NO) {
                    keys = { work->questionKind == RELEARNER_ASK_FORGET_ONE ? SIM_BUTTON_B : SIM_BUTTON_A };
                }
                keys_.SetKeys(keys, { SIM_BUTTON_B });
                for (int i = 0; i < 200 && !relearnerEnded_; ++i) {
                    RelearnerFrame();
                }
            }
            EXPECT_TRUE(relearnerEnded_) << "the relearner's exit frees its screen";
            Process_Free(relearner_);
        }
        SummaryScreenTest::TearDown();
    }

    void StartRelearner(std::vector<u16> known, std::vector<u16> list, u8 mode = MOVE_RELEARNER_MODE_RELEARN)
    {
        Add({ .species = 1, .moves = known });
        list_ = std::move(list);
        list_.push_back(MOVE_RELEARNER_LIST_END);
        relearnerArgs_.creature = Party_GetCreature(&party_, 0);
        relearnerArgs_.moves = list_.data();
        relearnerArgs_.mode = mode;
        relearner_ = Process_Create(&MoveRelearnerApp, &relearnerArgs_, kHeap);
    }

    MoveRelearner *Work() { return MoveRelearner_FromProcess(relearner_); }

    void RelearnerFrame()
    {
        keys_.Frame(relearner_);
        if (!relearnerEnded_) {
            relearnerEnded_ = Process_Run(relearner_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetVBlankList());
        VBlank_RunCallback();
    }

    // Frames until the relearner ends, or done says so.
    template <typename Done>
    void RunUntil(Done done, int frames = 2000)
    {
        for (int i = 0; i < frames && !relearnerEnded_ && !done(); ++i) {
            RelearnerFrame();
        }
    }
    void RunToEnd()
    {
        RunUntil([] { return false; });
        ASSERT_TRUE(relearnerEnded_);
    }
    // Frames until the list takes keys and every given key was pressed.
    void RunKeys(std::vector<SimButton> keys)
    {
        const size_t count = keys.size();
        keys_.SetKeys(std::move(keys));
        RunUntil([&] {
            MoveRelearner *work = Work();
            return keys_.Pressed() >= count && work != nullptr
                && (work->state == RELEARNER_STATE_LIST || work->state == RELEARNER_STATE_YES_NO);
        });
    }

    std::vector<u8> Messages()
    {
        MoveRelearner *work = Work();
        return std::vector<u8>(work->messages, work->messages + std::min<u32>(work->messageCount, MOVE_RELEARNER_LOG));
    }

    u32 Value(u32 field) { return Creature_GetValue(Party_GetCreature(&party_, 0), field, nullptr); }
};

} // namespace test
