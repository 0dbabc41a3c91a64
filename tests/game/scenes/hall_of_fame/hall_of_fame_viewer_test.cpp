// The hall-of-fame viewer run headless on hall-of-fame copies built in
// memory: which creature each key selects, told by the cry it plays
// (creature c of the record n places back has species 6 n + c + 1), the
// wrap-around of records and creatures, the 30 newest records, and copies
// that pass their check but hold nonsense.
#include "game/scenes/hall_of_fame/hall_of_fame_viewer.h"

#include "game/data/records/hall_of_fame.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/graphics/sprites/sprite.h"
#include "support/archive_builder.h"
#include "support/battler_copy_data.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32 kMaxSpecies = 6 * 30;

u16 SpeciesAt(u32 n, u32 c)
{
    return static_cast<u16>(6 * n + c + 1);
}

// total records entered, the newest `kept` with creatures[n] creatures each.
HallOfFame BuildHallOfFame(u32 total, const std::vector<u32> &creatures)
{
    HallOfFame hall {};
    const u32 kept = total < HALL_OF_FAME_SLOTS ? total : HALL_OF_FAME_SLOTS;
    hall.total = total;
    hall.nextSlot = total % HALL_OF_FAME_SLOTS;
    for (u32 n = 0; n < kept; ++n) {
        HallOfFameRecord &record = hall.records[(hall.nextSlot + HALL_OF_FAME_SLOTS - 1 - n) % HALL_OF_FAME_SLOTS];
        const u32 count = n < creatures.size() ? creatures[n] : 6;
        for (u32 c = 0; c < count; ++c) {
            HallOfFameEntry &entry = record.creatures[c];
            entry.species = SpeciesAt(n, c);
            entry.level = 50;
            entry.moves[0] = 1;
            std::fill(std::begin(entry.nickname), std::end(entry.nickname), 0x012B);
            std::fill(std::begin(entry.trainerName), std::end(entry.trainerName), 0x012C);
        }
        record.year = 8;
        record.month = 9;
        record.day = 28;
    }
    return hall;
}

class HallOfFameViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::ResetTextSystems();
        SysTask_InitSystemLists();
        test::WriteDemoFontArchive();
        test::WriteWindowFrameArchive();
        test::WriteCreatureKindArchives({});
        std::vector<std::vector<u8>> sprites;
        test::AddBattlerCopyMembers(sprites);
        test::WriteDataFile(Archive_GetPath(HALL_OF_FAME_VIEWER_SPRITE_ARCHIVE), test::BuildArchive(sprites));
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, sprites[test::kCopyAnimsMember]);
        std::vector<test::Codes> texts(6, test::GameText("X"));
        std::vector<test::Codes> names(kMaxSpecies + 1, test::GameText("NAME"));
        std::vector<test::Codes> moves(3, test::GameText("MOVE"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { HALL_OF_FAME_VIEWER_BANK, test::BuildMessageBank(texts, 0x3521) },
                { HALL_OF_FAME_SPECIES_BANK, test::BuildMessageBank(names, 0x4121) },
                { HALL_OF_FAME_MOVE_BANK, test::BuildMessageBank(moves, 0x6471) } });
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        test::SoundArchiveDesc archive = test::SparseSoundArchive(2000);
        for (u32 species = 1; species <= kMaxSpecies; ++species) {
            const u32 cry = Sound_GetCrySequence(species, 0);
            if (cry < archive.sequences.size()) {
                archive.sequences[cry] = test::TimedSequence(1, 3);
                cries_[cry] = species;
            }
        }
        sound_ = std::make_unique<test::SoundLayer>(archive);
    }
    void TearDown() override
    {
        Font_Unload(0);
        test::ReleaseAllInput();
    }

    // One frame with the buttons held: the viewer's step, the wipe and the
    // V-blank work; the species whose cries it played.
    std::vector<u32> Frame(const std::vector<SimButton> &buttons = {})
    {
        test::HoldButtons(buttons);
        Input_Update();
        ended_ = Process_Run(process_) != 0;
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        std::vector<u32> cried;
        for (u32 id : sound_->Prepared(sound_->Frame())) {
            if (cries_.count(id) != 0) {
                cried.push_back(cries_[id]);
            }
        }
        test::SoundLayer::RunDriver(1);
        return cried;
    }

    // Opens the viewer on the copy; the cries of its opening.
    std::vector<u32> Open(const HallOfFame &hall)
    {
        hall_ = hall;
        blocks_ = Heap_GetBlockCount(HEAP_ID_APPLICATION);
        process_ = Process_Create(&HallOfFameViewer_ProcessTemplate, &hall_, HEAP_ID_APPLICATION);
        std::vector<u32> cried;
        for (int i = 0; i < 12; ++i) {
            for (u32 s : Frame()) {
                cried.push_back(s);
            }
        }
        return cried;
    }

    // The key pressed for a frame, then released until the change is done.
    std::vector<u32> Press(SimButton button)
    {
        std::vector<u32> cried = Frame({ button });
        for (int i = 0; i < 5; ++i) {
            for (u32 s : Frame()) {
                cried.push_back(s);
            }
        }
        return cried;
    }

    // B, then frames until the viewer has ended (at most 30).
    int Close()
    {
        Frame({ SIM_BUTTON_B });
        int frames = 1;
        for (; frames < 30 && !ended_; ++frames) {
            Frame();
        }
        Process_Free(process_);
        process_ = nullptr;
        return ended_ ? frames : -1;
    }

    test::TempDir dir_;
    std::unique_ptr<test::SoundLayer> sound_;
    std::map<u32, u32> cries_;
    HallOfFame hall_ {};
    Process *process_ = nullptr;
    bool ended_ = false;
    u32 blocks_ = 0;
};

TEST_F(HallOfFameViewerTest, KeysStepThroughCreaturesAndRecordsAndWrapBothWays)
{
    // Three records: the newest (0) of two creatures, then three, then one.
    EXPECT_EQ(Open(BuildHallOfFame(3, { 2, 3, 1 })), (std::vector<u32> { SpeciesAt(0, 0) }));
    struct Step {
        SimButton key;
        u32 record;
        u32 creature;
    };
    const Step steps[] = {
        { SIM_BUTTON_DOWN, 0, 1 },
        { SIM_BUTTON_DOWN, 2, 0 }, // past the newest's last: the oldest's first
        { SIM_BUTTON_UP, 0, 1 }, // before the oldest's first: the newest's last
        { SIM_BUTTON_UP, 0, 0 },
        { SIM_BUTTON_UP, 1, 2 }, // the next older record's last
        { SIM_BUTTON_LEFT, 2, 0 }, // older
        { SIM_BUTTON_LEFT, 0, 0 }, // wraps to the newest
        { SIM_BUTTON_RIGHT, 2, 0 }, // newer wraps to the oldest
        { SIM_BUTTON_RIGHT, 1, 0 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "to record " << s.record << " creature " << s.creature);
        EXPECT_EQ(Press(s.key), (std::vector<u32> { SpeciesAt(s.record, s.creature) }));
    }
    EXPECT_TRUE(Press(SIM_BUTTON_A).empty()) << "the view changes, the creature does not cry";
    EXPECT_GT(Close(), 0);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks_) << "heaps 60 and 61 gone";
}

TEST_F(HallOfFameViewerTest, OnlyTheThirtyNewestAreReachableAndOneRecordReloadsItself)
{
    struct Case {
        u32 total;
        SimButton key;
        u32 record;
    };
    // Right from the newest reaches the oldest kept: 30 back at most.
    const Case cases[] = {
        { 45, SIM_BUTTON_RIGHT, 29 },
        { 30, SIM_BUTTON_RIGHT, 29 },
        { 7, SIM_BUTTON_RIGHT, 6 },
        { 1, SIM_BUTTON_RIGHT, 0 },
        { 1, SIM_BUTTON_LEFT, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total);
        Open(BuildHallOfFame(c.total, {}));
        EXPECT_EQ(Press(c.key), (std::vector<u32> { SpeciesAt(c.record, 0) }));
        EXPECT_GT(Close(), 0);
    }
}

TEST_F(HallOfFameViewerTest, NonsenseInAPassedCopyStaysInsideWhatExists)
{
    struct Case {
        const char *name;
        void (*damage)(HallOfFame &);
        std::vector<u32> opening; // the cries as it opens
        std::vector<SimButton> keys;
        std::vector<u32> cried; // by the keys
    };
    const Case cases[] = {
        { "no record", [](HallOfFame &h) { h = HallOfFame {}; }, {},
            { SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT, SIM_BUTTON_UP, SIM_BUTTON_DOWN, SIM_BUTTON_A }, {} },
        { "next slot above 29", [](HallOfFame &h) { h.nextSlot = 77; }, {},
            { SIM_BUTTON_LEFT, SIM_BUTTON_DOWN }, {} },
        { "total above 9,999", [](HallOfFame &h) { h.total = 0xFFFFFFF0; h.nextSlot = 3; },
            { SpeciesAt(0, 0) }, { SIM_BUTTON_UP }, { SpeciesAt(1, 5) } },
        // The newest is empty: the viewer opens on the next older one, and
        // Right and Down skip the empty record.
        { "newest first species 0",
            [](HallOfFame &h) { h.records[(h.nextSlot + 29) % 30].creatures[0].species = 0; },
            { SpeciesAt(1, 0) }, { SIM_BUTTON_RIGHT, SIM_BUTTON_LEFT }, { SpeciesAt(2, 0), SpeciesAt(1, 0) } },
        { "species above 493 and moves past the names",
            [](HallOfFame &h) {
                HallOfFameEntry &e = h.records[(h.nextSlot + 29) % 30].creatures[1];
                e.species = 0xFFFF;
                e.moves[0] = 0xFFFF;
                e.moves[1] = 4000;
            },
            { SpeciesAt(0, 0) }, { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN }, { SpeciesAt(0, 2) } },
        { "names without end codes and months 0 and 13",
            [](HallOfFame &h) {
                h.records[(h.nextSlot + 29) % 30].month = 0;
                h.records[(h.nextSlot + 28) % 30].month = 13;
            },
            { SpeciesAt(0, 0) }, { SIM_BUTTON_LEFT }, { SpeciesAt(1, 0) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HallOfFame hall = BuildHallOfFame(3, {});
        c.damage(hall);
        EXPECT_EQ(Open(hall), c.opening);
        std::vector<u32> cried;
        for (SimButton key : c.keys) {
            for (u32 s : Press(key)) {
                cried.push_back(s);
            }
        }
        EXPECT_EQ(cried, c.cried);
        EXPECT_GT(Close(), 0) << "B closes";
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks_) << "heaps 60 and 61 gone";
    }
}

} // namespace
