// Talking to the linked player in the real window: the greeting by the
// partner's stars (three: entry 5) with the partner's name, then the
// partner's trainer card.
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link_rooms/battle_table_room.h"
#include "game/link_rooms/talk.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "support/battle_room_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/trainer_card_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Runs one talk in a forked child, from the greeting to the trainer card and back to the map, and
// checks it through two pictures and three printed lines. The services in kRoom answer from
// constants, so the partner stands on the tile ahead wherever the player is, and sCard is the one
// record they hand out. The child fills sCard, registers kRoom, starts the talk and then steps
// frames until each stage is reached. Its count of failed comparisons becomes the exit code the
// parent checks.
TrainerCardRecord sCard;

u32 PartnerX(u32 id)
{
    // Id 0 gets the same tile that AheadX and AheadZ report, 3 and 4; any other id gets 0xFFFF,
    // which never matches it.
    return id == 0 ? 3 : 0xFFFF;
}
u32 PartnerZ(u32 id)
{
    return id == 0 ? 4 : 0xFFFF;
}
u32 AheadX(u32)
{
    return 3;
}
u32 AheadZ(u32)
{
    return 4;
}
const void *Card(u32 id)
{
    return id == 0 ? &sCard : nullptr;
}
const BattleRoomServices kRoom = { nullptr, nullptr, nullptr, PartnerX, PartnerZ, AheadX, AheadZ, Card };

struct TalkScene : test::SceneWindow {
    std::unique_ptr<test::LinkSeam> seam;

    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::BattleRoomBanks();
        // emplace keeps a bank the room's set already holds, so on a shared number the room's
        // texts win; the card's texts replace theirs either way.
        for (const auto &[bank, data] : test::StartMenuBanks()) {
            banks.emplace(bank, data);
        }
        banks[test::kCardTextBank] = test::TrainerCardTextBank();
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteTrainerCardArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        return OpenWindowOn(tree);
    }

    // The partner R (link id 0) with its info; the game is child 1.
    bool Link()
    {
        seam = std::make_unique<test::LinkSeam>(1, 1);
        seam->SetTakeServices(true);
        seam->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        seam->Start();
        CommInfo_Init(save, nullptr);
        CommPlayerInfo info {};
        const test::Codes name = test::GameChars("RIVAL");
        std::copy(name.begin(), name.end(), info.trainer.name);
        info.trainer.name[name.size()] = CHAR_END;
        info.trainer.id = test::kPartnerTrainerId;
        seam->PeerBroadcast(COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE);
        // The profile is polled while the seam alone is stepped, not the scene. After 60 frames
        // without one the result is false and the child ends with 91.
        for (int i = 0; i < 60 && CommInfo_GetPlayerProfile(0) == nullptr; i++) {
            seam->Frame();
        }
        return CommInfo_GetPlayerProfile(0) != nullptr;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    const TrainerCardScreen *CardScreen() const
    {
        const Process *child = field->processBlock->childProcess;
        // The data is cast only when the child's main step is the card's; no child, or another
        // screen, gives null.
        return child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
            ? static_cast<const TrainerCardScreen *>(child->data)
            : nullptr;
    }
};

// 90 and 91 mark a set-up that stopped early; a full run returns 0 to 2, the number of pictures
// that differ.
int RunDemonstration()
{
    // The card prints the day the game started, the map's light the hour.
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    TalkScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    if (!scene.Link()) {
        return 91;
    }
    // The record is built from the own field first, then stars, id and name are overwritten to
    // make it the partner's.
    TrainerCard_Build(0, 0, 0, 0, scene.field, &sCard);
    sCard.stars = 3;
    sCard.trainerId = 4242;
    const test::Codes name = test::GameChars("RIVAL");
    for (size_t i = 0; i < name.size(); ++i) {
        sCard.name[i] = name[i];
    }
    sCard.name[name.size()] = CHAR_END;
    BattleRoom_RegisterServices(&kRoom);
    const bool started = TalkToPlayer_TryStart(scene.field);
    // The greeting prints at the options' speed: it is whole long before.
    for (int i = 0; i < 90; ++i) {
        scene.Frame();
    }
    std::printf("talk %d state %d greeting %d\n", started ? 1 : 0, TalkToPlayer_GetState(), TalkToPlayer_GetGreeting());
    int failures = scene.Compare("talk_greeting.png") != 0;
    scene.Press(SIM_BUTTON_A);
    bool card = false;
    for (int i = 0; i < 160 && !card; ++i) {
        scene.Frame();
        const TrainerCardScreen *screen = scene.CardScreen();
        // The input state is not enough: the wipe must be over too, or the picture could catch it
        // halfway.
        card = screen != nullptr && screen->state == TRAINER_CARD_STATE_INPUT && ScreenWipe_IsDone();
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("card %d\n", card ? 1 : 0);
    failures += scene.Compare("talk_card.png") != 0;
    bool back = false;
    for (int i = 0; i < 200 && !back; ++i) {
        // B goes out on even frames only, so each one is a new press, and only while the card is
        // up, so none reaches the map.
        scene.Frame(scene.CardScreen() != nullptr && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B }
                                                                : std::vector<SimButton> {});
        back = TalkToPlayer_GetState() == -1 && FieldSystem_IsMapActive(scene.field) && ScreenWipe_IsDone();
    }
    std::printf("back %d\n", back ? 1 : 0);
    std::printf("failures %d\n", failures);
    // Flushed before the teardown, so the lines are out even if that fails.
    std::fflush(stdout);
    BattleRoom_RegisterServices(nullptr);
    scene.seam.reset();
    CommState_Destroy();
    scene.CloseWindowScene();
    return failures;
}

TEST(TalkGolden, TheGreetingNamesThePartnerByItsStarsAndItsCardFollows)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The exit code counts only pictures, so these lines catch a talk that never started, a card
    // that never opened or a map that never came back.
    EXPECT_NE(child.output.find("talk 1 state 1 greeting 5\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("card 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("back 1\n"), std::string::npos) << child.output;
}

} // namespace
