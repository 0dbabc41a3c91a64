// The message and key-wait commands on a headless run (no layers, so no
// box is drawn): the key waits and their results, the start-menu request,
// the message layer's scroll counters, the picture window's state byte and
// the commands that have nothing to work on.
#include "game/facilities/tower_words.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/input_stand_ins.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/input/input.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/creature_picture_window.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"

#include <gtest/gtest.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kMarkA = 0x4001;
constexpr u16 kMarkB = 0x4002;
constexpr u16 kResultVar = 0x4003;

int sEndCalls;
void CountEnd(FieldSystem *)
{
    ++sEndCalls;
}

class MessageCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Seen marks read the species' gender ratio.
        test::WriteGameArchive(2, std::vector<test::Bytes>(495, test::SpeciesRecord({})));
    }
    void Start(const ScriptBuilder &b, MapObject *target = nullptr)
    {
        WriteMapScripts(b);
        Var(kMarkA) = 0;
        Var(kMarkB) = 0;
        Var(kResultVar) = 0xFFFF;
        ScriptManager_Start(&field_, 1, target);
        Frame();
    }
    void FrameWith(const std::vector<SimButton> &buttons)
    {
        test::HoldButtons(buttons);
        Input_Update();
        Frame();
        test::HoldButtons({});
        Input_Update();
    }
    void UsePlaceName(u8 placeNameId)
    {
        test::MapHeaderRow other;
        test::MapHeaderRow map = other;
        map.scriptFileId = test::kMapScriptFile;
        map.messageBankId = test::kMapMessageBank;
        map.placeNameId = placeNameId;
        headers_ = test::BuildMapHeaderTable(other, { { static_cast<u32>(test::kScriptTestMap), map } });
        MapHeader_SetTables(headers_.data(), nullptr);
    }
    u16 Special(u16 id)
    {
        return *static_cast<u16 *>(ScriptManager_GetField(&field_, SCRIPT_FIELD_SPECIAL_VARS + (id - 0x8000)));
    }
    u8 **EffectHandle() { return static_cast<u8 **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_EFFECT_HANDLE)); }
};

// 49: X ends the wait; the start menu is asked for only where the map has
// a place name (it would replace the run's end callback).
TEST_F(MessageCommandsTest, WaitWithXRequestsTheStartMenuOnlyOnAMapWithAPlaceName)
{
    struct Case {
        u8 placeNameId;
        SimButton button;
        int endCalls; // the test's own callback, unless the start menu took its place
    };
    const Case cases[] = { { 0, SIM_BUTTON_X, 1 }, { 5, SIM_BUTTON_X, 0 }, { 5, SIM_BUTTON_A, 1 },
        { 5, SIM_BUTTON_LEFT, 1 } };
    for (const Case &c : cases) {
        UsePlaceName(c.placeNameId);
        ScriptBuilder b;
        b.Script().Op(ScriptOp::WaitButtonOrDirection).Op(ScriptOp::SetVar).Var(kMarkA).U16(1).Op(ScriptOp::End);
        Start(b);
        ScriptManager_SetEndCallback(ScriptManager_GetCurrent(&field_), CountEnd);
        sEndCalls = 0;
        Frame();
        Frame();
        EXPECT_TRUE(FieldSystem_HasTask(&field_)) << "no key, no end";
        FrameWith({ c.button });
        RunUntilDone(4);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Var(kMarkA), 1) << c.placeNameId << " " << c.button;
        EXPECT_EQ(sEndCalls, c.endCalls) << c.placeNameId << " " << c.button;
    }
}

TEST_F(MessageCommandsTest, WaitWithResultGivesZeroForButtonsAndDirectionsAndOneForX)
{
    struct Case {
        std::vector<SimButton> keys;
        u16 result;
    };
    const Case cases[] = { { { SIM_BUTTON_A }, 0 }, { { SIM_BUTTON_B }, 0 }, { { SIM_BUTTON_DOWN }, 0 },
        { { SIM_BUTTON_X }, 1 }, { { SIM_BUTTON_X, SIM_BUTTON_A }, 0 }, { { SIM_BUTTON_X, SIM_BUTTON_UP }, 0 } };
    for (const Case &c : cases) {
        ScriptBuilder b;
        b.Script().Op(ScriptOp::WaitButtonOrDirectionResult).Var(kResultVar).Op(ScriptOp::End);
        Start(b);
        Frame();
        EXPECT_EQ(Var(kResultVar), 0xFFFF) << "no key keeps waiting";
        FrameWith(c.keys);
        RunUntilDone(4);
        EXPECT_EQ(Var(kResultVar), c.result) << c.keys.size() << " " << c.keys[0];
    }
}

TEST_F(MessageCommandsTest, RequestStartMenuReplacesTheEndCallbackOnlyWithAPlaceName)
{
    for (u8 place : { 0, 9 }) {
        UsePlaceName(place);
        ScriptBuilder b;
        b.Script().Op(ScriptOp::WaitButton).Op(ScriptOp::RequestStartMenu).Op(ScriptOp::End);
        Start(b);
        ScriptManager_SetEndCallback(ScriptManager_GetCurrent(&field_), CountEnd);
        sEndCalls = 0;
        FrameWith({ SIM_BUTTON_A });
        RunUntilDone(4);
        EXPECT_EQ(sEndCalls, place == 0 ? 1 : 0) << int(place);
    }
}

// 61 with x frames 4 and y frames 2: both counters run down, and the wait
// lasts as long as the larger.
TEST_F(MessageCommandsTest, ScrollStoresItsBytesAndWaitsForTheLargerCount)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ScrollMessageLayer).U8(2).U8(4).U8(0).U8(1).U8(2).U8(1);
    b.Op(ScriptOp::SetVar).Var(kMarkA).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Start(b);
    EXPECT_EQ(Special(0x8008), 2);
    EXPECT_EQ(Special(0x8004), 4);
    EXPECT_EQ(Special(0x8009), 0);
    EXPECT_EQ(Special(0x800A), 1);
    EXPECT_EQ(Special(0x8005), 2);
    EXPECT_EQ(Special(0x800B), 1);
    const u16 expected[][2] = { { 3, 1 }, { 2, 0 }, { 1, 0 }, { 0, 0 } };
    for (const auto &counts : expected) {
        Frame();
        EXPECT_EQ(Special(0x8004), counts[0]);
        EXPECT_EQ(Special(0x8005), counts[1]);
        EXPECT_EQ(Var(kMarkA), 0);
    }
    Frame(); // both at 0: the wait ends
    Frame();
    EXPECT_EQ(Var(kMarkA), 1);
}

TEST_F(MessageCommandsTest, ZeroFramesOnBothAxesEndTheScrollAtOnce)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ScrollMessageLayer).U8(5).U8(0).U8(0).U8(5).U8(0).U8(0);
    b.Op(ScriptOp::SetVar).Var(kMarkA).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Start(b);
    Frame();
    Frame();
    EXPECT_EQ(Var(kMarkA), 1);
}

// Commands with nothing to work on go on in the same frame: no picture
// window (521, 653, 654), no tower record (510), no target (524).
TEST_F(MessageCommandsTest, CommandsWithNothingToWorkOnDoNothingAndDoNotWait)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::HideCreaturePicture).Op(ScriptOp::AnimateCreaturePicture);
    b.Op(ScriptOp::WaitCreaturePicture).U16(kResultVar).Op(ScriptOp::FacilityTrainerMessage).U8(2);
    b.Op(ScriptOp::MessageFromTargetObject).Op(ScriptOp::HideWaitIcon);
    b.Op(ScriptOp::SetVar).Var(kMarkA).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Start(b);
    EXPECT_EQ(Var(kMarkA), 1) << "all in the first frame";
    ASSERT_NE(EffectHandle(), nullptr);
    EXPECT_EQ(*EffectHandle(), nullptr);
}

// The picture window's state byte as the commands drive it; the test
// plays the window's part (2 becomes 3, then 0 at the animation's end).
TEST_F(MessageCommandsTest, PictureCommandsDriveTheStateByteAndHideDropsTheHandle)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::WaitButton).Op(ScriptOp::AnimateCreaturePicture);
    b.Op(ScriptOp::WaitCreaturePicture).U16(kResultVar).Op(ScriptOp::SetVar).Var(kMarkA).U16(1);
    b.Op(ScriptOp::HideCreaturePicture).Op(ScriptOp::SetVar).Var(kMarkB).U16(1);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Start(b);
    u8 state = CREATURE_PICTURE_SHOWING;
    *EffectHandle() = &state;
    FrameWith({ SIM_BUTTON_A }); // the button wait ends
    Frame();                     // 653 asks for the animation and yields
    EXPECT_EQ(state, CREATURE_PICTURE_PLAY_CLOSING);
    state = CREATURE_PICTURE_CLOSING;
    Frame(); // 654 waits while the animation runs
    Frame();
    EXPECT_EQ(Var(kMarkA), 0);
    state = CREATURE_PICTURE_SHOWING;
    Frame();
    Frame(); // 521 closes and yields
    EXPECT_EQ(Var(kMarkA), 1);
    EXPECT_EQ(state, CREATURE_PICTURE_CLOSE);
    EXPECT_EQ(*EffectHandle(), nullptr) << "the task frees itself: the handle goes";
    Frame();
    EXPECT_EQ(Var(kMarkB), 1);
    state = 0x55;
    Frame();
    EXPECT_EQ(state, 0x55) << "nothing uses the old handle";
}

TEST_F(MessageCommandsTest, ThePictureWaitEndsAtOnceWhenTheAnimationIsNotRunning)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::WaitButton).Op(ScriptOp::WaitCreaturePicture).U16(kResultVar);
    b.Op(ScriptOp::SetVar).Var(kMarkA).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Start(b);
    u8 state = CREATURE_PICTURE_PLAY_CLOSING;
    *EffectHandle() = &state;
    FrameWith({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(Var(kMarkA), 1);
    *EffectHandle() = nullptr;
}

// A party slot past the count shows no picture; the species of 520 is
// marked seen even without a layer to show it on.
TEST_F(MessageCommandsTest, PicturesMarkTheSpeciesSeenAndAnEmptyPartySlotShowsNothing)
{
    IndexProgress *progress = SaveData_GetIndexProgress(save_);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ShowCreaturePicture).Value(25).Value(0).Op(ScriptOp::ShowPartyCreaturePicture).Value(0);
    b.Op(ScriptOp::SetVar).Var(kMarkA).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Start(b);
    EXPECT_EQ(Var(kMarkA), 1);
    EXPECT_NE(IndexProgress_IsSeen(progress, 25), 0u);
    EXPECT_EQ(*EffectHandle(), nullptr) << "no layer here, and no creature in slot 0";
}

TEST_F(MessageCommandsTest, BannedSpeciesTemplateNamesTheSeenOnesInTableOrder)
{
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, TOWER_TEMPLATE_HEAP, 0x8000), 0);
    std::vector<test::Codes> names(500, test::GameText("x"));
    names[150] = test::GameText("ONE");
    names[483] = test::GameText("TWO");
    names[493] = test::GameText("THREE");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES),
        { { 412, test::BuildMessageBank(names, 0x4242) } });
    IndexProgress *progress = SaveData_GetIndexProgress(save_);
    for (u32 species : { 493u, 150u, 25u }) {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        IndexProgress_MarkSeen(progress, &creature);
    }
    u32 count = 99;
    StringTemplate *words = BattleTower_NewBannedSpeciesTemplate(save_, 4, 1, 2, &count);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(count, 2u) << "483 was not seen, 25 is not banned";
    EXPECT_EQ(words->slotCount, TOWER_BANNED_TEMPLATE_SLOTS);
    auto text = [&](u32 slot) {
        const String *s = words->slots[slot].string;
        return test::Codes(String_GetChars(s), String_GetChars(s) + String_GetLength(s));
    };
    EXPECT_EQ(text(0), test::GameChars("4"));
    EXPECT_EQ(text(1), test::GameChars("ONE"));
    EXPECT_EQ(text(2), test::GameChars("THREE"));
    EXPECT_TRUE(text(3).empty());
    StringTemplate_Free(words);
    Heap_Destroy(TOWER_TEMPLATE_HEAP);
}

} // namespace
