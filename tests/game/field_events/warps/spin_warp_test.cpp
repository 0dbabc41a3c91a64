// Spin warps by kind on the walking field: the cut-in first (kinds 1, 2),
// seven fast spins before the wipe, the wipe's colour, the sounds, the
// escape location reached with the camera back at its distance and the
// player facing down, and the journal entries.
#include "game/field_events/warps/spin_warp.h"

#include "game/data/records/journal.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/field_cut_in_archive.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/walk_field.h"
#include "support/warp_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Runs spin warps from departure to arrival on a headless field and checks what the player would
// see and hear. SetUp writes the archives for the cut-in, opens the field, then sets the escape
// location and an empty journal page. Play starts a departure task and steps frames until no task
// is left and the map is active, so departure, map change and arrival pass as one chain. During
// the departure it also reads the warp's work for spins, cut-in and camera. Sounds gather in a
// list at file scope, because the observer captures nothing.
std::vector<u32> sSounds;

class SpinWarpTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::WriteFieldCutInArchive();
        // The picture is written for this same creature, which the tests later pass to the cut-in.
        creature_ = test::MakeCreature({ 25 });
        test::WriteCutInPicture(creature_);
        test::WriteLetterFontArchive(); // the message palettes the cut-in restores
        FieldCutIn_ResetAll();
        ASSERT_TRUE(walk_.Start(test::WarpMapsTree()));
        // The V-blank wait's interrupt list (the cut-in's transfers) and the OAM hand-over.
        walk_.afterFrame = [] {
            SysTask_RunList(SysTask_GetIrqList());
            if (GlobalOam_Exists()) {
                GlobalOam_ApplyAll();
            }
        };
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        sSounds.clear();
        // The escapes test expects the player on exactly this map and tile (3, 4) after each warp.
        const Location escape { static_cast<s32>(test::kWalkSecondMap), -1, 3, 4, 1 };
        *FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(walk_.save)) = escape;
        std::memset(&page_, 0, sizeof(page_));
        walk_.field->journalPage = &page_;
        // Taken while the camera is at rest, to compare with the distance after the arrival.
        distance_ = Camera_GetDistance(walk_.field->camera);
    }
    void TearDown() override
    {
        // The page belongs to the fixture, so the field must let go of it before it is closed.
        walk_.field->journalPage = nullptr;
        FieldSound_SetObserver(nullptr);
        walk_.Close();
    }

    s32 MapId() const { return FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(walk_.save))->mapId; }

    // A spin count of -1 means no wipe was seen during the departure. cutInBeforeCamera starts
    // true and a single frame can turn it false for good.
    struct Run {
        int spinsBeforeWipe = -1;
        u32 wipeBright = 0;
        int frames = 0;
        bool cutInBeforeCamera = true;
    };

    // Runs the chain to its end; the departure work is watched while it lives.
    Run Play(SpinWarp *work, FieldTaskFunc departure, int limit = 600)
    {
        Run run;
        FieldTask_Start(walk_.field, departure, work);
        bool wiping = false;
        // Both conditions are needed: during the map change the field may have no active map, and
        // after it the arrival still runs as a task.
        while ((FieldSystem_HasTask(walk_.field) || !FieldSystem_IsMapActive(walk_.field)) && run.frames < limit) {
            // Turns false for good once the spins have been counted at the start of the wipe. From
            // then on work is not read, as the departure may have freed it.
            const bool inDeparture = FieldSystem_HasTask(walk_.field) && work != nullptr && run.spinsBeforeWipe < 0;
            walk_.Frame();
            Sound_Update();
            BlendFade_Update();
            ++run.frames;
            // Both pointers set in the same frame mean that the cut-in and the camera task
            // overlapped.
            if (inDeparture && work->cutIn != nullptr && work->camera != nullptr) {
                run.cutInBeforeCamera = false;
            }
            // Only the first wipe of the chain is looked at; the arrival's own wipe finds the flag
            // already set.
            if (!wiping && !ScreenWipe_IsDone()) {
                wiping = true;
                if (inDeparture && work->step == 4) {
                    // A spinCount of 8 gives 7 spins.
                    run.spinsBeforeWipe = work->spinCount - 1; // the wind-up counts as the first
                    // One more frame lets the wipe reach the brightness register before it is
                    // read, and it is counted like the others.
                    walk_.Frame();
                    Sound_Update();
                    ++run.frames;
                    // The top two bits of the register hold the direction: 0x4000 shifted down
                    // gives 1, towards white, and 0x8000 gives 2, towards black.
                    run.wipeBright = DisplayRegisters.main.master_bright >> 14;
                }
            }
        }
        return run;
    }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    CreatureRecord creature_ {};
    JournalPage page_ {};
    s32 distance_ = 0;
};

TEST_F(SpinWarpTest, EscapesSpinSevenTimesBeforeTheWhiteWipeAndArriveFacingDown)
{
    struct Case {
        u32 kind;
        u32 startsBefore; // cut-ins
        u32 journalType;  // 0: none
    };
    // Kind 0 has neither cut-in nor journal entry, kind 1 has one of each. Both passes share a
    // field, so the start count, the page and the sounds are cleared each time.
    for (const Case c : { Case { 0, 0, 0 }, Case { 1, 1, SPIN_WARP_JOURNAL_ESCAPE } }) {
        SCOPED_TRACE(c.kind);
        FieldCutIn_ResetAll();
        std::memset(&page_, 0, sizeof(page_));
        sSounds.clear();
        // Read before the warp, since the journal names the map that was left. The second pass
        // already starts on the second map, where the first one ended.
        const s32 from = MapId();
        test::AssertCounter asserts;
        SpinWarp *work = c.kind == 0 ? SpinWarp_NewDeparture(walk_.field, 11)
                                     : SpinWarp_NewCutInDeparture(walk_.field, &creature_, 11, 1);
        ASSERT_NE(work, nullptr);
        const Run run = Play(work, c.kind == 0 ? SpinWarp_DepartureTask : SpinWarp_CutInDepartureTask);
        EXPECT_LT(run.frames, 600);
        EXPECT_EQ(asserts.count(), 0);
        EXPECT_EQ(FieldCutIn_GetStartCount(), c.startsBefore);
        EXPECT_TRUE(run.cutInBeforeCamera) << "the cut-in and the camera task never live together";
        EXPECT_EQ(run.spinsBeforeWipe, 7);
        EXPECT_EQ(run.wipeBright, 1u) << "towards white";
        EXPECT_NE(std::find(sSounds.begin(), sSounds.end(), SPIN_WARP_SOUND), sSounds.end());
        EXPECT_EQ(MapId(), static_cast<s32>(test::kWalkSecondMap));
        EXPECT_EQ(PlayerAvatar_GetX(walk_.Avatar()), 3);
        EXPECT_EQ(PlayerAvatar_GetZ(walk_.Avatar()), 4);
        EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), 1) << "the wind-down ends facing down";
        EXPECT_EQ(Camera_GetDistance(walk_.field->camera), distance_) << "back where the arrival's task began";
        EXPECT_TRUE(ScreenWipe_IsDone());
        u32 noted = 0;
        for (u32 entry : page_.actions) {
            // An entry keeps its type in the low 6 bits and the map in the upper 16, so one for
            // map 415 would have 0x19F in its upper half.
            if ((entry & 0x3F) == SPIN_WARP_JOURNAL_ESCAPE) {
                noted++;
                EXPECT_EQ(entry >> 16, static_cast<u32>(from)) << "the map left";
            }
        }
        EXPECT_EQ(noted, c.journalType != 0 ? 1u : 0u);
    }
}

TEST_F(SpinWarpTest, TheHealSpotReturnPlaysItsOwnSoundAndWipesToBlack)
{
    sSounds.clear();
    SpinWarp *work = SpinWarp_NewCutInDeparture(walk_.field, &creature_, 4, 2);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(page_.actions[0], 0u) << "kind 2 notes the journal only on arrival";
    FieldTask_Start(walk_.field, SpinWarp_CutInDepartureTask, work);
    u32 bright = 0;
    // Stops in the first frame with a brightness direction set, so this test sees the departure
    // only up to its wipe.
    for (int i = 0; i < 400 && bright == 0; ++i) {
        walk_.Frame();
        bright = DisplayRegisters.main.master_bright >> 14;
    }
    EXPECT_EQ(bright, 2u) << "towards black";
    EXPECT_NE(std::find(sSounds.begin(), sSounds.end(), SPIN_WARP_SOUND_HEAL_SPOT), sSounds.end());
    // The two sounds exclude each other: the heal spot's sound replaces the usual one and is not
    // added to it.
    EXPECT_EQ(std::find(sSounds.begin(), sSounds.end(), SPIN_WARP_SOUND), sSounds.end());
}

TEST_F(SpinWarpTest, BadKindsAndMissingWorkAreSafe)
{
    test::AssertCounter asserts;
    SpinWarp *odd = SpinWarp_NewCutInDeparture(walk_.field, &creature_, 11, 7);
    ASSERT_NE(odd, nullptr);
    // An unknown kind is reported and replaced: 7 becomes 1 for a departure with cut-in, and 9
    // below becomes 0 for an arrival.
    EXPECT_EQ(odd->kind, 1);
    EXPECT_GT(asserts.count(), 0);
    // This work was never handed to a task, so the test has to free it.
    Heap_Free(odd);
    SpinWarp *arrival = SpinWarp_NewArrival(walk_.field, 4, 9);
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(arrival->kind, 0);
    Heap_Free(arrival);
    // A task started without work must end within its first frame, or the field would stay blocked
    // by it.
    FieldTask_Start(walk_.field, SpinWarp_DepartureTask, nullptr);
    walk_.Frame();
    EXPECT_FALSE(FieldSystem_HasTask(walk_.field));
    FieldTask_Start(walk_.field, SpinWarp_ArrivalTask, nullptr);
    walk_.Frame();
    EXPECT_FALSE(FieldSystem_HasTask(walk_.field));
}

} // namespace
