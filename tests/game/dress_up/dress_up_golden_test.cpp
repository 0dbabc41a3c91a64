// The dress-up studio in the real window, reached as a player reaches it:
// home's person runs script command 166 for party slot 0 with the
// explanations, over a case of accessories of 16, 32 and 64 pixels and two
// backdrops. Goldens: the explanation after the wipe (case page 0, the
// stage with the creature, message 47), one accessory dropped on the
// creature and one beside it, backdrop 5 applied by its icon, and the first
// question after done; yes, yes: the photo, the script's result. Then the
// script's command 167 shows photo 0 framed on the upper screen (golden)
// until A, and the map returns.
#include "game/data/goods/dress_up_data.h"
#include "game/data/storage/party.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/dress_up/photo_viewer.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Each variable belongs to one command: 166 answers in kResultVar, 167 and 168 in kViewerVar. The
// closing print gives the viewer's first, so "result 0 1" means 0 in kViewerVar and 1 in
// kResultVar.
constexpr u16 kResultVar = 0x4000;
constexpr u16 kViewerVar = 0x4001;
constexpr u32 kLowerArchive = 12;

// The viewer's lower screen: a grey panel with a dark border.
void WriteViewerLowerScreen()
{
    // Members 10, 11 and 12 are tiles, screen and palette, and have to agree with each other. The
    // callback returns 3 on the outermost cells of the 32 by 24 grid (column 0 or 31, row 0 or 23)
    // and 1 inside; palette entry 3 is the darkest.
    test::WriteArchiveMembers(Archive_GetPath(kLowerArchive),
        { { 10, test::PanelTiles() },
            { 11, test::PanelScreen(32, 24, [](u32 x, u32 y) { return x == 0 || y == 0 || x == 31 || y == 23 ? 3u : 1u; }) },
            { 12, test::PaletteFile({ 0, test::Rgb15(20, 20, 22), test::Rgb15(12, 12, 14), test::Rgb15(4, 4, 6) }) } });
}

std::vector<u8> StudioScript()
{
    // The order matters: the studio writes photo 0, and only then can the viewer show it. The
    // viewer runs between CloseMap and OpenMap, so the map is back before the person is released.
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::OpenDressUp).Value(0).Var(kResultVar).Value(1);
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::ViewDressUpPhoto).U16(0).Var(kViewerVar).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct StudioScene : test::SceneWindow {
    bool Open()
    {
        // The whole data set is written before the window opens on it. The script is built twice
        // from the same function, once for the scene data and once for member 0 of the field tree,
        // so both hold the same commands.
        test::WriteSceneData(StudioScript(), test::SceneTexts(), {}, test::DressUpBanks());
        test::WriteDressUpScene({ 25 });
        WriteViewerLowerScreen();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, StudioScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // The confirm screen waits for the main loop's blend fades.
        RunFadesEachFrame(false);
        return true;
    }

    // Tests the condition before it runs a frame, so a state already reached costs no time and the
    // picture does not move on. While no studio is running it just keeps stepping, which lets
    // callers wait before the studio has started.
    bool WaitFor(const std::function<bool(const DressUpStudio *)> &done, int frames = 400)
    {
        for (int i = 0; i < frames; ++i) {
            const DressUpStudio *studio = DressUpStudio_GetRunning();
            if (studio != nullptr && done(studio)) {
                return true;
            }
            Frame();
        }
        return false;
    }

    void Touch(u16 x, u16 y, bool down)
    {
        // The touch state is set first and then one frame runs, so each call is one sample of the
        // pen as the game sees it.
        test::SetTouch(x, y, down ? 1 : 0);
        Frame();
    }

    // A tap takes two frames, one with the pen down and one with it up; the position no longer
    // matters on release.
    void Tap(u16 x, u16 y)
    {
        Touch(x, y, true);
        Touch(0, 0, false);
    }
};

DressUpNode *CaseNode(DressUpStudio *studio, s32 kind, u32 page, s32 id)
{
    // The list is a ring whose head only marks the start: the walk begins after it and stops on
    // coming back to it, so an empty page gives null. With several copies of an id the first in
    // list order is returned.
    DressUpNode *head = &studio->dressUpCase.pages[kind].pages[page];
    for (DressUpNode *node = head->next; node != head; node = node->next) {
        if (DressUpNode_GetClip(node)->id == id) {
            return node;
        }
    }
    return nullptr;
}

// Picks a node up at (its corner + grab) and lets it go with its corner at (x, y).
void DragNode(StudioScene &scene, DressUpNode *node, s32 x, s32 y, s32 grab)
{
    s32 fromX = 0;
    s32 fromY = 0;
    DressUpNode_GetPosition(node, &fromX, &fromY);
    // The same grab offset is added at both ends, so it cancels out. For a target of (176, 46) and
    // a grab of 16 the pen ends at (192, 62) and the corner lands on (176, 46). Press, move and
    // release take a frame each.
    scene.Touch(static_cast<u16>(fromX + grab), static_cast<u16>(fromY + grab), true);
    scene.Touch(static_cast<u16>(x + grab), static_cast<u16>(y + grab), true);
    scene.Touch(0, 0, false);
}

// Runs in the child process. Its return value becomes the exit code: 90 to 94 name the step that
// was never reached, smaller numbers count the goldens that differ, and 0 is a pass.
int RunStudio()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    StudioScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    Input_Init();
    SaveData *save = scene.field->saveData;
    // The species has to be the one WriteDressUpScene was given, 25, as the synthetic data is
    // written for that one.
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    Party_AddCreature(SaveData_GetParty(save), &creature);
    DressUpData *data = SaveData_GetDressUpData(save);
    // Five ids once and id 1 twice make 5 + 2 = 7 clips, the count expected on page 0. The second
    // copy of id 1 is needed for the second drag below.
    for (u32 id : { 0u, 1u, 2u, 3u, 4u, 5u }) {
        AccessoryCase_Add(&data->accessoryCase, id, id == 1 ? 2 : 1);
    }
    AccessoryCase_AddBackdrop(&data->accessoryCase, 2);
    AccessoryCase_AddBackdrop(&data->accessoryCase, 5);
    // A fixed seed, set before the script starts, keeps anything drawn from this generator the
    // same from run to run, as the goldens need.
    RandomMT_Init(2024);
    scene.TalkToPersonOne();
    if (!scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 5; })) {
        std::printf("no explanation\n");
        return 91;
    }
    // This pointer is used only up to the first question's print, while the studio still runs.
    // Later checks ask DressUpStudio_GetRunning again.
    DressUpStudio *studio = DressUpStudio_GetRunning();
    std::printf("explained %d/%d page %u clips %u markers %u of %u\n", studio->top.lastBank, studio->top.lastEntry,
        studio->dressUpCase.pages[0].current, DressUpList_Count(&studio->dressUpCase.pages[0].pages[0]),
        studio->top.shownCount, studio->top.limit);
    int failures = scene.Compare(__FILE__, "dress_up_explained.png") != 0;

    scene.Tap(60, 60);
    if (!scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 6; })) {
        std::printf("no dressing\n");
        return 92;
    }
    // The node is looked up anew for each drag, because the first copy has left the case by the
    // second one.
    DragNode(scene, CaseNode(studio, 0, 0, 1), 176, 46, 16);
    DragNode(scene, CaseNode(studio, 0, 0, 1), 214, 109, 16);
    scene.Frame();
    // Worn and loose together hold one node more than the stage counts: 2 + 1 against 2
    // accessories.
    std::printf("stage %d worn %u loose %u markers %u message %d/%d\n", studio->stage.count,
        DressUpList_Count(&studio->stage.worn), DressUpList_Count(&studio->stage.loose), studio->top.shownCount,
        studio->top.lastBank, studio->top.lastEntry);
    failures += scene.Compare(__FILE__, "dress_up_dressed.png") != 0;

    // These two taps lead to mode 1 with backdrop 5 applied, one of the two backdrops given above.
    // The frames after them let the change reach the screen before it is compared.
    scene.Tap(150, 170);
    scene.Tap(64, 40);
    for (int i = 0; i < 8; ++i) {
        scene.Frame();
    }
    std::printf("backdrop %d mode %d message %d/%d\n", studio->stage.backdrop, studio->mode, studio->top.lastBank,
        studio->top.lastEntry);
    failures += scene.Compare(__FILE__, "dress_up_backdrop.png") != 0;

    scene.Tap(test::kDressUpDoneX, test::kDressUpDoneY);
    if (!scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 8 && s->transitionDone == 0; })) {
        std::printf("no question\n");
        return 93;
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("question %d mode %d\n", studio->questionShown, studio->mode);
    failures += scene.Compare(__FILE__, "dress_up_question.png") != 0;

    scene.Tap(test::kDressUpYesX, test::kDressUpYesY);
    // Both conditions are needed to tell this question from the first, which was shown with
    // questionShown at 1.
    if (!scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 9 && s->questionShown == 2; })) {
        std::printf("no second question\n");
        return 94;
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    scene.Tap(test::kDressUpYesX, test::kDressUpYesY);
    // The studio has to end and the script has to reach its next command before a viewer exists,
    // so null counts as not yet.
    for (int i = 0; i < 400 && (PhotoViewer_GetRunning() == nullptr || PhotoViewer_GetRunning()->state != 3); ++i) {
        scene.Frame();
    }
    // If no viewer came up, nothing is printed or compared here; the parent then misses the
    // "viewer state" line and fails on that.
    if (const PhotoViewerState *viewer = PhotoViewer_GetRunning()) {
        std::printf("viewer state %u frame %u palette %u emblem %u shown %u\n", viewer->state, viewer->frameMember,
            viewer->framePalette, viewer->emblemAnimation, viewer->emblemShown);
        failures += scene.Compare(__FILE__, "photo_viewer_studio.png") != 0;
    }
    scene.Press(SIM_BUTTON_A);
    // Waits for both: the map is active again before the script has run its last commands, and the
    // script still runs while the map is closed.
    for (int i = 0; i < 900 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
    // The photo is read from the save data, which outlives the studio and the viewer. Its mask has
    // a bit for each accessory kept, so two give 3.
    const DressUpPhoto *photo = &data->photos[0];
    std::printf("map back %d studio %d viewer %d result %u %u photo %u mask %x backdrop %u\n",
        FieldSystem_IsMapActive(scene.field) ? 1 : 0, DressUpStudio_GetRunning() != nullptr ? 1 : 0,
        PhotoViewer_GetRunning() != nullptr ? 1 : 0, *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kViewerVar),
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kResultVar), photo->magic,
        DressUpPhoto_GetClipMask(photo), DressUpPhoto_GetBackdrop(photo));
    std::printf("failures %d\n", failures);
    // Flushed before the scene closes, so the lines the parent searches for are not left in the
    // buffer.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(DressUpGoldenTest, TheStudioDressedByTouchShowsInTheWindowAndSavesItsPhoto)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunStudio(); }, 240);
    // The exit code means something only if the child ended by itself, so this is asserted first.
    // The child's output goes with every failure, since it shows how far the run came.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    // The searched lines include their newline, so the last number has to match in full: "of 10"
    // would not pass for "of 100".
    EXPECT_NE(out.find("explained 385/47 page 0 clips 7 markers 0 of 10\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stage 2 worn 2 loose 1 markers 2 message 386/1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("backdrop 5 mode 1 message 388/5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("question 1 mode 4\n"), std::string::npos) << out;
    EXPECT_NE(out.find("viewer state 3 frame 128 palette 4 emblem 5 shown 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("map back 1 studio 0 viewer 0 result 0 1 photo 9029 mask 3 backdrop 5\n"), std::string::npos) << out;
}

// Command 168 on a contest photo from the builder: three accessories on
// and beside the creature, backdrop 9, rank 2, in category 3.
std::vector<u8> ContestViewerScript()
{
    // The category 3 given here must be the index of the contest photo that RunContestViewer fills
    // in.
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::CloseMap).Op(ScriptOp::ViewContestPhoto).U16(3).Var(kViewerVar);
    b.Op(ScriptOp::OpenMap).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Needs no studio and no touches: the photo is built straight into the save data. Returns 90 if
// the window fails to open, 91 if no viewer appears, otherwise the count of differing goldens.
int RunContestViewer()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    test::WriteSceneData(ContestViewerScript(), test::SceneTexts(), {}, test::DressUpBanks());
    test::WriteDressUpScene({ 25 });
    WriteViewerLowerScreen();
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 0, ContestViewerScript());
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    scene.RunUntilOpen(60);
    Input_Init();
    SaveData *save = scene.field->saveData;
    const CreatureRecord creature = test::MakeCreature({ .species = 25 });
    // Done once the field is open, since the save data is reached through it, and before the talk
    // that starts the script reading the photo.
    test::MakeContestPhoto(&SaveData_GetDressUpData(save)->contestPhotos[3], creature, 2,
        { { 1, 112, 80, -1 }, { 3, 130, 100, -3 }, { 2, 76, 140, -12 } }, 9);
    scene.TalkToPersonOne();
    for (int i = 0; i < 300 && (PhotoViewer_GetRunning() == nullptr || PhotoViewer_GetRunning()->state != 3); ++i) {
        scene.Frame();
    }
    const PhotoViewerState *viewer = PhotoViewer_GetRunning();
    if (viewer == nullptr) {
        return 91;
    }
    std::printf("contest viewer frame %u palette %u emblem %u shown %u rank %u type %u\n", viewer->frameMember,
        viewer->framePalette, viewer->emblemAnimation, viewer->emblemShown, viewer->rankEntry, viewer->typeEntry);
    int failures = scene.Compare(__FILE__, "photo_viewer_contest.png") != 0;
    // The other run leaves the viewer with A; this one uses B, so both buttons are covered. The
    // viewer pointer is not used after this press.
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 900 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
    std::printf("contest map back %d viewer %d result %u\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0,
        PhotoViewer_GetRunning() != nullptr ? 1 : 0, *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kViewerVar));
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(DressUpGoldenTest, AContestPhotoIsFramedWithItsContestCaption)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunContestViewer(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    // The frame, palette and emblem differ from those of the studio's photo (128, 4 and 5), so a
    // mix-up of the two kinds of photo would show here.
    EXPECT_NE(out.find("contest viewer frame 127 palette 3 emblem 3 shown 1 rank 44 type 48\n"), std::string::npos) << out;
    EXPECT_NE(out.find("contest map back 1 viewer 0 result 0\n"), std::string::npos) << out;
}

} // namespace
