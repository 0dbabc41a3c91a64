// The ball-capsule editor through its script command on the walking field:
// the map closes, the grid takes keys, a touch enters editing where seals
// are taken from the case and dragged by touch, done and cancel lead back,
// the attach row runs the party menu (mode 15) and reopens the editor on
// the same capsule, and B opens the map again.
#include "game/capsule_editor/capsule_editor.h"
#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/records/game_records.h"
#include "game/data/seal_table.h"
#include "game/data/storage/party.h"
#include "game/data/world/tv_data.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/graphics/sprites/sprite.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/system/input/input.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_sprite.h"
#include "support/archive_builder.h"
#include "support/capsule_editor_data.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/party_menu_data.h"

#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/text_screen.h"
#include "support/text_sprite_cells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4003;

struct Point {
    u16 x;
    u16 y;
};
constexpr Point kSlot0 { 16, 24 };
constexpr Point kSlot1 { 72, 24 };
constexpr Point kPageLeft { 27, 124 };
constexpr Point kPageRight { 67, 124 };
constexpr Point kPreview { 32, 171 };
constexpr Point kDone { 104, 171 };
constexpr Point kCancel { 192, 171 };
constexpr Point kFirstAnswer { 224, 64 };
constexpr Point kSecondAnswer { 224, 104 };
constexpr Point kStage { 190, 70 };

struct Member {
    u16 species;
    u32 capsule = 0;
    bool egg = false;
};

class CapsuleEditorTest : public test::SceneField {
protected:
    void OpenField(const std::vector<Member> &party)
    {
        ScriptBuilder b;
        HomeScripts(b);
        b.Op(ScriptOp::OpenCapsuleEditor).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        test::StartPxiChannel();
        Input_Init();
        test::WritePartyMenuData();
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        for (const Member &m : party) {
            CreatureRecord creature = test::MakeCreature({ .species = m.species });
            const u32 values[][2] = { { CREATURE_VALUE_CAPSULE_ID, m.capsule }, { CREATURE_VALUE_EGG_FLAG, m.egg ? 1u : 0u } };
            for (const auto &[field, value] : values) {
                Creature_SetValue(&creature, field, &value);
            }
            Party_AddCreature(SaveData_GetParty(save_), &creature);
        }
    }

    BallCapsules *Capsules() { return SaveData_GetBallCapsules(save_); }
    CreatureRecord *Creature(u32 slot) { return Party_GetCreature(SaveData_GetParty(save_), slot); }
    u32 CapsuleIdOf(u32 slot) { return Creature_GetValue(Creature(slot), CREATURE_VALUE_CAPSULE_ID, nullptr); }
    void Place(u32 capsule, u32 placement, u8 seal, u8 x, u8 y)
    {
        Capsules()->capsules[capsule].placements[placement] = { seal, x, y };
    }

    CapsuleEditor *Editor() { return CapsuleEditor_GetRunning(); }

    void Touch(Point p)
    {
        test::SetTouch(p.x, p.y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }

    // Taken at `from` (the pen down), held at `to`, let go; a frame more
    // with the pen up lets the buttons see the release.
    void Drag(Point from, Point to)
    {
        test::SetTouch(from.x, from.y, 1);
        Frame();
        test::SetTouch(to.x, to.y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
        Frame();
    }

    bool WaitFor(s32 state, s32 subState, u32 frames = 120)
    {
        for (u32 i = 0; i < frames; ++i) {
            CapsuleEditor *editor = Editor();
            if (editor != nullptr && editor->state == state && editor->subState == subState
                && (state != CAPSULE_EDITOR_STATE_EDIT || editor->inputEnabled != 0)) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // The command started and the grid taking keys.
    void StartEditor()
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3)) << "the grid";
    }

    void EnterEditing()
    {
        Touch(kStage);
        ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_EDIT, CAPSULE_EDIT_IDLE)) << "editing";
    }

    void DoneToGrid(Point button = kDone)
    {
        Touch(button);
        ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3)) << "back on the grid";
    }

    void LeaveToMap()
    {
        Press(SIM_BUTTON_B);
        for (int i = 0; i < 200 && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_)); ++i) {
            Frame();
        }
    }
};

TEST_F(CapsuleEditorTest, TheCommandRunsTheEditorOverTheClosedMapAndBReturnsToIt)
{
    OpenField({ { 1 } });
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    bool closed = false;
    for (int i = 0; i < 60 && Editor() == nullptr; ++i) {
        Frame();
        closed = closed || !FieldSystem_IsMapProcessRunning(fieldSystem_);
    }
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3));
    EXPECT_EQ(Editor()->cursorIndex, 0);
    EXPECT_EQ(Editor()->shownMessage, 7);
    LeaveToMap();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    EXPECT_EQ(Var(kAfter), 1);
}

TEST_F(CapsuleEditorTest, TheGridCursorWrapsAcrossRowsAndStopsAtTheTopAndBottom)
{
    struct Case {
        s32 from;
        u32 key;
        s32 to;
        u32 moved;
    };
    const Case cases[] = {
        { 11, INPUT_KEY_RIGHT, 0, 1 }, { 0, INPUT_KEY_LEFT, 11, 1 }, { 3, INPUT_KEY_RIGHT, 4, 1 },
        { 2, INPUT_KEY_UP, 2, 0 }, { 9, INPUT_KEY_DOWN, 9, 0 }, { 5, INPUT_KEY_UP, 1, 1 }, { 7, INPUT_KEY_DOWN, 11, 1 },
    };
    for (const Case &c : cases) {
        s32 index = c.from;
        EXPECT_EQ(CapsuleEditor_MoveGridCursor(&index, c.key), c.moved) << c.from;
        EXPECT_EQ(index, c.to) << c.from;
    }
    // By keys: Left from 0 reaches 11 with the sound; Down there plays none.
    OpenField({ { 1 } });
    StartEditor();
    Press(SIM_BUTTON_LEFT);
    EXPECT_EQ(Editor()->cursorIndex, 11);
    EXPECT_EQ(Editor()->lastSound, CAPSULE_SOUND_MOVE);
    const u32 sounds = Editor()->soundCount;
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Editor()->cursorIndex, 11);
    EXPECT_EQ(Editor()->soundCount, sounds) << "no move, no sound";
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(Editor()->cursorIndex, 0);
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, PagesCountTheKindsOwnedOrPlacedUpToTen)
{
    struct Case {
        u32 kinds;
        u32 pages;
    };
    for (const Case &c : { Case { 0, 0 }, Case { 9, 2 }, Case { 80, 10 } }) {
        BallCapsules capsules {};
        for (u32 seal = 1; seal <= c.kinds; ++seal) {
            // Every other kind only placed in a capsule, not in the case.
            if (seal % 2 == 0 && seal / 2 <= BALL_CAPSULE_PLACEMENTS) {
                capsules.capsules[0].placements[seal / 2 - 1] = { static_cast<u8>(seal), 190, 70 };
            } else {
                capsules.caseCounts[seal - 1] = 1;
            }
        }
        EXPECT_EQ(CapsuleEditor_CountPages(&capsules), c.pages) << c.kinds;
    }
}

TEST_F(CapsuleEditorTest, TheMenuListsTheRowsOfTheCapsulesCondition)
{
    // Capsule 0 empty and free, 1 decorated and free, 2 decorated and held.
    OpenField({ { 1, 3 } });
    Place(1, 0, 5, 190, 70);
    Place(2, 0, 5, 190, 70);
    StartEditor();
    struct Case {
        u32 condition;
        std::vector<u8> rows;
        u32 top;
        u32 height;
    };
    const Case cases[] = { { 0, { 0, 4, 1 }, 13, 6 }, { 1, { 2, 0, 4, 1 }, 11, 8 }, { 2, { 3, 0, 4, 1 }, 11, 8 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(CapsuleEditor_GetCapsuleCondition(Editor()), c.condition);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(Editor()->menuOpen);
        EXPECT_EQ(Editor()->shownMessage, 8);
        EXPECT_EQ(std::vector<u8>(Editor()->menuRows, Editor()->menuRows + Editor()->menuRowCount), c.rows);
        EXPECT_EQ(Editor()->menuTop, c.top);
        EXPECT_EQ(Editor()->menuHeight, c.height);
        // Close is the last row: Up wraps to it.
        Press(SIM_BUTTON_UP);
        Press(SIM_BUTTON_A);
        EXPECT_FALSE(Editor()->menuOpen);
        EXPECT_EQ(Editor()->subState, 3);
        EXPECT_EQ(Editor()->shownMessage, 7);
        Press(SIM_BUTTON_RIGHT);
    }
    // B in the menu closes it too.
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Editor()->menuOpen);
    Press(SIM_BUTTON_B);
    EXPECT_FALSE(Editor()->menuOpen);
    EXPECT_EQ(Editor()->subState, 3);
    EXPECT_EQ(Editor()->shownMessage, 7);
    LeaveToMap();
    EXPECT_EQ(Var(kAfter), 1);
}

TEST_F(CapsuleEditorTest, OpeningDetachesAnEmptyCapsuleAndIgnoresIdsOutsideTheTwelve)
{
    // Slot 0 names empty capsule 4; slot 1 names 13 and slot 2 names 200
    // (a byte past the table); slot 3 holds decorated capsule 1.
    OpenField({ { 1, 4 }, { 2, 13 }, { 3, 200 }, { 4, 1 } });
    Place(0, 0, 7, 190, 70);
    StartEditor();
    EXPECT_EQ(CapsuleIdOf(0), 0u) << "detached at opening";
    EXPECT_EQ(Editor()->capsuleIcons[3].holder, CAPSULE_EDITOR_NO_HOLDER);
    EXPECT_EQ(CapsuleIdOf(1), 13u) << "an id past the twelve is left alone";
    EXPECT_EQ(CapsuleIdOf(2), 200u);
    EXPECT_EQ(Editor()->capsuleIcons[0].holder, 3u);
    for (u32 i = 1; i < BALL_CAPSULE_COUNT; ++i) {
        EXPECT_EQ(Editor()->capsules[i].holder, CAPSULE_EDITOR_NO_HOLDER) << i;
    }
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, ASwapMovesTheContentsAndTheCreaturesCapsuleNumbersTogether)
{
    OpenField({ { 1, 1 }, { 2, 2 } });
    Place(0, 0, 3, 180, 60);
    Place(1, 0, 9, 200, 80);
    StartEditor();
    // A, Down to swap (rows 3, 0, 4, 1), A; Right to capsule 1, A.
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(Editor()->state, CAPSULE_EDITOR_STATE_SWAP);
    EXPECT_EQ(Editor()->shownMessage, 10);
    Press(SIM_BUTTON_RIGHT);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Editor()->shownMessage, 11);
    EXPECT_EQ(Capsules()->capsules[0].placements[0].seal, 9);
    EXPECT_EQ(Capsules()->capsules[1].placements[0].seal, 3);
    EXPECT_EQ(CapsuleIdOf(0), 2u) << "slot 0 keeps its seals, now in capsule 2";
    EXPECT_EQ(CapsuleIdOf(1), 1u);
    EXPECT_EQ(Editor()->cursorIndex, 1);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3));
    EXPECT_EQ(Editor()->shownMessage, 7);
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, ASealDroppedSixtyPixelsFromTheCentreStaysAndSixtyOneReturns)
{
    struct Case {
        u16 x;
        bool stays;
    };
    for (const Case &c : { Case { 250, true }, Case { 251, false } }) {
        SCOPED_TRACE(c.x);
        OpenField({ { 1 } });
        Capsules()->caseCounts[4] = 3;
        StartEditor();
        EnterEditing();
        EXPECT_EQ(Editor()->pageSeals[0], 5);
        Drag(kSlot0, { c.x, 70 });
        EXPECT_EQ(Editor()->placements[0].active != 0, c.stays);
        EXPECT_EQ(Capsules()->caseCounts[4], c.stays ? 2 : 3);
        EXPECT_EQ(Editor()->lastSound, CAPSULE_SOUND_DROP);
        if (c.stays) {
            // Near the right edge the resting box is clamped, not wrapped.
            const TouchShape &rect = Editor()->rects[CAPSULE_BUTTON_FIRST_PLACEMENT];
            EXPECT_EQ(rect.rect.left, 240);
            EXPECT_EQ(rect.rect.right, 255);
        }
        DoneToGrid();
        EXPECT_EQ(Capsules()->capsules[0].placements[0].seal, c.stays ? 5 : 0);
        LeaveToMap();
        TearDown();
        opened_ = false;
    }
}

TEST_F(CapsuleEditorTest, CancelAsksOnlyAfterAChangeAndItsAnswersRestoreOrKeep)
{
    OpenField({ { 1 } });
    Capsules()->caseCounts[4] = 3;
    StartEditor();
    EnterEditing();
    // Taken and put back: no net change, no question.
    Drag(kSlot0, { 20, 150 });
    EXPECT_EQ(Capsules()->caseCounts[4], 3);
    Touch(kCancel);
    EXPECT_FALSE(Editor()->questionShown);
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3));

    // A seal put on: the question; the second answer keeps editing.
    EnterEditing();
    Drag(kSlot0, kStage);
    Touch(kCancel);
    for (int i = 0; i < 20 && !Editor()->questionShown; ++i) {
        Frame();
    }
    ASSERT_TRUE(Editor()->questionShown);
    EXPECT_EQ(Editor()->questionMessage, 14);
    Touch(kSecondAnswer);
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_EDIT, CAPSULE_EDIT_IDLE));
    EXPECT_TRUE(Editor()->placements[0].active != 0) << "the change is kept";
    EXPECT_EQ(Capsules()->caseCounts[4], 2);

    // The first answer restores the capsule and the counts.
    Touch(kCancel);
    for (int i = 0; i < 20 && !Editor()->questionShown; ++i) {
        Frame();
    }
    Touch(kFirstAnswer);
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3));
    EXPECT_EQ(Capsules()->caseCounts[4], 3);
    EXPECT_EQ(Capsules()->capsules[0].placements[0].seal, 0);
    EXPECT_EQ(Editor()->placements[0].active, 0);
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, TheLastGrabbedSealIsInFrontAndIsStoredFirst)
{
    OpenField({ { 1 } });
    Capsules()->caseCounts[4] = 3;
    Capsules()->caseCounts[5] = 3;
    static std::vector<u32> events;
    events.clear();
    GameRecords_SetScoreObserver([](u32 event) { events.push_back(event); });
    StartEditor();
    EnterEditing();
    Drag(kSlot0, { 180, 60 });
    Drag(kSlot1, { 200, 80 });
    // The first seal grabbed again from the stage: front-most.
    Drag({ 180, 60 }, { 182, 62 });
    EXPECT_EQ(Editor()->placements[0].priority, 0);
    EXPECT_GT(Editor()->placements[1].priority, 0);
    DoneToGrid();
    EXPECT_EQ(Editor()->shownMessage, 7);
    GameRecords_SetScoreObserver(nullptr);
    EXPECT_EQ(events, std::vector<u32> { CAPSULE_EDITOR_SCORE_EVENT });
    // The grid's write-back on a move sorts: front-most first.
    Press(SIM_BUTTON_RIGHT);
    const BallCapsule &stored = Capsules()->capsules[0];
    EXPECT_EQ(stored.placements[0].seal, 5);
    EXPECT_EQ(stored.placements[0].x, 182);
    EXPECT_EQ(stored.placements[1].seal, 6);
    EXPECT_EQ(stored.placements[2].seal, 0);
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, PagesWrapBothWaysAndAnEmptiedKindStaysWithMessage16)
{
    OpenField({ { 1 } });
    // Nine kinds: two pages; kind 1 has one seal.
    for (u32 seal = 1; seal <= 9; ++seal) {
        Capsules()->caseCounts[seal - 1] = seal == 1 ? 1 : 5;
    }
    StartEditor();
    EXPECT_EQ(Editor()->pageCount, 2);
    EnterEditing();
    Touch(kPageLeft);
    EXPECT_EQ(Editor()->page, 1);
    EXPECT_EQ(Editor()->pageSeals[0], 9);
    EXPECT_EQ(Editor()->pageSeals[1], 0);
    EXPECT_EQ(Editor()->lastSound, CAPSULE_SOUND_PAGE);
    Touch(kPageRight);
    EXPECT_EQ(Editor()->page, 0);
    Drag(kSlot0, kStage);
    EXPECT_EQ(Capsules()->caseCounts[0], 0);
    EXPECT_EQ(Editor()->pageSeals[0], 1) << "the kind stays on its page";
    Touch(kSlot0);
    EXPECT_EQ(Editor()->shownMessage, 16);
    EXPECT_EQ(Editor()->lastSound, CAPSULE_SOUND_REFUSED);
    DoneToGrid();
    LeaveToMap();
}

// No kind owned or placed: no page, and the page buttons neither turn nor
// divide by the count.
TEST_F(CapsuleEditorTest, WithoutAnyKindThePageButtonsDoNothing)
{
    OpenField({ { 1 } });
    StartEditor();
    EXPECT_EQ(Editor()->pageCount, 0);
    EnterEditing();
    const u32 sounds = Editor()->soundCount;
    for (Point button : { kPageLeft, kPageRight }) {
        Touch(button);
        EXPECT_EQ(Editor()->page, 0);
        EXPECT_EQ(Editor()->pageSeals[0], 0);
    }
    EXPECT_EQ(Editor()->soundCount, sounds);
    Touch(kSlot0);
    EXPECT_EQ(Editor()->placements[0].active, 0) << "an empty slot gives nothing";
    DoneToGrid();
    LeaveToMap();
}

// Done writes the capsule and copies it into its holder, also unchanged.
TEST_F(CapsuleEditorTest, DoneCopiesTheCapsuleIntoItsHolder)
{
    OpenField({ { 1, 1 } });
    Place(0, 0, 3, 190, 70);
    Capsules()->caseCounts[3] = 2;
    StartEditor();
    for (bool drag : { false, true }) {
        SCOPED_TRACE(drag);
        EnterEditing();
        if (drag) {
            Drag(kSlot1, { 200, 60 });
        }
        DoneToGrid();
        BallCapsule held {};
        Creature_GetValue(Creature(0), CREATURE_VALUE_CAPSULE, &held);
        EXPECT_EQ(std::memcmp(&held, &Capsules()->capsules[0], sizeof held), 0);
        EXPECT_EQ(held.placements[1].seal, drag ? 4 : 0);
    }
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, HostileSealIdsAndCountsReadAsNoSealAndNinetyNine)
{
    OpenField({ { 1 } });
    Place(0, 0, 81, 190, 70);
    Place(0, 1, 255, 190, 70);
    Capsules()->caseCounts[2] = 200;
    StartEditor();
    EXPECT_EQ(Editor()->placements[0].active, 0) << "id 81 shows as no seal";
    EXPECT_EQ(Editor()->placements[1].active, 0);
    EXPECT_EQ(Editor()->capsuleIcons[0].hasSeals, 0);
    EnterEditing();
    EXPECT_EQ(Editor()->pageSeals[0], 3);
    EXPECT_EQ(Editor()->shownCounts[0], 99u);
    Drag(kSlot0, kStage);
    EXPECT_EQ(Capsules()->caseCounts[2], 98) << "a count above 99 is taken as 99";
    DoneToGrid();
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, ThePreviewUsesTheHolderElseTheFirstCreatureNotAnEggAndChangesNoSave)
{
    // Capsule 0 held by slot 2; capsule 1 free.
    OpenField({ { 10, 0, true }, { 11 }, { 12, 1 } });
    Place(0, 0, 5, 190, 70);
    Capsules()->caseCounts[5] = 2;
    StartEditor();
    struct Case {
        const char *name;
        u16 kind;
    };
    for (const Case &c : { Case { "the holder", 12 }, Case { "no holder: the first that is not an egg", 11 } }) {
        SCOPED_TRACE(c.name);
        EnterEditing();
        // An unsaved drag, then the preview.
        Drag(kSlot1, { 170, 50 });
        std::vector<u8> block(sizeof(BallCapsules));
        std::memcpy(block.data(), Capsules(), block.size());
        std::vector<u8> party(sizeof(CreatureRecord) * 3);
        for (u32 i = 0; i < 3; ++i) {
            std::memcpy(party.data() + i * sizeof(CreatureRecord), Creature(i), sizeof(CreatureRecord));
        }
        Touch(kPreview);
        bool shown = false;
        for (int i = 0; i < 200 && Editor()->subState == CAPSULE_EDIT_PREVIEW; ++i) {
            Frame();
            shown = shown || Editor()->previewShown != 0;
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(Creature_GetValue(&Editor()->previewCreature, CREATURE_VALUE_SPECIES, nullptr), c.kind);
        BallCapsule shownCapsule {};
        Creature_GetValue(&Editor()->previewCreature, CREATURE_VALUE_CAPSULE, &shownCapsule);
        const u32 dragged = Editor()->cursorIndex == 0 ? 1 : 0;
        EXPECT_EQ(shownCapsule.placements[dragged].seal, 6) << "the unsaved drag is in the preview";
        EXPECT_EQ(shownCapsule.placements[dragged].x, 170);
        EXPECT_EQ(std::memcmp(block.data(), Capsules(), block.size()), 0) << "block 21 unchanged";
        for (u32 i = 0; i < 3; ++i) {
            EXPECT_EQ(std::memcmp(party.data() + i * sizeof(CreatureRecord), Creature(i), sizeof(CreatureRecord)), 0);
        }
        ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_EDIT, CAPSULE_EDIT_IDLE));
        Touch(kCancel);
        for (int i = 0; i < 20 && !Editor()->questionShown; ++i) {
            Frame();
        }
        Touch(kFirstAnswer);
        ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3));
        Press(SIM_BUTTON_RIGHT);
    }
    LeaveToMap();
}

// The creature comes out only once its own ball has opened where it is
// placed (kind 0), and goes back with the ball of kind 5; both balls are
// gone when the preview ends.
TEST_F(CapsuleEditorTest, ThePreviewsCreatureComesOutOfItsOpenedBallAndGoesBackIntoIt)
{
    OpenField({ { 12, 1 } });
    const u32 ball = 4;
    Creature_SetValue(Creature(0), CREATURE_VALUE_BALL, &ball);
    Place(0, 0, 5, 190, 70);
    StartEditor();
    EnterEditing();
    Touch(kPreview);
    std::vector<s32> kinds;
    bool cameOutBeforeOpening = false;
    bool grewWithoutBall = false;
    for (int i = 0; i < 400 && Editor()->subState == CAPSULE_EDIT_PREVIEW; ++i) {
        const BallThrow *shown = Editor()->previewBall;
        if (shown != nullptr && (kinds.empty() || kinds.back() != shown->params.mode)) {
            kinds.push_back(shown->params.mode);
            EXPECT_EQ(shown->params.ballId, static_cast<s32>(ball)) << "the creature's own ball";
        }
        const s32 step = Editor()->step;
        Frame();
        if (step == 3 && Editor()->step == 4) {
            cameOutBeforeOpening = shown == nullptr || !BallThrow_HasOpened(shown);
        }
        if (step == 4 && Editor()->step == 4 && Editor()->previewBall == nullptr) {
            grewWithoutBall = true;
        }
    }
    EXPECT_EQ(Editor()->subState, CAPSULE_EDIT_IDLE);
    EXPECT_EQ(kinds, (std::vector<s32> { 0, 5 }));
    EXPECT_FALSE(cameOutBeforeOpening);
    EXPECT_FALSE(grewWithoutBall) << "the ball stays until the creature is full size";
    EXPECT_EQ(Editor()->previewBall, nullptr);
    EXPECT_EQ(Editor()->previewPicture, nullptr);
    DoneToGrid();
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, APreviewWithOnlyEggsStartsNothing)
{
    OpenField({ { 10, 0, true } });
    StartEditor();
    EnterEditing();
    Touch(kPreview);
    Frame();
    EXPECT_EQ(Editor()->subState, CAPSULE_EDIT_IDLE);
    EXPECT_EQ(Editor()->lastSound, CAPSULE_SOUND_REFUSED);
    EXPECT_EQ(Editor()->previewShown, 0);
    DoneToGrid();
    LeaveToMap();
}

TEST_F(CapsuleEditorTest, AttachingChoosesACreatureInThePartyMenuAndReopensOnTheSameCapsule)
{
    // Slots 0 and 1 both name capsule 2 (the table keeps slot 1); once slot
    // 1 lets it go, it is attached to slot 2, and slot 0 no longer names it.
    OpenField({ { 1, 2 }, { 2, 2 }, { 3 } });
    Place(1, 0, 5, 190, 70);
    StartEditor();
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(Editor()->capsuleIcons[1].holder, 1u);
    // Held: rows 3, 0, 4, 1, detach first.
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Editor()->shownMessage, 9);
    EXPECT_EQ(CapsuleIdOf(1), 0u);
    EXPECT_EQ(CapsuleIdOf(0), 2u);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3));
    Press(SIM_BUTTON_A);
    ASSERT_EQ(Editor()->menuRows[0], 2) << "attach first for a free decorated capsule";
    Press(SIM_BUTTON_A);
    const Process *menu = nullptr;
    for (int i = 0; i < 60 && menu == nullptr; ++i) {
        Frame();
        const Process *child = fieldSystem_->processBlock->childProcess;
        menu = child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main ? child : nullptr;
    }
    ASSERT_NE(menu, nullptr) << "the party menu runs";
    EXPECT_EQ(static_cast<const PartyMenuArgs *>(menu->args)->mode, PARTY_MENU_MODE_ATTACH_CAPSULE);
    // Slot 2, A, its first command (attach), then A on the message.
    auto partyMenu = [this] {
        const Process *child = fieldSystem_->processBlock->childProcess;
        return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main ? child : nullptr;
    };
    for (int i = 0; i < 60 && partyMenu() != nullptr && partyMenu()->subState != PARTY_MENU_STATE_INPUT; ++i) {
        Frame();
    }
    for (SimButton key : { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A }) {
        Press(key);
    }
    for (int i = 0; i < 100 && partyMenu() != nullptr; ++i) {
        Press(SIM_BUTTON_A);
    }
    EXPECT_EQ(partyMenu(), nullptr) << "the menu ended";
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3, 200)) << "the editor again";
    EXPECT_EQ(Editor()->cursorIndex, 1) << "on the same capsule";
    EXPECT_EQ(CapsuleIdOf(2), 2u);
    EXPECT_EQ(CapsuleIdOf(0), 0u) << "two creatures never claim one capsule";
    BallCapsule held {};
    Creature_GetValue(Creature(2), CREATURE_VALUE_CAPSULE, &held);
    EXPECT_EQ(std::memcmp(&held, &Capsules()->capsules[1], sizeof held), 0);
    EXPECT_EQ(Editor()->capsuleIcons[1].holder, 2u);
    bool topic = false;
    for (u8 candidate = 1; candidate <= 4; ++candidate) {
        const TvTopicRecord *record = TvData_GetOwnRecord(SaveData_GetTvData(save_), TV_TOPIC_TYPE_EVENT, candidate);
        topic = topic || (record != nullptr && record->topicId == 21 && record->payload[6] == SealTable_GetNameEntry(5));
    }
    EXPECT_TRUE(topic) << "the TV topic names the first seal";
    LeaveToMap();
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
}

// Buttons 8-12 show frame 1 when pressed, 2 while held and 0 once let go
// or slid off; the page buttons keep taking events, so each event shows.
TEST_F(CapsuleEditorTest, ButtonFramesFollowEachTouchEvent)
{
    OpenField({ { 1 } });
    for (u32 seal = 1; seal <= 9; ++seal) {
        Capsules()->caseCounts[seal - 1] = 1;
    }
    StartEditor();
    EnterEditing();
    struct Case {
        Point button;
        u32 index; // into buttonFrames
        Point end;
        bool penUp;
        const char *name;
    };
    constexpr Point kBetween { 150, 171 };
    const Case cases[] = {
        { kPageLeft, 0, kPageLeft, true, "page left, let go" },
        { kPageRight, 1, kPageRight, true, "page right, let go" },
        { kPageLeft, 0, kBetween, false, "page left, slid off" },
        { kPageRight, 1, kBetween, false, "page right, slid off" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::SetTouch(c.button.x, c.button.y, 1);
        Frame();
        EXPECT_EQ(Editor()->buttonFrames[c.index], 1) << "pressed";
        Frame();
        EXPECT_EQ(Editor()->buttonFrames[c.index], 2) << "held";
        Frame();
        EXPECT_EQ(Editor()->buttonFrames[c.index], 2) << "still held";
        test::SetTouch(c.end.x, c.end.y, c.penUp ? 0 : 1);
        Frame();
        EXPECT_EQ(Editor()->buttonFrames[c.index], 0);
        test::SetTouch(0, 0, 0);
        Frame();
        EXPECT_EQ(Editor()->buttonFrames[c.index], 0);
        EXPECT_FALSE(Editor()->pressActive) << "the page buttons have no press animation";
    }
    DoneToGrid();
    LeaveToMap();
}

// Preview, done and cancel sink and rise: the label up 1 at once, up 1
// more and frame 2 on the third frame, back down and frame 0 on the sixth.
// The preview has no label; done and cancel turn input off, so only the
// animation changes the frame after the press.
TEST_F(CapsuleEditorTest, ThePressAnimationRaisesTheLabelAndShowsFramesTwoThenZero)
{
    OpenField({ { 1 } });
    StartEditor();
    struct Case {
        Point button;
        u32 index;
        s32 label; // -1: none
        s32 subState;
        const char *name;
    };
    const Case cases[] = {
        { kPreview, 2, -1, CAPSULE_EDIT_PREVIEW, "preview" },
        { kDone, 3, 0, CAPSULE_EDIT_DONE, "done" },
        { kCancel, 4, 1, CAPSULE_EDIT_CANCEL, "cancel" },
    };
    // After frames 1-6 counted from the press's own frame.
    constexpr s32 kLift[] = { 1, 1, 2, 2, 2, 0 };
    constexpr u16 kFrame[] = { 1, 1, 2, 2, 2, 0 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnterEditing();
        test::SetTouch(c.button.x, c.button.y, 1);
        for (u32 f = 0; f < 6; ++f) {
            SCOPED_TRACE(f + 1);
            Frame();
            test::SetTouch(0, 0, 0);
            EXPECT_EQ(Editor()->buttonFrames[c.index], kFrame[f]);
            EXPECT_EQ(Editor()->pressActive, f < 5);
            for (s32 label = 0; label < 2; ++label) {
                EXPECT_EQ(Editor()->labelLift[label], label == c.label ? kLift[f] : 0) << label;
            }
        }
        if (c.subState == CAPSULE_EDIT_PREVIEW) {
            ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_EDIT, CAPSULE_EDIT_IDLE, 600)) << "the preview ends";
            DoneToGrid();
        } else {
            ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3)) << "back on the grid";
        }
    }
    LeaveToMap();
}

// With the editor's graphics, fonts and text sprite cells written, the done
// and cancel labels are text sprites of bank 8 entries 5 and 6, 80 pixels
// wide centred on x 104 and 192 at y 165, shown only in the editing layout
// and lifted by the press animation.
class CapsuleEditorLabelsTest : public CapsuleEditorTest {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::CapsuleEditorBanks(); }
    void WriteExtraData() override
    {
        test::WriteCapsuleEditorArchive();
        test::WriteDemoFontArchive();
        test::WriteDataFile(
            Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
    }

    // x, y and whether every piece is drawn.
    struct Shown {
        s32 x;
        s32 y;
        bool drawn;
    };
    Shown LabelOf(u32 label)
    {
        const TextSprite *text = CapsuleEditor_GetLabel(Editor(), label);
        if (text == nullptr) {
            return { -1, -1, false };
        }
        bool drawn = text->pieceCount > 0;
        for (s32 i = 0; i < text->pieceCount; ++i) {
            drawn = drawn && Sprite_GetDrawFlag(text->pieces[i].sprite) != 0;
        }
        return { text->x, text->y, drawn };
    }
};

TEST_F(CapsuleEditorLabelsTest, TheDoneAndCancelLabelsShowOverTheirButtonsInTheEditingLayout)
{
    OpenField({ { 1 } });
    StartEditor();
    for (u32 label = 0; label < 2; ++label) {
        SCOPED_TRACE(label);
        ASSERT_NE(CapsuleEditor_GetLabel(Editor(), label), nullptr);
        EXPECT_FALSE(LabelOf(label).drawn) << "hidden on the grid";
    }
    EnterEditing();
    const Shown done = LabelOf(0);
    const Shown cancel = LabelOf(1);
    EXPECT_EQ(done.x, 64);
    EXPECT_EQ(done.y, 165);
    EXPECT_TRUE(done.drawn);
    EXPECT_EQ(cancel.x, 152);
    EXPECT_EQ(cancel.y, 165);
    EXPECT_TRUE(cancel.drawn);
    // Each piece sits at the label's position plus its own offset.
    const TextSprite *text = CapsuleEditor_GetLabel(Editor(), 1);
    for (s32 i = 0; i < text->pieceCount; ++i) {
        const FixedVec3 *at = Sprite_GetPosition(text->pieces[i].sprite);
        EXPECT_EQ(at->x / FX_ONE, 152 + text->pieces[i].x) << i;
        EXPECT_EQ(at->y / FX_ONE, 165 + 192 + text->pieces[i].y) << i;
    }

    // Cancel without a change: the label rises 1, then 2, then is back.
    test::SetTouch(kCancel.x, kCancel.y, 1);
    constexpr s32 kY[] = { 164, 164, 163, 163, 163, 165 };
    for (u32 f = 0; f < 6; ++f) {
        SCOPED_TRACE(f + 1);
        Frame();
        test::SetTouch(0, 0, 0);
        EXPECT_EQ(LabelOf(1).y, kY[f]);
        EXPECT_EQ(LabelOf(0).y, 165);
    }
    ASSERT_TRUE(WaitFor(CAPSULE_EDITOR_STATE_LIST, 3)) << "back on the grid";
    EXPECT_FALSE(LabelOf(0).drawn);
    EXPECT_FALSE(LabelOf(1).drawn);
    LeaveToMap();
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
}

} // namespace
