// The dress-up studio as the game runs it: home's person runs script
// command 166 (party slot 0), the studio opens over the closed map with a
// synthetic archive 25 and a case of accessories and backdrops, and the
// stylus dresses the creature; the questions are answered by touch and the
// photo, the script's result and the map are checked afterwards.
#include "game/data/creature/box_creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/storage/party.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The script built in OpenStudio hands this variable to the studio command for its result, 1 after
// a saved photo and 0 after a refused one.
constexpr u16 kResultVar = 0x4000;
constexpr u16 kPhotoVar = 0x4001;
// A value that is neither 0 nor 1, put in the result variable before the script starts, so that a
// later 0 or 1 shows that the command wrote it.
constexpr u16 kUntouched = 0x1234;
const u16 kPlayerName[] = { 0x12B, 0x12C, 0x12D, 0xFFFF };

struct Owned {
    std::vector<std::pair<u32, u32>> accessories; // id, count
    // The order matters: backdrops are added one by one in this order, and it decides their page
    // and grid place, not their ids.
    std::vector<u32> backdrops;                  // in the order obtained
};

class DressUpStudioTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::DressUpBanks(); }
    void WriteExtraData() override
    {
        // The default scene data goes first; a test that needs its own archive members must fill
        // archive_ before it calls OpenStudio, and they are then written on top.
        test::WriteDressUpScene({ 25 });
        if (!archive_.empty()) {
            test::WriteDressUpArchive(archive_);
        }
    }

    // Opens the field with command 166 as script 100 and runs it to dressing.
    void OpenStudio(const Owned &owned, u16 tutorial = 1)
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::OpenDressUp).Value(0).Var(kResultVar).Value(tutorial);
        // Runs only after the studio command has finished, so kPhotoVar tells what the script sees
        // of photo 0 once the player has answered.
        b.Op(ScriptOp::HasDressUpPhoto).U16(0).Var(kPhotoVar).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        test::StartPxiChannel();
        Input_Init();
        *VarsFlags_GetVarAddress(vars_, kResultVar) = kUntouched;
        // The added creature becomes party slot 0, the slot that the script command names.
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &creature), 1u);
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        TrainerInfo_SetNameChars(info, kPlayerName);
        TrainerInfo_SetGender(info, 1);
        DressUpData *data = SaveData_GetDressUpData(save_);
        for (auto [id, count] : owned.accessories) {
            AccessoryCase_Add(&data->accessoryCase, id, count);
        }
        for (u32 backdrop : owned.backdrops) {
            AccessoryCase_AddBackdrop(&data->accessoryCase, backdrop);
        }
        // Runs after the owned items are added, so a test can overwrite the case words and orders
        // they produced, and before the photo is copied, so photoBefore_ includes the edits.
        if (editSave_) {
            editSave_(data);
        }
        std::memcpy(&photoBefore_, &data->photos[0], sizeof photoBefore_);
        // A fixed seed makes what the studio draws from this generator, such as random places in
        // the case, the same in each run.
        RandomMT_Init(1234);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        // State 6 is dressing. The null check is needed because the studio does not exist during
        // the first frames of the script.
        ASSERT_TRUE(RunUntil([] {
            const DressUpStudio *s = DressUpStudio_GetRunning();
            return s != nullptr && s->mainState == 6;
        })) << "the studio reached dressing";
    }

    // Null before the studio opens and after it closes. A pointer kept by a test is good only
    // until Finish.
    DressUpStudio *Studio() { return DressUpStudio_GetRunning(); }

    void StudioFrame()
    {
        Frame();
        // The main loop's blend fades, which the confirm screen waits for.
        BlendFade_Update();
    }

    // Tests done before each frame, so a condition that already holds costs no frame, and once
    // more after the last, so one met in the final frame still counts. Since done runs right
    // before a frame, it may also set the stylus for it.
    bool RunUntil(const std::function<bool()> &done, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            // The explanation waits for a tap.
            const DressUpStudio *s = Studio();
            // Touch and Lift each run a frame of their own, hence the continue; such a turn uses
            // two frames but counts once against the limit.
            if (s != nullptr && s->mainState == 5) {
                Touch(60, 60);
                Lift();
                continue;
            }
            StudioFrame();
        }
        return done();
    }

    // The pen stays down after this returns, so a test can look at a held node in the middle of a
    // drag before it calls Lift.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        StudioFrame();
    }
    // The lifted pen carries no useful position; a drop lands by the place of the last Touch.
    void Lift()
    {
        test::SetTouch(0, 0, 0);
        StudioFrame();
    }
    void Tap(u16 x, u16 y)
    {
        Touch(x, y);
        Lift();
    }
    // Pen down at from, moved to to in the next frame, lifted in the one after.
    void Drag(u16 fromX, u16 fromY, u16 toX, u16 toY)
    {
        Touch(fromX, fromY);
        Touch(toX, toY);
        Lift();
    }
    void Settle(int frames = 12)
    {
        for (int i = 0; i < frames; ++i) {
            StudioFrame();
        }
    }

    // The first node of a case page showing id, or null.
    DressUpNode *CaseNode(s32 kind, u32 page, s32 id)
    {
        // A page is a circular list whose head is no real node, so the walk ends on coming back to
        // the head and an empty page gives null at once. A node taken to the stage leaves its
        // page, so a second call with the same id finds the next copy.
        DressUpNode *head = &Studio()->dressUpCase.pages[kind].pages[page];
        for (DressUpNode *node = head->next; node != head; node = node->next) {
            if (DressUpNode_GetClip(node)->id == id) {
                return node;
            }
        }
        return nullptr;
    }

    // The position is the corner of the whole clip, including its transparent border, not of the
    // visible part.
    static Sprite3DPoint Where(const DressUpNode *node)
    {
        s32 x = 0;
        s32 y = 0;
        DressUpNode_GetPosition(node, &x, &y);
        return { static_cast<s16>(x), static_cast<s16>(y) };
    }

    // Picks the 32-pixel accessory node up at its centre and lets it go with its
    // corner at (x, y).
    void DragNodeTo(DressUpNode *node, s32 x, s32 y, s32 grab = 16)
    {
        // The same grab offset at both ends makes the corner land exactly on (x, y). For (176, 46)
        // and a grab of 16 the pen is let go at (192, 62). A 64-pixel clip needs a grab of 32 to
        // be held at its centre.
        const Sprite3DPoint at = Where(node);
        Drag(static_cast<u16>(at.x + grab), static_cast<u16>(at.y + grab), static_cast<u16>(x + grab),
            static_cast<u16>(y + grab));
    }

    // Done and the answers, then on to the map.
    void Finish(std::vector<bool> answers)
    {
        // The answers are used in the order of the questions: { true, false } agrees to finish
        // dressing but refuses to save.
        test::DressUpStylus stylus(std::move(answers));
        for (int i = 0; i < 900 && FieldSystem_HasTask(fieldSystem_); ++i) {
            // The studio can be gone while the script still has commands to run, so the stylus
            // acts only while there is one.
            if (const DressUpStudio *s = Studio()) {
                stylus.BeforeFrame(s->mainState, s->mode, s->questionShown, false);
            }
            StudioFrame();
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the script ended";
        // The end of the script task and the return of the map are separate events, so the map
        // gets its own wait of up to 40 frames.
        for (int i = 0; i < 40 && !FieldSystem_IsMapActive(fieldSystem_); ++i) {
            Frame();
        }
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "the map is back";
    }

    const DressUpPhoto *Photo() { return &SaveData_GetDressUpData(save_)->photos[0]; }

    std::vector<std::vector<u8>> archive_;
    // Changes the save data inside OpenStudio, before the studio reads it; like archive_, it must
    // be set before that call.
    std::function<void(DressUpData *)> editSave_;
    DressUpPhoto photoBefore_ {};
};

// Writes the value lowest byte first, so the expected record is built from byte offsets and does
// not lean on the struct it checks.
void PutU32(u8 *p, u32 v)
{
    for (u32 i = 0; i < 4; ++i) {
        p[i] = static_cast<u8>(v >> (8 * i));
    }
}

TEST_F(DressUpStudioTest, AccessoriesDroppedOnAndBesideTheCreatureAreSavedAsPhotoZero)
{
    OpenStudio({ { { 1, 2 } }, { 2, 5 } });
    DressUpStudio *studio = Studio();
    EXPECT_EQ(studio->top.lastBank, 385);
    EXPECT_EQ(studio->top.lastEntry, 48) << "the second explanation stays up";
    DressUpNode *first = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1);
    ASSERT_NE(first, nullptr);
    // On the creature's body (its picture's centre is (192, 62) on screen).
    DragNodeTo(first, 176, 46);
    EXPECT_EQ(studio->stage.count, 1);
    EXPECT_EQ(studio->stage.worn.next, first) << "worn, in front of the creature";
    EXPECT_EQ(studio->top.lastBank, 386);
    EXPECT_EQ(studio->top.lastEntry, 1) << "the accessory's name";
    // The case held two copies of accessory 1 and the first is now on the stage, so this finds the
    // other one.
    DressUpNode *second = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1);
    ASSERT_NE(second, nullptr);
    DragNodeTo(second, 214, 109);
    EXPECT_EQ(studio->stage.count, 2);
    EXPECT_EQ(studio->stage.loose.next, second) << "beside the creature it lies loose";
    EXPECT_EQ(studio->top.shownCount, 2u) << "two of ten markers filled";
    // The backdrops tab, then backdrop 5's icon (obtained second: grid slot 1).
    Tap(150, 170);
    EXPECT_EQ(studio->mode, DRESS_UP_MODE_BACKDROPS);
    // Grid columns are 32 pixels apart from x 16, so slot 1 has its corner at (48, 24) and this
    // touch is 16 pixels inside it on both axes.
    Tap(64, 40);
    EXPECT_EQ(studio->stage.backdrop, 5) << "applied at the touch";
    Settle();
    EXPECT_EQ(Where(CaseNode(DRESS_UP_NODE_BACKDROP, 0, 5)).x, 48) << "the icon settles on its grid place";

    Finish({ true, true });
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars_, kResultVar), 1);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars_, kPhotoVar), 1);

    // The record as its layout says, the stage at its confirm place (-64, +40).
    const CreatureRecord *creature = Party_GetCreature(SaveData_GetParty(save_), 0);
    // Starts as zeros, so the byte comparison below also demands that the bytes not set here are
    // zero in the saved record.
    u8 expected[116] {};
    PutU32(expected, DRESS_UP_PHOTO_TAKEN);
    PutU32(expected + 4, Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr));
    PutU32(expected + 8, Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr));
    expected[12] = 25;
    // Eleven 16-bit characters fill bytes 14 to 35, which is why the owner's name starts at 36.
    u16 nickname[11] {};
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    std::memcpy(expected + 14, nickname, sizeof nickname);
    const u16 owner[8] = { 0x12B, 0x12C, 0x12D, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
    std::memcpy(expected + 36, owner, sizeof owner);
    expected[52] = static_cast<u8>(-2); // the creature behind what it wears
    expected[53] = 128;
    expected[54] = 96;
    expected[56] = 1;
    // One bit for each accessory slot in use: two accessories give bits 0 and 1.
    expected[60] = 0x03;
    // Each slot holds id, x, y and depth. The corners carry the confirm shift: (176, 46) becomes
    // (112, 86) and (214, 109) becomes (150, 149). The worn accessory has depth -1, in front of
    // the creature's -2, and the loose one -11.
    const u8 slots[8] = { 1, 112, 86, static_cast<u8>(-1), 1, 150, 149, static_cast<u8>(-11) };
    std::memcpy(expected + 72, slots, sizeof slots);
    expected[112] = 5;
    expected[113] = 2;
    const u8 *actual = reinterpret_cast<const u8 *>(Photo());
    // Comparing byte by byte names the offset of each difference, which a single memcmp would
    // hide.
    for (u32 i = 0; i < sizeof expected; ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "byte " << i;
    }
}

TEST_F(DressUpStudioTest, NoAtTheFirstQuestionReturnsToDressingAsItWasAndNoAtTheSecondSavesNothing)
{
    OpenStudio({ { { 1, 1 }, { 7, 1 } }, { 3 } });
    DressUpStudio *studio = Studio();
    DragNodeTo(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1), 176, 46);
    ASSERT_EQ(studio->stage.count, 1);
    // Both places are kept because the confirm screen shifts the stage; going back to dressing
    // must undo that shift exactly.
    const Sprite3DPoint worn = Where(studio->stage.worn.next);
    const Sprite3DPoint creature = Where(studio->stage.creatureNode);
    // The backdrops tab is shown when done is pressed.
    Tap(150, 170);
    ASSERT_EQ(studio->mode, DRESS_UP_MODE_BACKDROPS);
    test::DressUpStylus stylus({ false });
    // The stylus is set inside the condition because RunUntil calls it right before each frame.
    ASSERT_TRUE(RunUntil([&] {
        stylus.BeforeFrame(studio->mainState, studio->mode, studio->questionShown, studio->questionShown < 0);
        return studio->mainState == 10;
    })) << "no at the first question";
    ASSERT_TRUE(RunUntil([&] { return studio->mainState == 6; })) << "back to dressing";
    // Dressing resumes on the accessories tab, although the backdrops tab was open when done was
    // pressed.
    EXPECT_EQ(studio->mode, DRESS_UP_MODE_ACCESSORIES);
    EXPECT_EQ(studio->dressUpCase.kind, DRESS_UP_NODE_ACCESSORY);
    EXPECT_EQ(studio->dressUpCase.pages[0].current, 0u);
    EXPECT_EQ(studio->stage.count, 1);
    EXPECT_EQ(Where(studio->stage.worn.next).x, worn.x);
    EXPECT_EQ(Where(studio->stage.worn.next).y, worn.y);
    EXPECT_EQ(Where(studio->stage.creatureNode).x, creature.x);
    EXPECT_EQ(Where(studio->stage.creatureNode).y, creature.y);
    EXPECT_EQ(studio->transitionDone, 0);

    Finish({ true, false });
    // The result variable started as kUntouched, so 0 here is a written answer and not a leftover.
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars_, kResultVar), 0);
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars_, kPhotoVar), 0);
    EXPECT_EQ(std::memcmp(Photo(), &photoBefore_, sizeof photoBefore_), 0) << "photo 0 unchanged";
}

TEST_F(DressUpStudioTest, WithoutTheTutorialTheUpperWindowWaitsForAPickUp)
{
    OpenStudio({ { { 1, 1 } }, { 0 } }, 0);
    DressUpStudio *studio = Studio();
    // -1 means that no message has been shown yet; the pick-up below brings the first one, the
    // accessory's name from bank 386.
    EXPECT_EQ(studio->top.lastBank, -1);
    DragNodeTo(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1), 176, 46);
    EXPECT_EQ(studio->top.lastBank, 386);
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, AnEleventhAccessoryIsRefusedWithMessageThreeAndFliesBack)
{
    OpenStudio({ { { 1, 1 } }, { 0 } });
    DressUpStudio *studio = Studio();
    for (s32 i = 0; i < 10; ++i) {
        // Puts accessories straight on the stage without the case or the stylus, so accessory 0
        // need not be owned. The ten form two rows of five: i = 7 goes to (160, 122).
        ASSERT_EQ(DressUpStage_RestoreAccessory(&studio->stage, 0, 140 + 10 * (i % 5), 110 + 12 * (i / 5), -20), 1);
    }
    DressUpNode *node = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1);
    const Sprite3DPoint origin = Where(node);
    // The same drop is accepted on a stage with room, so only the full stage can be the reason for
    // the refusal.
    DragNodeTo(node, 176, 46);
    EXPECT_EQ(studio->stage.count, 10);
    EXPECT_EQ(studio->top.lastBank, 385);
    EXPECT_EQ(studio->top.lastEntry, 3);
    EXPECT_EQ(studio->controller.hand->lastSound, 1667u);
    // Six frames are enough for the flight home, which takes four steps and a landing frame.
    Settle(6);
    EXPECT_EQ(Where(node).x, origin.x);
    EXPECT_EQ(Where(node).y, origin.y);
    EXPECT_EQ(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1), node) << "back on its page";
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, DoneIsIgnoredWhileACasePageFalls)
{
    OpenStudio({ { { 1, 1 }, { 7, 1 } }, { 0 } });
    DressUpStudio *studio = Studio();
    Tap(68, 165); // next page
    // The tap has already run two frames, so this makes sure that the page is still falling when
    // done is pressed.
    ASSERT_EQ(studio->dressUpCase.animating, 1);
    Tap(test::kDressUpDoneX, test::kDressUpDoneY);
    EXPECT_EQ(studio->mode, DRESS_UP_MODE_ACCESSORIES);
    EXPECT_EQ(studio->mainState, 6u);
    // Once the fall is over the new page is current: the ignored press did not stop or undo the
    // page change.
    Settle(20);
    EXPECT_EQ(studio->dressUpCase.animating, 0);
    EXPECT_EQ(studio->dressUpCase.pages[0].current, 1u);
    Finish({ true, false });
}

// Where a drop lands, by where it was taken from and where it was let go.
struct ReleaseCase {
    const char *name;
    // True starts the accessory loose on the stage; false takes it from the case page on show.
    bool fromStage;
    s32 dropX; // the 32-pixel clip's corner when let go
    s32 dropY;
    // "stage" stays where it was dropped on the stage, "drop" stays at the drop point but in the
    // case, "origin" flies back to where it was picked up, and "category" goes to a random spot on
    // the case page its id belongs to.
    const char *lands; // "stage", "drop", "origin", "category"
};

class DressUpReleaseTest : public DressUpStudioTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(DressUpReleaseTest, ADropLandsByTheReleaseRules)
{
    const ReleaseCase &c = GetParam();
    // Accessory 7 belongs on page 1; page 0 (accessory 1) is shown.
    OpenStudio({ { { 1, 1 }, { 7, 1 } }, { 0 } });
    DressUpStudio *studio = Studio();
    DressUpNode *node = nullptr;
    if (c.fromStage) {
        // Depth -11 puts the accessory in the loose list, where the next line picks it up.
        ASSERT_EQ(DressUpStage_RestoreAccessory(&studio->stage, 7, 200, 100, -11), 1);
        node = studio->stage.loose.next;
    } else {
        node = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1);
    }
    ASSERT_NE(node, nullptr);
    const Sprite3DPoint origin = Where(node);
    DragNodeTo(node, c.dropX, c.dropY);
    Settle(8);
    const std::string lands = c.lands;
    const Sprite3DPoint at = Where(node);
    // An accessory goes to the page of its own id, not to the one on show: 7 belongs to page 1
    // even when it is dropped into the case while page 0 is visible.
    const u32 page = c.fromStage ? 1 : 0;
    if (lands == "stage") {
        EXPECT_EQ(studio->stage.count, c.fromStage ? 1 : 1) << c.name;
        EXPECT_EQ(at.x, c.dropX) << c.name;
        // The checks that follow are about case pages, and a node left on the stage is in none of
        // them.
        return;
    }
    EXPECT_EQ(studio->stage.count, 0) << c.name;
    const s32 id = DressUpNode_GetClip(node)->id;
    EXPECT_EQ(CaseNode(DRESS_UP_NODE_ACCESSORY, page, id), node) << c.name << ": in its case page";
    if (lands == "drop") {
        EXPECT_EQ(at.x, c.dropX) << c.name;
        EXPECT_EQ(at.y, c.dropY) << c.name;
    } else if (lands == "origin") {
        EXPECT_EQ(at.x, origin.x) << c.name;
        EXPECT_EQ(at.y, origin.y) << c.name;
    } else {
        // A random spot inside the case, on a page not shown.
        EXPECT_GE(at.x, 10) << c.name;
        EXPECT_LT(at.x + 32, 118 + 32 - 32 + 32) << c.name;
        EXPECT_GE(at.y, 18) << c.name;
        // The case area starts at y 18 and is 125 high, so a 32-pixel clip fits with its corner at
        // 111 at most.
        EXPECT_LE(at.y, 18 + 125 - 32) << c.name;
        const auto *clip = DressUpNode_GetClip(node);
        EXPECT_EQ(clip->quad->draw, 0) << c.name << ": page 1 is not shown";
    }
}

// The first two cases differ only in x: the visible part ends 22 pixels right of the corner, so
// 200 gives 222, inside the limit of 246, while 225 gives 247 and sends the accessory back. The
// names become test names and so must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Release, DressUpReleaseTest,
    testing::Values(ReleaseCase { "all_four_visible_corners_on_the_stage", false, 200, 60, "stage" },
        // Visible right edge at 246 + 1: three corners on the stage.
        ReleaseCase { "three_corners_on_the_stage", false, 225, 60, "origin" },
        ReleaseCase { "from_the_case_inside_the_case", false, 40, 60, "drop" },
        // Quad corner (x + 32) at 118: outside the case rectangle.
        ReleaseCase { "from_the_case_quad_past_the_case", false, 86, 60, "origin" },
        ReleaseCase { "from_the_stage_outside_both", true, 110, 150, "category" },
        ReleaseCase { "from_the_stage_into_the_case", true, 40, 60, "drop" }),
    [](const testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

TEST_F(DressUpStudioTest, AReturnMovesInFourStepsAndLandsInTheFifthFrame)
{
    OpenStudio({ { { 1, 1 } }, { 0 } });
    DressUpStudio *studio = Studio();
    DressUpNode *node = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1);
    const Sprite3DPoint origin = Where(node);
    // Let go below the case, 40 right and far down: no area takes it.
    const s32 dropX = origin.x + 40;
    const s32 dropY = 150;
    Touch(static_cast<u16>(origin.x + 16), static_cast<u16>(origin.y + 16));
    Touch(static_cast<u16>(dropX + 16), static_cast<u16>(dropY + 16));
    Lift(); // the release starts the return; its first step runs in this frame's tasks
    std::vector<Sprite3DPoint> path { Where(node) };
    for (int i = 0; i < 5; ++i) {
        StudioFrame();
        path.push_back(Where(node));
    }
    // The division drops the remainder, so y may be a few pixels off after four steps. With
    // origin.y at 45, a step is -105 / 4 = -26 and four of them reach 46; the landing frame sets
    // 45. That is why y is compared with the origin only at path[4].
    const s32 stepY = (origin.y - dropY) / 4;
    EXPECT_EQ(path[0].x, dropX - 10);
    EXPECT_EQ(path[0].y, dropY + stepY);
    EXPECT_EQ(path[2].y, dropY + 3 * stepY);
    EXPECT_EQ(path[3].x, origin.x) << "four steps of a multiple of 4 end on the target";
    EXPECT_EQ(path[4].x, origin.x);
    EXPECT_EQ(path[4].y, origin.y) << "landed exactly";
    EXPECT_EQ(DressUpController_CountReturns(&studio->controller), 0u);
    EXPECT_EQ(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1), node);

    // Under 4 pixels away on both axes it lands at once.
    Touch(static_cast<u16>(origin.x + 16), static_cast<u16>(origin.y + 16));
    Touch(static_cast<u16>(origin.x + 16 + 3), static_cast<u16>(origin.y + 16 + 150 - origin.y));
    // Checked while the pen is still down, since the release empties the hand.
    EXPECT_EQ(studio->controller.hand->held, node);
    test::SetTouch(0, 0, 0);
    StudioFrame();
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, AReturnWaitsWhileACasePageFalls)
{
    OpenStudio({ { { 1, 1 }, { 7, 1 } }, { 0 } });
    DressUpStudio *studio = Studio();
    DressUpNode *node = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1);
    Touch(static_cast<u16>(Where(node).x + 16), static_cast<u16>(Where(node).y + 16));
    // A point outside both the stage and the case, so the release has to start a return.
    Touch(120, 175);
    // The page is stepped by a direct call because the one pen is busy holding the accessory and
    // cannot press the page button.
    ASSERT_EQ(DressUpCase_StepPage(&studio->dressUpCase, 0, false), 1);
    Lift();
    // Taken after the release frame and compared after one more, so a return that moved during the
    // page fall would show as a difference.
    const Sprite3DPoint let = Where(node);
    StudioFrame();
    EXPECT_EQ(Where(node).x, let.x) << "held still while the page falls";
    EXPECT_EQ(Where(node).y, let.y);
    EXPECT_EQ(DressUpController_CountReturns(&studio->controller), 1u);
    // The waiting return goes on by itself after the fall; no further touch is needed.
    ASSERT_TRUE(RunUntil([&] { return DressUpController_CountReturns(&studio->controller) == 0; }, 60));
    EXPECT_EQ(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1), node) << "back on page 0, which is not shown";
    EXPECT_EQ(DressUpNode_GetClip(node)->quad->draw, 0);
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, APageChangeDropsTheNewPageFrom132PixelsUpAtItsRates)
{
    // Five accessories of page 1 (ids 6-11), one of page 0.
    OpenStudio({ { { 1, 1 }, { 6, 5 } }, { 0 } });
    DressUpStudio *studio = Studio();
    DressUpNode *head = &studio->dressUpCase.pages[0].pages[1];
    std::vector<DressUpNode *> nodes;
    std::vector<s32> rest;
    // Keeps the nodes in list order, front to back, with their resting heights. The order matters
    // because the fall starts from the back of the list.
    for (DressUpNode *n = head->next; n != head; n = n->next) {
        nodes.push_back(n);
        rest.push_back(Where(n).y);
    }
    ASSERT_EQ(nodes.size(), 5u);
    ASSERT_EQ(DressUpCase_ShowPage(&studio->dressUpCase, 0, 1), 1);
    EXPECT_EQ(DressUpCase_ShowPage(&studio->dressUpCase, 0, 0), 0) << "refused while one runs";
    StudioFrame(); // step 0: the new page goes up 132
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(Where(nodes[i]).y, rest[i] - 132) << i;
    }
    StudioFrame(); // step 1: the old page's one node falls, rate 2
    StudioFrame(); // step 2: rate 5 / 2 + 1 = 3 from the back
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Three of the five nodes have started, those at indexes 2, 3 and 4, each moving 44
        // pixels, a third of the 132.
        EXPECT_EQ(Where(nodes[i]).y, rest[i] - 132 + (i >= 2 ? 44 : 0)) << i;
    }
    StudioFrame(); // the front two start
    EXPECT_EQ(Where(nodes[0]).y, rest[0] - 132 + 44);
    // The last node has now made two of its three steps of 44, one ahead of the front two, so the
    // page falls staggered.
    EXPECT_EQ(Where(nodes[4]).y, rest[4] - 132 + 88);
    Settle(10);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(Where(nodes[i]).y, rest[i]) << i << " fell 132 in all";
    }
    EXPECT_EQ(studio->dressUpCase.animating, 0);
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, BackdropsSitNineAPageTheTenthAtTheFirstPlaceOfPageOne)
{
    // The ids run downwards so that a grid sorted by id instead of by the order obtained would
    // fail.
    OpenStudio({ { { 1, 1 } }, { 17, 16, 15, 14, 13, 12, 11, 10, 9, 8 } });
    const Sprite3DPoint first = Where(CaseNode(DRESS_UP_NODE_BACKDROP, 0, 17));
    EXPECT_EQ(first.x, 16);
    EXPECT_EQ(first.y, 24);
    // The ninth backdrop has slot 8, column 2 and row 2: x is 16 + 2 * 32 = 80 and y is 24 + 2 *
    // 40 = 104.
    const Sprite3DPoint ninth = Where(CaseNode(DRESS_UP_NODE_BACKDROP, 0, 9));
    EXPECT_EQ(ninth.x, 80);
    EXPECT_EQ(ninth.y, 104);
    DressUpNode *tenth = CaseNode(DRESS_UP_NODE_BACKDROP, 1, 8);
    ASSERT_NE(tenth, nullptr);
    EXPECT_EQ(Where(tenth).x, 16);
    EXPECT_EQ(Where(tenth).y, 24);
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, TheCreatureDraggedRightStopsAt246AndItsGroupIsPulledBack)
{
    OpenStudio({ { { 2, 1 } }, { 0 } });
    DressUpStudio *studio = Studio();
    // A 64-pixel accessory (visible 24 x 24) worn on the creature's right side.
    DressUpNode *node = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 2);
    DragNodeTo(node, 190, 20, 32);
    ASSERT_EQ(studio->stage.worn.next, node);
    // Read before the drag, because the distance check below needs the creature's visible left
    // edge at its starting corner x of 152.
    const ClipInsets insets = DressUpNode_GetInsets(studio->stage.creatureNode);
    // Grab the creature's body at its centre and pull far right.
    Touch(192, 62);
    ASSERT_EQ(studio->controller.hand->held, studio->stage.creatureNode);
    // The pen asks for 58 pixels to the right, more than the group has room for. The rectangles
    // are read with the pen still down, so they show the limit during the drag and not a
    // correction at the release.
    Touch(250, 62);
    const DressUpRect creature = DressUpNode_GetVisibleRect(studio->stage.creatureNode);
    const DressUpRect worn = DressUpNode_GetVisibleRect(node);
    EXPECT_LE(creature.right, 246);
    EXPECT_EQ(worn.right, 246) << "the worn accessory's excess pulled the group back";
    // The distance between the visible left edges must equal the one before the drag; 190 + 20 is
    // the accessory's corner plus its 20-pixel transparent border, (64 - 24) / 2.
    EXPECT_EQ(worn.left - creature.left, 190 + 20 - (152 + insets.left)) << "the group moved together";
    Lift();
    // The creature is a member of the worn list itself. In a circular list the head's prev is the
    // last entry, the one drawn furthest back.
    EXPECT_EQ(studio->stage.worn.prev, studio->stage.creatureNode) << "the creature goes behind what it wears";
    Finish({ true, false });
}

TEST_F(DressUpStudioTest, DamagedGraphicsAndAForeignPhotoGiveADefinedResult)
{
    // Accessory 1's texture missing, 4's of 128 pixels, 5's shorter than it claims.
    archive_ = test::DressUpArchiveMembers();
    // The texture of accessory n is archive member n + 1, so members 2, 5 and 6 belong to
    // accessories 1, 4 and 5.
    archive_[2] = std::vector<u8>(4, 0);
    archive_[5] = test::TextureFile(128, test::SquareTexture(128, 0, 128, 1));
    std::vector<u8> shortTexture = test::AccessoryTexture(5);
    shortTexture.resize(shortTexture.size() - 100);
    archive_[6] = shortTexture;
    archive_[235] = { 7, 7, 7 }; // palette numbers past the accessory palette's three
    editSave_ = [](DressUpData *data) {
        data->photos[0].magic = 0xBEEF;
        // A count nibble of 15 for accessory 3 reads as 9.
        data->accessoryCase.words[0] |= 0xFu << 12;
        // Two backdrops with one order, one past the last.
        data->accessoryCase.backdropOrder[6] = 0;
        data->accessoryCase.backdropOrder[7] = 0;
        data->accessoryCase.backdropOrder[8] = 40;
    };
    // No backdrops are added here, so the only ones in the case come from the orders written by
    // editSave_.
    OpenStudio({ { { 1, 1 }, { 4, 1 }, { 5, 1 } }, {} });
    DressUpStudio *studio = Studio();
    EXPECT_EQ(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 1), nullptr) << "no texture, no clip";
    EXPECT_EQ(CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 5), nullptr) << "short data, no clip";
    DressUpNode *wide = CaseNode(DRESS_UP_NODE_ACCESSORY, 0, 4);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(Where(wide).x, 10) << "wider than the case: at its corner";
    EXPECT_EQ(DressUpList_Count(&studio->dressUpCase.pages[0].pages[0]), 10u) << "nine of accessory 3 and accessory 4";
    EXPECT_EQ(DressUpList_Count(&studio->dressUpCase.pages[1].pages[0]), 1u) << "one backdrop has order 0";
    Tap(test::kDressUpDoneX, test::kDressUpDoneY);
    Finish({ true, true });
    EXPECT_EQ(*VarsFlags_GetVarAddress(vars_, kResultVar), 1);
    EXPECT_EQ(Photo()->magic, DRESS_UP_PHOTO_TAKEN) << "the foreign record was cleared and written";
    // Nothing was put on the creature, so no accessory slot may be marked as used, whatever the
    // foreign record held.
    EXPECT_EQ(DressUpPhoto_GetClipMask(Photo()), 0u);
}


TEST_F(DressUpStudioTest, TheStoredCreatureIsRebuiltWithItsSpeciesPersonalityOwnerNicknameAndForm)
{
    OpenStudio({ { { 1, 1 } }, { 0 } });
    // A new creature reads its kind, growth, moves and evolutions.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::LearnsetMember({})));
    test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
    test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::EvolutionMember({})));
    CreatureRecord source = test::MakeCreature({ .species = 25 });
    DressUpPhoto photo {};
    // The record is cleared first so that what is read back can come only from SetCreature.
    DressUpPhoto_Clear(&photo);
    DressUpPhoto_SetCreature(&photo, &source, 128, 96, -2);
    PhotoCreature stored {};
    DressUpPhoto_GetCreature(&photo, &stored);
    EXPECT_EQ(stored.x, 128);
    EXPECT_EQ(stored.y, 96);
    EXPECT_EQ(stored.depth, -2);
    // Built from the stored data alone, so a field that matches the source must have passed
    // through the photo record.
    CreatureRecord rebuilt {};
    PhotoCreature_MakeCreature(&stored, &rebuilt);
    for (u32 field : { CREATURE_VALUE_SPECIES, CREATURE_VALUE_PERSONALITY, CREATURE_VALUE_OWNER_ID,
             CREATURE_VALUE_FORM }) {
        EXPECT_EQ(Creature_GetValue(&rebuilt, field, nullptr), Creature_GetValue(&source, field, nullptr)) << field;
    }
    // Takes the studio down in the normal way, with a no at the second question so that no photo
    // is saved.
    Finish({ true, false });
}

} // namespace
