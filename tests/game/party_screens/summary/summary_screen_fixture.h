/*
 * Runs the summary screen without a window, so tests can read its state after any frame. SetUp
 * writes the data files and registers the contest effects, Add fills the party, Start or Open
 * creates the process, and Frame or Play advances it. Members have to be added before Start, which
 * takes the party's count. The fixture owns the arguments and the process until Finish closes the
 * screen and frees both.
 */
#pragma once
// The summary screen's test fixture: a party of the test's making, the
// screen run as an application frame by frame with scripted keys and
// touches, and the data files it reads (kinds, growth, moves and the
// text banks).
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/contests/contest_effect.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kHeap = HEAP_ID_APPLICATION;
// The end marker is part of the list, and since the entries are single bytes, sizeof gives the
// page count passed on, marker included.
inline constexpr u8 kAllPages[] = { 0, 1, 2, 4, 3, 5, 6, 7, SUMMARY_PAGE_END };
inline constexpr u32 kMessageArchive = 26;

// Defaults describe a healthy creature that is no egg and has no moves or ribbons, so a test names
// just the fields it cares about.
struct Member {
    u16 species = 25;
    u16 level = 10;
    u16 hp = 20;
    u16 maxHp = 20;
    u32 status = 0;
    bool egg = false;
    u32 ball = 4;
    u32 infection = 0;
    std::vector<u16> moves {};
    std::array<u8, 6> contest {};
    std::vector<u32> ribbons {};
    // When left empty, Make derives a value that fits the level.
    std::optional<u32> experience {};
};

// Experience of level n: 10 n^2, so level 100 starts at 100,000.
inline std::array<u32, 101> Curve()
{
    // 101 entries, so that level 100 has an index of its own; level 10 starts at 1,000 and level
    // 11 at 1,210.
    std::array<u32, 101> curve {};
    for (u32 n = 0; n <= 100; ++n) {
        curve[n] = 10 * n * n;
    }
    return curve;
}

inline void WriteSummaryTestData()
{
    std::vector<test::Bytes> species;
    // The record's position is the species number, so a Member's species has to stay below 500.
    for (u32 s = 0; s < 500; ++s) {
        test::SpeciesFields fields;
        // Kind 7 has equal types; the others two of their own.
        fields.types = s == 7 ? std::array<u8, 2> { 11, 11 } : std::array<u8, 2> { 0, 12 };
        species.push_back(test::SpeciesRecord(fields));
    }
    test::WriteGameArchive(2, species);
    test::WriteGameArchive(3, { test::GrowthCurve(Curve()) });
    // Likewise moves 0 to 469 exist, all alike with 20 PP.
    std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 20 }));
    test::WriteGameArchive(9, moves);
    std::vector<test::Codes> entries;
    for (u32 i = 0; i < 200; ++i) {
        // An entry's text names its own number, entry 37 being S37, so printed text shows which
        // entry was read. The five banks share these texts, so the text doesn't tell the bank.
        entries.push_back(test::GameText("S" + std::to_string(i)));
    }
    test::WriteMessageArchive(Archive_GetPath(kMessageArchive),
        { { 455, test::BuildMessageBank(entries, 0x1234) }, { 647, test::BuildMessageBank(entries, 0x2345) },
            { 646, test::BuildMessageBank(entries, 0x3456) }, { 210, test::BuildMessageBank(entries, 0x4567) },
            { 535, test::BuildMessageBank(entries, 0x5678) } });
}

class SummaryScreenTest : public testing::Test {
public:
    // As the first member it is constructed before SetUp writes the data files and destroyed after
    // the other members.
    test::TempDir dir_;
    // The screen's arguments point here, so it must stay in place and valid while a process runs.
    Party party_ {};
    SummaryScreenArgs *args_ = nullptr;
    Process *process_ = nullptr;
    // Set once the process reports its end; Frame then no longer runs it.
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetTextSystems();
        ScreenWipe_Abort();
        WriteSummaryTestData();
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        // Static because its address is registered and has to stay valid after SetUp returns.
        static const SummaryContestEffects effects { ContestEffect_GetAppeal, ContestEffect_GetDescriptionId };
        SummaryScreen_RegisterContestEffects(&effects);
    }

    // Does nothing more when the test has already called Finish itself.
    void TearDown() override { Finish(); }

    // Creature_SetValue takes a pointer, so this passes the address of its own copy; it suits
    // number fields, not names.
    static void Set(CreatureRecord *creature, u32 field, u32 value) { Creature_SetValue(creature, field, &value); }

    CreatureRecord Make(const Member &m)
    {
        CreatureRecord creature = test::MakeCreature({ .species = m.species });
        Set(&creature, CREATURE_VALUE_LEVEL, m.level);
        // Five points past the level's start: level 10 gets 1,005, which is below level 11's 1,210
        // and so agrees with the level set above.
        Set(&creature, CREATURE_VALUE_EXPERIENCE, m.experience.value_or(10u * m.level * m.level + 5));
        Set(&creature, CREATURE_VALUE_MAX_HP, m.maxHp);
        Set(&creature, CREATURE_VALUE_HP, m.hp);
        Set(&creature, CREATURE_VALUE_STATUS, m.status);
        Set(&creature, CREATURE_VALUE_EGG_FLAG, m.egg ? 1 : 0);
        Set(&creature, CREATURE_VALUE_BALL, m.ball);
        Set(&creature, CREATURE_VALUE_INFECTION, m.infection);
        // Moves past the fourth are ignored, as the creature has four consecutive move fields.
        for (u32 i = 0; i < m.moves.size() && i < 4; ++i) {
            Set(&creature, CREATURE_VALUE_MOVE_1 + i, m.moves[i]);
        }
        for (u32 i = 0; i < 6; ++i) {
            Set(&creature, CREATURE_VALUE_CONTEST_FIRST + i, m.contest[i]);
        }
        for (u32 ribbon : m.ribbons) {
            // Ribbons are given by table index, and the table supplies the creature field of each.
            Set(&creature, Ribbon_GetInfo(ribbon, RIBBON_COLUMN_FIELD), 1);
        }
        return creature;
    }

    void Add(const Member &m)
    {
        CreatureRecord creature = Make(m);
        Party_AddCreature(&party_, &creature);
    }

    // Creates the process but runs no frame, which lets a test watch the opening. An earlier
    // screen must be closed with Finish first, since both pointers are overwritten here.
    void Start(u8 index = 0, u8 mode = SUMMARY_MODE_VIEW, u32 contestPages = 1, const u8 *pages = kAllPages,
        u32 pageCount = sizeof kAllPages)
    {
        args_ = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
        // Heap memory isn't cleared, so the arguments not set below, such as the move to learn,
        // start at zero.
        std::memset(args_, 0, sizeof(*args_));
        args_->creatures = &party_;
        args_->kind = SUMMARY_KIND_PARTY;
        args_->count = static_cast<u8>(Party_GetCount(&party_));
        args_->index = index;
        args_->mode = mode;
        args_->contestPages = contestPages;
        SummaryScreen_SetPages(args_, pages, pageCount);
        process_ = Process_Create(&SummaryScreen_ProcessTemplate, args_, kHeap);
        ended_ = false;
    }

    SummaryScreen *Screen() { return process_ != nullptr ? static_cast<SummaryScreen *>(Process_GetData(process_)) : nullptr; }

    void Frame()
    {
        // Input is read first, so keys set before this call reach the process in the same frame.
        // Tasks and the screen wipe still advance after the process has ended.
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Applies one script step before each frame, then lets go of everything and runs the extra
    // frames without input. It stops early when the screen ends, and returns whether it has.
    bool Play(const test::InputScript &script, u32 extra = 0)
    {
        for (size_t i = 0; i < script.Size() && !ended_; ++i) {
            script.Apply(i);
            Frame();
        }
        test::ReleaseAllInput();
        for (u32 i = 0; i < extra && !ended_; ++i) {
            Frame();
        }
        return ended_;
    }

    // Past the opening fade to the page view.
    void Open(u8 index = 0, u8 mode = SUMMARY_MODE_VIEW, u32 contestPages = 1, const u8 *pages = kAllPages,
        u32 pageCount = sizeof kAllPages)
    {
        Start(index, mode, contestPages, pages, pageCount);
        for (int i = 0; i < 40 && !ended_ && process_->subState != SUMMARY_STATE_PAGES; ++i) {
            Frame();
        }
        // A failed ASSERT leaves just this helper; the calling test continues.
        ASSERT_FALSE(ended_);
        ASSERT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    }

    void Finish()
    {
        if (process_ == nullptr) {
            return;
        }
        for (int i = 0; i < 60 && !ended_; ++i) {
            // Alternates between the script's first two steps, so B is pressed repeatedly. One
            // press may not be enough: in the ribbon browser the first only returns to the pages.
            test::InputScript {}.Press(SIM_BUTTON_B).Apply(i % 2);
            Frame();
        }
        test::ReleaseAllInput();
        // An EXPECT rather than an ASSERT, so the memory below is freed even when the check fails.
        EXPECT_TRUE(ended_) << "B closes the screen";
        Process_Free(process_);
        process_ = nullptr;
        // Freed after the process, which was given these arguments.
        Heap_Free(args_);
        args_ = nullptr;
    }

    u8 Page() { return Screen()->page; }
    // Refers to the live state, so it changes with later frames and must not be kept past Finish.
    const SummarySpriteState &Sprite(u32 id) { return Screen()->spriteStates[id]; }
    u32 SoundCount(u16 effect)
    {
        u32 n = 0;
        // Looks at the first soundCount entries, so setting that count to zero starts a fresh
        // tally.
        for (u32 i = 0; i < Screen()->soundCount; ++i) {
            n += Screen()->sounds[i] == effect ? 1 : 0;
        }
        return n;
    }
};

} // namespace test
