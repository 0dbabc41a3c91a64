// The hall-of-fame entry run headless on a party built here, frame by frame
// in the main loop's order: the met kinds, which creatures it presents and
// from which side (told by window 0's panel), the frames between its steps,
// each cry once, keys read only at the end, and an end that frees it all.
#include "game/scenes/hall_of_fame/hall_of_fame_demo.h"

#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field_events/tasks/game_completion.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/hall_of_fame/hall_of_fame_lights.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/play_time.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "reg/reg_display.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/hall_of_fame_data.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Builds creatures and a party in memory, steps the hall-of-fame process one simulated frame at a
// time and judges it from outside, by the window 0 registers, the prepared cries, the task lists
// and the heap block counts. The fixture readies heaps, archives, font and sound, then fills args_
// with pointers to its own trainer, party and play time. Run creates the process and calls Frame
// until it ends or a limit is reached; Frame leaves the cries of that frame in cried_, and Run
// gathers them with the panel positions into a Seen. One plain test needs none of this and asks
// HallOfFameDemo_GetMetKind directly.
constexpr u32 kPlayerId = 0x00012345;
const u16 kPlayerName[] = { 0x012B, 0x012C, 0xFFFF };
const u16 kOtherName[] = { 0x0130, 0xFFFF };

// The defaults describe a creature the player caught: the player's own id and name, an ordinary
// place and no egg month, which gives kind 0. A case changes only the fields that matter to it.
struct MetSetup {
    u32 origin = 0;
    u32 event = 0;
    u32 ownerId = kPlayerId;
    const u16 *ownerName = kPlayerName;
    u32 location = 10;
    u32 eggMonth = 0;
};

CreatureRecord MakeMember(u32 species, const MetSetup &met = {}, bool egg = false)
{
    CreatureRecord creature = test::MakeCreature({ .species = species });
    Creature_SetValue(&creature, CREATURE_VALUE_ORIGIN_GAME, &met.origin);
    Creature_SetValue(&creature, CREATURE_VALUE_EVENT, &met.event);
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_ID, &met.ownerId);
    // Prefilled with the end code so that the slots after a short name are all ends: kOtherName
    // becomes 0x0130 and seven times 0xFFFF.
    u16 name[8] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
    // The index is tested before the character is read, so a name with no end code in its first
    // eight characters is cut at eight.
    for (u32 i = 0; i < 8 && met.ownerName[i] != 0xFFFF; ++i) {
        name[i] = met.ownerName[i];
    }
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, name);
    Creature_SetValue(&creature, CREATURE_VALUE_MET_LOCATION, &met.location);
    // The month is reached as the value number after the egg year, so this line depends on the two
    // staying neighbours in the enumeration.
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_YEAR + 1, &met.eggMonth);
    const u32 isEgg = egg ? 1 : 0;
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &isEgg);
    return creature;
}

TEST(HallOfFameMetKind, TheOriginTheTrainerAndThePlaceTellHowACreatureWasMet)
{
    TrainerInfo player {};
    TrainerInfo_Init(&player);
    TrainerInfo_SetNameChars(&player, kPlayerName);
    TrainerInfo_SetId(&player, kPlayerId);
    struct Case {
        const char *name;
        MetSetup met;
        u32 kind;
    };
    // Cases that set two fields pin down which rule wins: origin 15 with a foreign id gives 5 and
    // not 2, and origin 3 with the event flag gives 4 and not 6. Origin 6 has no kind of its own
    // here, so its egg month decides. Places 1999 and 2000 mark both sides of the special-place
    // limit.
    const Case cases[] = {
        { "caught", {}, 0 },
        { "hatched", { .eggMonth = 4 }, 1 },
        { "traded in: another id", { .ownerId = 777 }, 2 },
        { "traded in: another name", { .ownerName = kOtherName }, 2 },
        { "event", { .event = 1 }, 6 },
        { "special place", { .location = 2000 }, 6 },
        { "below the special places", { .location = 1999 }, 0 },
        { "origin 15", { .origin = 15, .ownerId = 777 }, 5 },
        { "origin 1", { .origin = 1 }, 4 },
        { "origin 3", { .origin = 3, .event = 1 }, 4 },
        { "origin 4", { .origin = 4 }, 3 },
        { "origin 5", { .origin = 5 }, 3 },
        { "origin 6 hatched", { .origin = 6, .eggMonth = 1 }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CreatureRecord creature = MakeMember(25, c.met);
        EXPECT_EQ(HallOfFameDemo_GetMetKind(&creature, &player), c.kind);
    }
}

class HallOfFameDemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        test::ResetTextSystems();
        SysTask_InitSystemLists();
        test::WriteDemoFontArchive();
        test::WriteCreatureKindArchives({});
        std::map<u32, std::vector<u8>> banks;
        banks[HALL_OF_FAME_DEMO_BANK] = test::BuildMessageBank(std::vector<test::Codes>(14, test::GameText("X")), 1);
        banks[412] = test::BuildMessageBank(std::vector<test::Codes>(500, test::GameText("KIND")), 2);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteFameGraphics();
        // The font archive has to be written before this point, because the load reads it.
        // TearDown unloads the same slot 0.
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        test::SoundArchiveDesc archive = test::SparseSoundArchive(2000);
        // Each cry gets a playable sequence and an entry in cries_, the way back from sequence
        // number to species. A test with a species above 30 would see no cry reported unless this
        // range grows.
        for (u32 species = 1; species <= 30; ++species) {
            const u32 cry = Sound_GetCrySequence(species, 0);
            archive.sequences[cry] = test::TimedSequence(1, 3);
            cries_[cry] = species;
        }
        sound_ = std::make_unique<test::SoundLayer>(archive);
        TrainerInfo_Init(&trainer_);
        TrainerInfo_SetNameChars(&trainer_, kPlayerName);
        TrainerInfo_SetId(&trainer_, kPlayerId);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        playTime_ = { 12, 34, 0 };
        // Only addresses are stored, so a test may refill party_ between runs without building
        // args_ again.
        args_ = { &trainer_, &party_, &playTime_, 0, 0, nullptr };
    }
    void TearDown() override
    {
        Font_Unload(0);
        test::ReleaseAllInput();
    }

    struct Seen {
        std::vector<u32> cries;         // species, in order
        std::vector<int> cryFrames;
        std::vector<u16> panels;        // window 0's across edges where a panel settles
        std::vector<int> panelFrames;   // first frame of each panel-in
        int frames = 0;
        bool ended = false;
    };

    // Frames until the demo ends (at most limit), A pressed every other
    // frame from pressFrom on.
    Seen Run(int limit, int pressFrom)
    {
        Process *process = Process_Create(&HallOfFameApp_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        Seen seen;
        u16 lastWin = 0;
        // Frame runs whatever process_ points at, so it is set before the first frame.
        process_ = process;
        bool ended = false;
        for (; seen.frames < limit && !ended; ++seen.frames) {
            // From pressFrom on, A is down on even frames and up on odd ones, so each press is a
            // new one and not a single long hold. With 1400 the presses fall on frames 1400, 1402
            // and so on.
            ended = Frame(seen.frames >= pressFrom && seen.frames % 2 == 0);
            seen.ended = ended;
            for (u32 species : cried_) {
                seen.cries.push_back(species);
                seen.cryFrames.push_back(seen.frames);
            }
            const u16 win = DisplayRegisters.main.win0h;
            const u16 v = DisplayRegisters.main.win0v;
            // A panel-in counts only when the horizontal edges were 0 on the frame before, so the
            // window has to close between two panels for the second to be noted.
            if (lastWin == 0 && win != 0 && v == (32 << 8 | 160)) {
                seen.panelFrames.push_back(seen.frames);
            }
            // Widths passed through during a slide match neither value and are left out. The
            // comparison with lastWin keeps a panel that stands still for many frames from being
            // noted more than once.
            if (win != lastWin && (win == (24 << 8 | 120) || win == (136 << 8 | 232)) && v == (32 << 8 | 160)) {
                seen.panels.push_back(win);
            }
            lastWin = win;
        }
        // A demo still running is closed by its keys before it is freed.
        for (int i = 0; !ended && i < 4000; ++i) {
            // These extra frames are not counted in seen.frames and leave seen.ended false, which
            // is how a caller tells a run cut off by its limit from one that ended.
            ended = Frame(i % 2 == 0);
        }
        EXPECT_TRUE(ended) << "the demo closes on A";
        Process_Free(process);
        return seen;
    }

    // One frame in the main loop's order; true once the demo has ended.
    bool Frame(bool pressA)
    {
        test::HoldButtons(pressA ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        Input_Update();
        // The result is only kept here; the lists still get their pass on the ending frame.
        const bool ended = Process_Run(process_) != 0;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetIrqList());
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        cried_.clear();
        for (u32 id : sound_->Prepared(sound_->Frame())) {
            // Sequences that are not cries are passed over, and the count test keeps the lookup
            // below from adding empty entries for them.
            if (cries_.count(id) != 0) {
                cried_.push_back(cries_[id]);
            }
        }
        test::SoundLayer::RunDriver(1);
        return ended;
    }

    // Each pair is a species and whether it is an egg. Members are appended to what the party
    // already holds.
    void AddMembers(const std::vector<std::pair<u32, bool>> &members)
    {
        for (const auto &[species, egg] : members) {
            CreatureRecord creature = MakeMember(species, {}, egg);
            Party_AddCreature(&party_, &creature);
        }
    }

    test::TempDir dir_;
    std::unique_ptr<test::SoundLayer> sound_;
    std::map<u32, u32> cries_;
    TrainerInfo trainer_ {};
    Party party_ {};
    PlayTime playTime_ {};
    HallOfFameAppArgs args_ {};
    Process *process_ = nullptr;
    std::vector<u32> cried_; // in the last frame
};

TEST_F(HallOfFameDemoTest, EggsAreNeverShownAndCreaturesAlternateSides)
{
    // Window 0 at columns 24 to 120 lies in the left half of the 256-pixel screen, and kLeft at
    // 136 to 232 in the right half, so the names do not give the panel's own side.
    constexpr u16 kRight = 24 << 8 | 120;
    constexpr u16 kLeft = 136 << 8 | 232;
    struct Case {
        const char *name;
        std::vector<std::pair<u32, bool>> party;
        std::vector<u32> cries;
        std::vector<u16> panels;
    };
    // In the second case the egg is in the first slot, yet species 7 gets the first side and 9 the
    // second: the sides follow the creatures shown, not the party slots.
    const Case cases[] = {
        { "one and an egg", { { 7, false }, { 8, true } }, { 7 }, { kRight } },
        { "an egg first", { { 8, true }, { 7, false }, { 9, false } }, { 7, 9 }, { kRight, kLeft } },
        { "six", { { 1, false }, { 2, false }, { 3, false }, { 4, false }, { 5, false }, { 6, false } },
            { 1, 2, 3, 4, 5, 6 }, { kRight, kLeft, kRight, kLeft, kRight, kLeft } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the cases, so without this the members of the previous case
        // would still be in the party.
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        AddMembers(c.party);
        // Taken after the party is built and before the process exists, so a difference after Run
        // is memory the demo kept.
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_APPLICATION);
        const Seen seen = Run(3000, 1400);
        EXPECT_TRUE(seen.ended);
        EXPECT_EQ(seen.cries, c.cries) << "each cries once, in party order";
        EXPECT_EQ(seen.panels, c.panels);
        EXPECT_TRUE(HallOfFameLights_AllEnded());
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), blocks) << "heap 63 gone";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    }
}

TEST_F(HallOfFameDemoTest, TheStepsFollowEachOtherAFrameAfterTheirEffectsEnd)
{
    AddMembers({ { 7, false }, { 9, false } });
    const Seen seen = Run(3000, 1400);
    ASSERT_GE(seen.panelFrames.size(), 1u);
    // Both sizes are asserted because the lines below index the vectors.
    ASSERT_EQ(seen.cryFrames.size(), 2u);
    // The slide-in runs 28 V-blanks from the panel's first; its slot is
    // free the next frame, which waits 20; the motion and its cry start
    // on the frame after.
    EXPECT_EQ(seen.cryFrames[0] - seen.panelFrames[0], 28 + 20 + 1);
    // The fade in takes 16 frames before the first panel.
    EXPECT_GE(seen.panelFrames[0], 16);
    EXPECT_TRUE(seen.ended);
}

TEST_F(HallOfFameDemoTest, KeysBeforeTheLastStepDoNothing)
{
    AddMembers({ { 7, false } });
    // A from the first frame on: the demo still presents the creature, and
    // closes only once it waits for the key.
    const Seen early = Run(3000, 0);
    EXPECT_TRUE(early.ended);
    EXPECT_EQ(early.cries, (std::vector<u32> { 7 }));
    // Presses would start at frame 5000, past the limit of 1500, so no key falls in the counted
    // frames; Run then closes the demo itself.
    const Seen never = Run(1500, 5000);
    EXPECT_FALSE(never.ended) << "no key, no end";
    const Seen late = Run(3000, 1400);
    EXPECT_TRUE(late.ended);
    EXPECT_LT(early.frames, late.frames) << "it closes on the first A it waits for";
}

} // namespace
