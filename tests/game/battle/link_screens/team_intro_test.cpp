// The link battle's screens as the battle application runs them in a
// two-player link battle against the fake partner, started from the
// field's link battle start (or the link room's): the versus screen's
// slide, shake and white exit, the results screen's push, marks and
// colours, the draw, the video save prompt, the journal entry, the team
// preview of a four-player battle, and screens over broken data.
#include "link_screen_fixture.h"

#include "game/battle/battle_app_link.h"
#include "game/battle/battle_system.h"
#include "game/data/records/battle_recording.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/link/comm_state.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

class TeamIntroTest : public test::LinkScreenFixture {};

std::vector<s32> ScrollsOf(const std::vector<TeamIntroView> &views, u32 layer)
{
    std::vector<s32> scrolls;
    for (const TeamIntroView &view : views) {
        scrolls.push_back(view.scrollX[layer]);
    }
    return scrolls;
}

TEST_F(TeamIntroTest, TheVersusScreenSlidesIn15FramesShakesAndLeavesWhite)
{
    LinkSetup(1);
    test::LinkBattlePartner partner;
    ASSERT_LT(RunBattleWith(partner), 4000);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
    const std::vector<TeamIntroView> versus = ViewsOf(TEAM_INTRO_VERSUS);
    ASSERT_FALSE(versus.empty());
    EXPECT_EQ(versus.front().stepCount, 5);

    // The slide: 15 moves of 16 pixels from 256 to 16, then 24.
    const std::vector<TeamIntroView> slide = AtStep(versus, 2);
    std::vector<s32> expected;
    for (s32 x = 256; x >= 16; x -= 16) {
        expected.push_back(x);
    }
    EXPECT_EQ(ScrollsOf(slide, 3), expected);
    ASSERT_EQ(slide.size(), 16u);
    for (u32 k = 1; k < slide.size(); k++) {
        EXPECT_EQ(slide[k].ballX[0], 24 + 16 * static_cast<s32>(k) - 256) << k;
        EXPECT_EQ(slide[k].ballX[6], 136 + 256 - 16 * static_cast<s32>(k)) << k;
        EXPECT_EQ(slide[k].scrollX[2], -256 + 16 * static_cast<s32>(k));
    }
    const std::vector<TeamIntroView> shake = AtStep(versus, 3);
    ASSERT_GE(shake.size(), 26u);
    EXPECT_EQ(shake[0].scrollX[3], 24);
    EXPECT_EQ(shake[0].scrollX[2], -24);
    EXPECT_EQ(shake[0].ballX[0], 24);

    // The shake: 24 seeded offsets within the ranges, none keeping the
    // last one's sign, then back to rest.
    s32 lastX = 0, lastY = 0;
    u32 moved = 0;
    for (u32 c = 1; c <= 24; c++) {
        const s32 dx = shake[c].scrollX[3] - 24;
        const s32 dy = shake[c].scrollY[3];
        EXPECT_EQ(shake[c].scrollX[2], dx - 24);
        EXPECT_EQ(shake[c].ballX[0], 24 + dx) << "balls shake with the panels";
        EXPECT_EQ(shake[c].ballY[0], 160 + dy);
        // Drawn in [-4, 3] and [-2, 1]; a negated -4 or -2 reaches 4 or 2.
        EXPECT_LE(std::abs(dx), 4);
        EXPECT_LE(std::abs(dy), 2);
        EXPECT_FALSE((dx > 0 && lastX > 0) || (dx < 0 && lastX < 0)) << c;
        EXPECT_FALSE((dy > 0 && lastY > 0) || (dy < 0 && lastY < 0)) << c;
        moved += dx != 0 ? 1 : 0;
        lastX = dx;
        lastY = dy;
    }
    EXPECT_GT(moved, 12u) << "the offsets are drawn, not fixed";
    EXPECT_EQ(shake[25].scrollX[3], 24);
    EXPECT_EQ(shake[25].scrollY[3], 0);
    EXPECT_EQ(shake[25].ballX[0], 24);

    // The exit: sound 1817, the panels leave 16 pixels a frame, white.
    const std::vector<TeamIntroView> exit = AtStep(versus, 4);
    ASSERT_GE(exit.size(), 9u);
    for (u32 k = 1; k < 9; k++) {
        EXPECT_EQ(exit[k].scrollX[3], 24 + 16 * static_cast<s32>(k));
        EXPECT_EQ(exit[k].ballX[0], 24 - 16 * static_cast<s32>(k));
    }
    EXPECT_EQ(Sounds(versus.back()), (std::vector<u32> { 1813, 1817 }));
    EXPECT_EQ(wipeColourAfterVersus_, 0x7FFF) << "the versus screen ends white";
    ASSERT_FALSE(partner.SyncPoints().empty());
    EXPECT_EQ(partner.SyncPoints().back(), 62u);
    EXPECT_NE(std::find(partner.SyncPoints().begin(), partner.SyncPoints().end(), 61u), partner.SyncPoints().end());
}

TEST_F(TeamIntroTest, BallsArePackedFromTheFirstAndTwoPlayersHideTheRepeatedNames)
{
    LinkSetup(1);
    ASSERT_LT(RunBattle(), 4000);
    const std::vector<TeamIntroView> shake = AtStep(ViewsOf(TEAM_INTRO_VERSUS), 3);
    ASSERT_FALSE(shake.empty());
    const TeamIntroView &view = shake.front();
    // Own: healthy, fainted, (egg left out), poisoned; the partner's one
    // creature comes without HP.
    const u8 expected[TEAM_INTRO_BALLS] = { 1, 3, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0 };
    for (u32 i = 0; i < TEAM_INTRO_BALLS; i++) {
        EXPECT_EQ(view.ballAnimation[i], expected[i]) << i;
    }
    EXPECT_EQ(view.ballX[1], 24 + 19);
    EXPECT_EQ(view.ballX[3], 81) << "slot 1 shows the last three of stand 0";
    EXPECT_EQ(view.ballY[6], 48);
    EXPECT_EQ(view.nameShown[0], 1);
    EXPECT_EQ(view.nameShown[1], 0);
    EXPECT_EQ(view.nameShown[2], 1);
    EXPECT_EQ(view.nameShown[3], 0);
    EXPECT_EQ(view.nameX[0], 15);
    EXPECT_EQ(view.nameY[0], 134);
    EXPECT_EQ(view.nameY[2], 22);
}

TEST_F(TeamIntroTest, AWinPushesTheLoserOpensTheBannerMarksAndRecoloursTheRightTeam)
{
    LinkSetup(1);
    test::LinkBattlePartner partner;
    ASSERT_LT(RunBattleWith(partner), 4000);
    const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().stepCount, 19);
    EXPECT_EQ(AtStep(results, 2).size(), 21u) << "20 moves at speed 12";
    EXPECT_EQ(AtStep(results, 2).back().scrollX[3], 256 - 12 * 20);

    // The bump: 6 frames, 10 pixels toward the loser (the right team).
    // Its first frame follows the side's decision in the same frame; the
    // sixth moves on to the next step.
    std::vector<TeamIntroView> bump = AtStep(results, 7);
    ASSERT_EQ(bump.size(), 5u);
    bump.push_back(AtStep(results, 8).front());
    const s32 offsets[] = { 6, 6, 6, 10, 10, 10 };
    const s32 scrolls[] = { 18, 18, 18, 14, 14, 14 };
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(bump[k].ballX[0] - 24, offsets[k]) << k;
        EXPECT_EQ(bump[k].scrollX[3], scrolls[k]) << k;
        EXPECT_EQ(bump[k].scrollX[2], scrolls[k] - 48) << k;
    }
    EXPECT_EQ(AtStep(results, 8).front().winnerRight, 0u);
    // The banner opens over 17 calls: the first in the frame its wait is
    // set, the last moves on.
    EXPECT_EQ(AtStep(results, 9).size(), 16u);
    // The marks: the win at 48 (the own, left team), the loss at 208.
    const TeamIntroView marked = AtStep(results, 12).front();
    EXPECT_EQ(marked.markX[0], 48);
    EXPECT_EQ(marked.markX[1], 208);
    EXPECT_EQ(marked.markY[0], 72);
    EXPECT_EQ(marked.markAnimation[0], 0);
    EXPECT_EQ(marked.markAnimation[1], 1);
    EXPECT_EQ(marked.markShown[0], 1);
    EXPECT_EQ(marked.markShown[1], 1);
    EXPECT_EQ(AtStep(results, 10).front().markShown[0], 0) << "hidden until their step";
    ASSERT_EQ(paletteAtEnd_.size(), 256u);
    EXPECT_EQ(paletteAtEnd_[48 + 2], test::kLoserColour) << "line 3, the right team's";
    EXPECT_EQ(paletteAtEnd_[1], test::kLeftTeamColour);
    EXPECT_EQ(Sounds(results.back()), (std::vector<u32> { 2130, 2131, 1818, 1819 }));
    EXPECT_EQ(wipeColourAtClose_[TEAM_INTRO_RESULTS], 0x0000) << "the results screen ends black";
    ASSERT_FALSE(partner.SyncPoints().empty());
    EXPECT_EQ(partner.SyncPoints().back(), 62u);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
}

// The marks by the own stand and the result: the win mark at 48 when the
// left team (stands 0 and 2) won, at 208 when the right team did.
TEST_F(TeamIntroTest, TheWinMarkStandsOnTheWinnersSide)
{
    struct Case {
        u32 ownNetId;
        u32 outcome;
        s16 winX;
        u32 recoloured; // first colour of the line that turned grey
    };
    const Case cases[] = { { 0, 1, 48, 48 + 2 }, { 0, 2, 208, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome);
        views_.clear();
        LinkSetup(c.outcome);
        test::LinkBattlePartner partner(c.ownNetId);
        ASSERT_LT(RunBattleWith(partner), 4000);
        const std::vector<TeamIntroView> marked = AtStep(ViewsOf(TEAM_INTRO_RESULTS), 12);
        ASSERT_FALSE(marked.empty());
        EXPECT_EQ(marked.front().markX[0], c.winX);
        EXPECT_EQ(marked.front().markX[1], c.winX == 48 ? 208 : 48);
        EXPECT_EQ(paletteAtEnd_[c.recoloured], test::kLoserColour);
    }
}

TEST_F(TeamIntroTest, ADrawTakesThe13StepsWithTheDrawMarkAndNoNewColours)
{
    LinkSetup(5);
    ASSERT_LT(RunBattle(), 4000);
    const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().stepCount, 13);
    const TeamIntroView marked = AtStep(results, 8).front();
    EXPECT_EQ(marked.markX[0], 128);
    EXPECT_EQ(marked.markAnimation[0], 2);
    EXPECT_EQ(marked.markShown[0], 1);
    EXPECT_EQ(marked.markShown[1], 0);
    EXPECT_EQ(Sounds(results.back()), (std::vector<u32> { 2130, 1818 })) << "no push, no recolouring";
    EXPECT_EQ(paletteAtEnd_[48 + 2], test::kRightTeamColour);
    EXPECT_EQ(paletteAtEnd_[1], test::kLeftTeamColour);
    EXPECT_EQ(page_.interactions[0][1] >> 2, 2) << "a draw in the journal";
}

// The journal's kind by the link's service (the partner's own link, 0
// here, is service 1), the link room's map before any service; a service
// of no battle kind adds nothing.
TEST_F(TeamIntroTest, TheJournalKeepsTheOpponentByServiceOrTheLinkRoom)
{
    struct Case {
        u32 mapId;
        u32 service; // 0: none named
        u32 outcome;
        u8 kind;     // 0: no entry
        u8 result;
    };
    const Case cases[] = {
        { 0, 0, 1, JOURNAL_LINK_BATTLE_SINGLE, 0 },
        { 466, 0, 2, JOURNAL_LINK_BATTLE_LINK_ROOM, 1 },
        { 0, 1, 2, JOURNAL_LINK_BATTLE_SINGLE, 1 },
        { 0, 2, 1, JOURNAL_LINK_BATTLE_DOUBLE, 0 },
        { 0, 3, 5, JOURNAL_LINK_BATTLE_MIXED, 2 },
        { 466, 3, 1, JOURNAL_LINK_BATTLE_LINK_ROOM, 0 },
        { 0, 7, 1, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.mapId << " service " << c.service);
        page_ = {};
        LinkSetup(c.outcome);
        location_.mapId = static_cast<s32>(c.mapId);
        test::LinkBattlePartner partner(0, 2, c.service);
        ASSERT_LT(RunBattleWith(partner), 4000);
        EXPECT_EQ(page_.interactions[0][0], c.kind);
        if (c.kind == 0) {
            EXPECT_EQ(page_.interactions[0][2], 0);
            continue;
        }
        EXPECT_EQ(page_.interactions[0][1] >> 2, c.result);
        EXPECT_EQ(page_.interactions[0][1] & 3, TrainerClass_GetGender(5)) << "the partner's trainer class";
        const std::vector<u8> rival = test::LinkBattlePartner::TrainerInfoBlock();
        EXPECT_EQ(page_.interactions[0][2], rival[0]);
        EXPECT_EQ(page_.interactions[0][3], rival[1]);
    }
}

// The save prompt: A only with the video item (recording allowed), no
// goes back to message 0, yes saves the video into slot 0 (message 6 and
// sound 1563; message 7 when the recording no longer fits), a stored
// video asks message 2, and without a yes nothing is saved.
TEST_F(TeamIntroTest, TheSavePromptAnswersAOnlyWhenAllowedAndSavesOnlyOnYes)
{
    enum Answer { NONE, YES, NO };
    struct Case {
        const char *name;
        bool item;
        Answer answer;
        bool tooLong; // the recording outgrows what a slot keeps as yes is given
        bool saves;         // the save ran, with either outcome
        std::vector<u32> messages; // in order, repeats folded
        bool savedSound;
    };
    // In this order: slot 0 holds a video from "yes, saved" on.
    const Case cases[] = {
        { "never asked", true, NONE, false, false, { 0, 9 }, false },
        { "no video item", false, YES, false, false, { 0, 9 }, false },
        { "yes, too long by then", true, YES, true, true, { 0, 1, 5, 8, 7, 9 }, false },
        { "no", true, NO, false, false, { 0, 1, 0, 9 }, false },
        { "yes, saved", true, YES, false, true, { 0, 1, 5, 8, 6, 9 }, true },
        { "stored video", true, YES, false, true, { 0, 2, 5, 8, 6, 9 }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        views_.clear();
        LinkSetup(1, true, c.item);
        std::vector<u32> messages;
        int asked = 0;
        bool answered = false;
        int pressFrames = 0;
        onFrame_ = [&](const TeamIntroView &view) {
            if (view.mode != TEAM_INTRO_RESULTS) {
                return;
            }
            if (messages.empty() || messages.back() != view.lastMessage) {
                if (view.lastMessage != 0xFFFF'FFFF) {
                    messages.push_back(view.lastMessage);
                }
            }
            test::ReleaseAllInput();
            if (pressFrames > 0) {
                pressFrames--;
                return;
            }
            if (c.answer != NONE && view.promptState == 2 && asked == 0) {
                test::HoldButtons({ SIM_BUTTON_A });
                asked = 1;
                pressFrames = 1;
            } else if (view.promptState == 4 && !answered) {
                if (c.answer == YES && asked == 1) {
                    test::HoldButtons({ SIM_BUTTON_UP }); // the cursor starts on no
                    asked = 2;
                } else {
                    test::HoldButtons({ SIM_BUTTON_A });
                    answered = true;
                    if (c.tooLong) {
                        BattleRecording_SetInput(0, BATTLE_RECORDING_STORED_INPUTS, 1);
                    }
                }
                pressFrames = 1;
            }
        };
        ASSERT_LT(RunBattle(), 4000);
        onFrame_ = nullptr;
        EXPECT_EQ(messages, c.messages);
        const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.front().recordingAllowed, c.item ? 1u : 0u);
        const std::vector<u32> sounds = Sounds(results.back());
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 1563u), c.savedSound ? 1 : 0);
        EXPECT_EQ(results.back().promptState, c.saves ? 6u : 8u);
        u32 stored = 0;
        BattleRecording_CheckStoredSlot(save_, HEAP_ID_APPLICATION, &stored, 0);
        EXPECT_EQ(stored, c.savedSound || std::string(c.name) == "stored video" ? 1u : 0u) << "slot 0 on the flash";
        EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
        EXPECT_FALSE(BattleRecording_Exists()) << "the link room gave its video back";
    }
}

// The field's own link battle start keeps no video: the prompt never shows.
// A linked player whose profile gives game version 0 cannot wait for a
// question: the end step closes an open yes/no menu unanswered and goes
// on to the meeting. Any other version waits for the answer.
TEST_F(TeamIntroTest, APartnerOfGameVersion0DoesNotWaitForTheOpenMenu)
{
    struct Case {
        u8 version;
        bool waits;
    };
    for (const Case c : { Case { 0, false }, Case { 11, true } }) {
        SCOPED_TRACE(static_cast<int>(c.version));
        views_.clear();
        LinkSetup(1, true, true);
        test::LinkBattlePartner partner;
        partner.SendProfiles(c.version);
        bool asked = false;
        int openFrames = 0;
        onFrame_ = [&](const TeamIntroView &view) {
            test::ReleaseAllInput();
            if (view.mode != TEAM_INTRO_RESULTS) {
                return;
            }
            if (view.promptState == 2 && !asked) {
                test::HoldButtons({ SIM_BUTTON_A });
                asked = true;
            }
            openFrames += view.yesNoOpen ? 1 : 0;
            // A waiting screen is let go with B after 300 frames.
            if (view.yesNoOpen && openFrames > 300) {
                test::HoldButtons({ SIM_BUTTON_B });
            }
        };
        ASSERT_LT(RunBattleWith(partner), 4000);
        onFrame_ = nullptr;
        const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back().remoteWithoutFlag, c.waits ? 0u : 1u);
        EXPECT_GT(openFrames, 0) << "the menu was open as the end step came";
        EXPECT_EQ(openFrames > 300, c.waits) << openFrames << " frames with the menu open";
        EXPECT_FALSE(results.back().yesNoOpen);
        EXPECT_EQ(results.back().promptState, 8u) << "closed";
        EXPECT_EQ(results.back().lastMessage, 9u) << "the meeting's message";
        u32 stored = 0;
        BattleRecording_CheckStoredSlot(save_, HEAP_ID_APPLICATION, &stored, 0);
        EXPECT_EQ(stored, 0u) << "nothing saved";
        ASSERT_FALSE(partner.SyncPoints().empty());
        EXPECT_EQ(partner.SyncPoints().back(), 62u);
    }
}

TEST_F(TeamIntroTest, WithoutASavedGameOrRecordingTheEndStepWaitsOneFrame)
{
    LinkSetup(1);
    ASSERT_LT(RunBattle(), 4000);
    const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().promptState, 1u) << "the prompt never showed";
    EXPECT_EQ(AtStep(results, 16).size(), 2u) << "a wait of 1: the frame it starts and one more";
    u32 stored = 0;
    BattleRecording_CheckStoredSlot(save_, HEAP_ID_APPLICATION, &stored, 0);
    EXPECT_EQ(stored, 0u);
}

// Broken data: short or missing members of the screens' archives, names
// without their end, a party whose count is past six. The screens run
// their frames, the battle ends and heap 5 is whole (ASan watches).
TEST_F(TeamIntroTest, ShortOrMissingDataLeavesDefinedScreens)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        { "archive 108 short", [] { test::WriteVersusArchive({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }); } },
        { "archive 108 cut after 3", [] { test::WriteVersusArchive({}, 3); } },
        { "archive 108 gone", [] { std::remove(Archive_GetPath(test::kVersusArchive)); } },
        { "balls short", [] {
             std::vector<std::vector<u8>> members(210, std::vector<u8>(4));
             test::WriteDataFile(Archive_GetPath(27), test::BuildArchive(members));
         } },
        { "particles short", [] { test::WriteVersusParticleArchive(true); } },
        { "particles gone", [] { std::remove(Archive_GetPath(test::kVersusParticleArchive)); } },
        { "messages gone", [] { test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {}); } },
        { "text sprite cells gone", [] { std::remove(Archive_GetPath(35)); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteLinkScreenData();
        c.spoil();
        views_.clear();
        LinkSetup(1, true, true);
        ASSERT_LT(RunBattle(), 4000);
        EXPECT_EQ(resultShown_, 1u);
        EXPECT_FALSE(ViewsOf(TEAM_INTRO_RESULTS).empty());
        EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
    }
}

TEST_F(TeamIntroTest, NamesWithoutTheirEndAndPartiesPastSixStayInTheirBounds)
{
    LinkSetup(1);
    // Every code a letter, no terminator, in the whole name array.
    for (u16 &code : SaveData_GetTrainerInfo(save_)->name) {
        code = 0x0133;
    }
    SaveData_GetParty(save_)->count = 200;
    ASSERT_LT(RunBattle(), 4000);
    const std::vector<TeamIntroView> shake = AtStep(ViewsOf(TEAM_INTRO_VERSUS), 3);
    ASSERT_FALSE(shake.empty());
    EXPECT_EQ(shake.front().nameShown[0], 1);
    EXPECT_EQ(shake.front().ballAnimation[0], 1);
    EXPECT_EQ(page_.interactions[0][0], JOURNAL_LINK_BATTLE_SINGLE);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
}

// A four-player link battle from the field: the team preview, then the
// versus screen with four names and three balls a player, the battle, the
// results screen and the journal's multi-battle entry naming both
// opponents with their genders.
TEST_F(TeamIntroTest, AFourPlayerBattleShowsThePreviewFourNamesAndBothOpponentsInTheJournal)
{
    LinkSetup(2);
    battleType_ = BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_PARTNER;
    CommState_Create(save_, 4);
    test::LinkBattlePartner partner(0, 4);
    ASSERT_LT(RunBattleWith(partner, 6000), 6000);
    EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));

    const std::vector<TeamIntroView> preview = ViewsOf(TEAM_INTRO_PREVIEW);
    ASSERT_FALSE(preview.empty());
    EXPECT_EQ(AtStep(preview, 2).size(), 17u);
    const TeamIntroView shown = AtStep(preview, 3).front();
    // Own column: kind 7 healthy, 8 fainted (the egg, third, has no icon
    // in the test's icons); the partner (stand 2) brings one creature,
    // which comes without HP.
    const u8 icons[6] = { 1, 5, 0, 5, 255, 255 };
    for (u32 c : { 0u, 1u, 3u, 4u, 5u }) {
        EXPECT_EQ(shown.iconAnimation[c], icons[c]) << c;
    }

    EXPECT_EQ(wipeColourAtClose_[TEAM_INTRO_PREVIEW], 0x0000) << "the preview ends black";
    EXPECT_EQ(wipeColourAtClose_[TEAM_INTRO_VERSUS], 0x7FFF) << "the versus screen white";
    const std::vector<TeamIntroView> versus = AtStep(ViewsOf(TEAM_INTRO_VERSUS), 3);
    ASSERT_FALSE(versus.empty());
    const TeamIntroView &view = versus.front();
    // Slots 0-3 are stands 0, 2, 1, 3, each with its own name.
    const s32 nameX[4] = { 11, 76, 119, 184 };
    const s32 nameY[4] = { 120, 136, 18, 34 };
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(view.nameShown[slot], 1) << slot;
        EXPECT_EQ(view.nameX[slot], nameX[slot]) << slot;
        EXPECT_EQ(view.nameY[slot], nameY[slot]) << slot;
    }
    // Three balls a slot: the own healthy, fainted and (no egg) poisoned;
    // each other player one creature without HP.
    const u8 balls[TEAM_INTRO_BALLS] = { 1, 3, 2, 3, 0, 0, 3, 0, 0, 3, 0, 0 };
    for (u32 i = 0; i < TEAM_INTRO_BALLS; i++) {
        EXPECT_EQ(view.ballAnimation[i], balls[i]) << i;
    }
    EXPECT_EQ(view.ballX[3], 81);
    EXPECT_EQ(view.ballY[3], 162);

    const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(AtStep(results, 12).front().markX[0], 208) << "the right team won";
    EXPECT_EQ(page_.interactions[0][0], JOURNAL_LINK_BATTLE_MULTI);
    EXPECT_EQ(page_.interactions[0][1] >> 2, 1);
    const u32 genders = TrainerClass_GetGender(test::LinkBattlePartner::TrainerClassOf(1))
        | TrainerClass_GetGender(test::LinkBattlePartner::TrainerClassOf(3)) << 1;
    EXPECT_EQ(page_.interactions[0][1] & 3u, genders);
    EXPECT_NE(genders & 2, 0u) << "stand 3 is the other gender";
    const std::vector<u8> first = test::LinkBattlePartner::TrainerInfoBlockOf(1);
    const std::vector<u8> second = test::LinkBattlePartner::TrainerInfoBlockOf(3);
    EXPECT_EQ(page_.interactions[0][2], first[0]);
    EXPECT_EQ(page_.interactions[0][18], second[0]);
    const std::vector<u32> points = partner.SyncPoints();
    EXPECT_NE(std::find(points.begin(), points.end(), 61u), points.end());
    EXPECT_EQ(points.back(), 62u);
}

// The team preview of a four-player battle from the field, in each own
// position: the partner's column slides in over 17 calls, its sprites 8
// pixels a column, from the right when the own party is the left column
// (stand 0) and from the left when it is the right one (stand 1).
TEST_F(TeamIntroTest, ThePreviewRevealsThePartnersColumnEightPixelsAColumn)
{
    for (u32 own : { 0u, 1u }) {
        SCOPED_TRACE(own);
        views_.clear();
        LinkSetup(1);
        battleType_ = BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_PARTNER;
        test::LinkBattlePartner partner(own, 4);
        ASSERT_LT(RunBattleWith(partner, 6000), 6000);
        const std::vector<TeamIntroView> preview = ViewsOf(TEAM_INTRO_PREVIEW);
        const std::vector<TeamIntroView> slide = AtStep(preview, 2);
        ASSERT_EQ(slide.size(), 17u);
        for (u32 k = 0; k < 17; k++) {
            EXPECT_EQ(slide[k].partnerOffset, 8 * (16 - static_cast<s32>(k))) << k;
        }
        const TeamIntroView shown = AtStep(preview, 3).front();
        EXPECT_EQ(shown.partnerOffset, 0);
        // The own column: a healthy and a fainted creature (then the egg);
        // the partner's: one creature without HP and two empty slots.
        const u8 ownColumn[3] = { 1, 5, 0 };
        const u8 partnerColumn[3] = { 5, 255, 255 };
        const u8 *left = own == 0 ? ownColumn : partnerColumn;
        const u8 *right = own == 0 ? partnerColumn : ownColumn;
        for (u32 c : { 0u, 1u }) {
            EXPECT_EQ(shown.iconAnimation[c], left[c]) << c;
            EXPECT_EQ(shown.iconAnimation[c + 3], right[c]) << c + 3;
        }
        EXPECT_EQ(shown.iconAnimation[own == 0 ? 5 : 2], 255) << "an empty slot shows nothing";
        EXPECT_EQ(Sounds(shown), (std::vector<u32> { 1817 }));
        EXPECT_FALSE(Heap_Exists(BATTLE_HEAP));
    }
}

} // namespace
