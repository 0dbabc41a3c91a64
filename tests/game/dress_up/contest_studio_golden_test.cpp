// The contest studio in the real window, reached as a player reaches it:
// home's person creates an unlinked rank-0 contest with the hall's command
// 250 and runs it with command 257. Goldens: the introduction with the
// limit of 5, dressing with the clock at 60 and five markers, and the
// clock at 10 in the warning palette with one accessory on the creature
// and one apart. Done drops the clock to 0 at once and the wipe follows;
// the contest's photo holds only the accessory on the creature, and the
// map returns after the script's A.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/data/goods/dress_up_data.h"
#include "game/system/text/text_printer.h"
#include "support/acting_panel_driver.h"
#include "support/contest_hall_scene.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kPlaceVar = 0x4000;

std::vector<u8> ContestScript()
{
    ScriptBuilder b;
    test::ContestHallScript(b, 0, 0, 0);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlaceVar);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct ContestScene : test::ContestHallScene {
    bool WaitFor(const std::function<bool(const DressUpStudio *)> &done, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            const DressUpStudio *studio = ContestDressUp_GetRunning();
            if (studio != nullptr && done(studio)) {
                return true;
            }
            Frame();
        }
        return false;
    }

    void Touch(u16 x, u16 y, bool down)
    {
        test::SetTouch(x, y, down ? 1 : 0);
        Frame();
    }
};

DressUpNode *CaseNode(DressUpStudio *studio, s32 id)
{
    DressUpNode *head = &studio->dressUpCase.pages[DRESS_UP_NODE_ACCESSORY].pages[0];
    for (DressUpNode *node = head->next; node != head; node = node->next) {
        if (DressUpNode_GetClip(node)->id == id) {
            return node;
        }
    }
    return nullptr;
}

void Drop(ContestScene &scene, DressUpStudio *studio, s32 id, s32 x, s32 y, s32 grab)
{
    DressUpNode *node = CaseNode(studio, id);
    if (node == nullptr) {
        return;
    }
    s32 fromX = 0;
    s32 fromY = 0;
    DressUpNode_GetPosition(node, &fromX, &fromY);
    scene.Touch(static_cast<u16>(fromX + grab), static_cast<u16>(fromY + grab), true);
    scene.Touch(static_cast<u16>(x + grab), static_cast<u16>(y + grab), true);
    scene.Touch(0, 0, false);
}

int RunContest()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    ContestScene scene;
    if (!scene.Open({ .script = ContestScript() })) {
        return 90;
    }
    SaveData *save = scene.field->saveData;
    scene.AddEntrant();
    DressUpData *data = SaveData_GetDressUpData(save);
    for (u32 id : { 0u, 1u, 2u }) {
        AccessoryCase_Add(&data->accessoryCase, id, 3);
    }
    scene.TalkToPersonOne();
    // The introduction's first message (the limit) has printed in full; the next frame only notes it.
    if (!scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 3 && TextPrinter_IsActive(s->printer) == 0; },
            900)) {
        const DressUpStudio *s = ContestDressUp_GetRunning();
        std::printf("no introduction: studio %d state %u\n", s != nullptr ? 1 : 0, s != nullptr ? s->mainState : 0);
        return 91;
    }
    DressUpStudio *studio = ContestDressUp_GetRunning();
    std::printf("introduction limit %d markers %u\n", studio->limit, studio->top.limit);
    int failures = scene.Compare(__FILE__, "contest_studio_intro.png") != 0;

    if (!scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 13; }, 900)) {
        std::printf("no dressing\n");
        return 92;
    }
    std::printf("dressing clock %u digits %u%u markers %u\n", studio->top.timer.secondsShown,
        studio->top.timer.digits[0], studio->top.timer.digits[1], studio->top.limit);
    failures += scene.Compare(__FILE__, "contest_studio_dressing.png") != 0;

    Drop(scene, studio, 1, 176, 85, 16); // on the creature
    Drop(scene, studio, 0, 226, 20, 8);  // apart
    ContestTimer &timer = studio->top.timer;
    timer.frames = 11 * timer.framesPerSecond;
    if (!scene.WaitFor([](const DressUpStudio *s) { return s->top.timer.secondsShown == 10 && s->top.timer.pulseActive == 0; },
            400)) {
        std::printf("no warning\n");
        return 93;
    }
    std::printf("warning clock %u digits %u%u palette %u pulses %u stage %d\n", timer.secondsShown, timer.digits[0],
        timer.digits[1], timer.warning, timer.pulses, studio->stage.count);
    failures += scene.Compare(__FILE__, "contest_studio_warning.png") != 0;

    ContestPhoto *photo = studio->contestArgs->photo;
    scene.Touch(test::kDressUpDoneX, test::kDressUpDoneY, true);
    scene.Touch(0, 0, false);
    // Unlinked, done ends the clock at once: time is up within a few frames.
    const bool timeUp = scene.WaitFor([](const DressUpStudio *s) { return s->mainState == 15; }, 6);
    std::printf("done clock %u time up %d\n", timer.secondsShown, timeUp ? 1 : 0);
    for (int i = 0; i < 600 && ContestDressUp_GetRunning() != nullptr; ++i) {
        scene.Frame();
    }
    std::printf("studio ended %d photo %u mask %x rank %u\n", ContestDressUp_GetRunning() == nullptr ? 1 : 0,
        photo->magic, ContestPhoto_GetClipMask(photo), ContestPhoto_GetRank(photo));
    // The visual and acting rounds run between the studio and the map; the
    // player chooses on the acting round's panel.
    test::ActingPanelPlayer player;
    for (int i = 0; i < 12000 && !FieldSystem_IsMapActive(scene.field); ++i) {
        const ContestActingRoundData *acting = ContestActingRound_GetRunning();
        scene.Frame(player.Next(acting != nullptr ? acting->panel : nullptr));
    }
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 600 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    std::printf("map back %d script %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0,
        FieldSystem_HasTask(scene.field) ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(ContestStudioGoldenTest, AnUnlinkedRankZeroContestOpensWithTheTimedStudio)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunContest(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("introduction limit 5 markers 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("dressing clock 60 digits 60 markers 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("warning clock 10 digits 10 palette 1 pulses 1 stage 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("done clock 0 time up 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("studio ended 1 photo 9029 mask 1 rank 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("map back 1 script 0\n"), std::string::npos) << out;
}

} // namespace
