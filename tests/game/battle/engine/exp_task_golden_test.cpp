// The wild battle's winner in the real window: two levels from one defeat.
// At the first the statistics window shows the six increases and, after A,
// the new values (PNG goldens, both compositors), and the level's move is
// learned; at the second a fifth move asks to forget one, and the answers
// (yes, slot 2) replace that slot's move, given as answers or by touch on
// the battle party list's forget page.
#include "demo_battle_fixture.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/engine/battle_tasks.h"
#include "game/battle/party_list/party_list_internal.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "support/battle_screen_data.h"
#include "support/display_log.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/party_list_data.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr u32 kPlayerKind = 7;
constexpr u32 kWildKind = 16;
constexpr u32 kFirstLevelMove = 40;
constexpr u32 kSecondLevelMove = 50;
constexpr u32 kKeyWaitFirstView = 11;
constexpr u32 kKeyWaitSecondView = 13;

test::Codes Text(std::initializer_list<test::Codes> parts)
{
    test::Codes all;
    for (const test::Codes &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    all.push_back(CHAR_END);
    return all;
}

// The battle bank's experience and level messages, the stat names, the
// kinds' and the moves' names, and any banks more.
void WriteLevelUpMessages(const std::map<u32, std::vector<u8>> &more = {})
{
    using test::GameChars;
    using test::GameText;
    using test::Placeholder;
    std::vector<test::Codes> battle(1193, GameText(""));
    battle[1] = Text({ Placeholder(0), GameChars(" gained "), Placeholder(1), GameChars(" points") });
    battle[3] = Text({ Placeholder(0), GameChars(" grew to level "), Placeholder(1) });
    battle[4] = Text({ Placeholder(0), GameChars(" learned "), Placeholder(1) });
    for (u32 id : { 944u, 945u, 946u }) {
        battle[id] = Text({ Placeholder(0), GameChars(" Lv "), Placeholder(1) });
    }
    for (u32 id : { 947u, 948u, 949u }) {
        battle[id] = Text({ Placeholder(0) });
    }
    std::vector<test::Codes> stats(9, GameText(""));
    stats[1] = GameText("Attack");
    stats[2] = GameText("Defense");
    stats[3] = GameText("Speed");
    stats[4] = GameText("Sp Atk");
    stats[5] = GameText("Sp Def");
    stats[8] = GameText("HP");
    std::map<u32, std::vector<u8>> banks = more;
    banks[368] = test::BuildMessageBank(battle, 0x1234);
    banks[551] = test::BuildMessageBank(stats, 0x2345);
    banks[MESSAGE_BANK_MOVE_NAMES] = test::BuildMessageBank(std::vector<test::Codes>(470, GameText("Move")), 0x3456);
    banks[MESSAGE_BANK_SPECIES_NAMES]
        = test::BuildMessageBank(std::vector<test::Codes>(test::kCreatureDataSpecies, GameText("Name")), 0x4321);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

class ExpTaskGoldenTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        test::WriteBattleScreenData();
        test::WriteCreatureKindArchives({ .baseStats = { 80, 100, 70, 60, 90, 75 }, .expYield = 255, .growthRate = 1 },
            { { kPlayerKind, { { 11, kFirstLevelMove }, { 12, kSecondLevelMove } } } });
        test::WriteBattleDemoData();
        // No kind evolves: the battle's end looks for evolutions of the slot that grew.
        test::WriteGameArchive(34, std::vector<test::Bytes>(test::kCreatureDataSpecies, test::Bytes(44, 0)));
        WriteLevelUpMessages();
    }

    // The player's creature "Kit" at level 10, the player's own, its statistics
    // from its kind, three moves known.
    // Level 20 gives 728 points: from level 10's 1000 to exactly level 12's 1728.
    void Battle(u32 wildLevel = 20)
    {
        NewSetup(BATTLE_TYPE_WILD);
        test::AddBattleDemoFighter(setup_, 0, { kPlayerKind, 60, 100, 100, 10 });
        test::AddBattleDemoFighter(setup_, 1, { kWildKind, 10, 10, 10, wildLevel });
        CreatureRecord *creature = Party_GetCreature(setup_->parties[0], 0);
        OwnCreature(creature, "Kit");
        for (u32 slot = 1; slot < 3; slot++) {
            Creature_ReplaceMoveInSlot(creature, 20 + slot, slot);
        }
    }

    // The player's own, named, its statistics from its kind.
    void OwnCreature(CreatureRecord *creature, const char *nickname)
    {
        TrainerInfo *player = setup_->trainerInfos[0];
        test::Codes playerName = test::GameText("Ash");
        playerName.resize(TRAINER_NAME_LENGTH + 1, CHAR_END);
        TrainerInfo_SetNameChars(player, playerName.data());
        const u32 id = TrainerInfo_GetId(player);
        const u32 gender = TrainerInfo_GetGender(player);
        Creature_SetValue(creature, CREATURE_VALUE_OWNER_ID, &id);
        Creature_SetValue(creature, CREATURE_VALUE_OWNER_GENDER, &gender);
        Creature_SetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, TrainerInfo_GetNameChars(player));
        test::Codes name = test::GameText(nickname);
        name.resize(CREATURE_NICKNAME_LENGTH + 1, CHAR_END);
        Creature_SetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
        Creature_CalcStatValues(creature);
    }

    // Opens the window, runs the battle to its end with the system tasks,
    // and at each key wait of a statistics window, once its copy has
    // landed, compares the golden named for that wait (none for "") and
    // presses A. The worst comparison; the task's states as they came.
    int RunWithGoldens(const std::vector<std::string> &goldens, std::vector<u32> *states, int *frames)
    {
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int result = 0;
        u32 waits = 0;
        u32 stillFrames = 0;
        bool fadedIn = false;
        for (*frames = 0; *frames < 3000 && test::RunGameFrame(process) == 0; ++*frames) {
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            if (!fadedIn && process->subState == BATTLE_APP_RUN) {
                // The colours the intro's fade leaves, which the display
                // stand-in does not play.
                PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
                    sizeof system->bgPaletteBackup);
                PaletteData_CopyPart(system->paletteData, PALETTE_KIND_MAIN_BG, 160, PALETTE_KIND_MAIN_BG, 160, 64);
                fadedIn = true;
            }
            const u32 state = process->subState == BATTLE_APP_RUN && system->ctx != nullptr
                ? BattleTask_GetExperienceState(system->ctx)
                : 38;
            if (states->empty() || states->back() != state) {
                states->push_back(state);
                stillFrames = 0;
            }
            test::ReleaseAllInput();
            if ((state != kKeyWaitFirstView && state != kKeyWaitSecondView) || ++stillFrames < 4) {
                continue;
            }
            if (const SpriteHandle *gauge = system->battlers[0]->gauge.sprite) {
                std::printf("gauge behind the window at %u\n",
                    SpriteHandle_GetOamPriority(const_cast<SpriteHandle *>(gauge)));
            }
            if (waits < goldens.size() && !goldens[waits].empty()) {
                result = std::max(result,
                    test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); },
                        test::GoldenPath(__FILE__, goldens[waits])));
            }
            waits++;
            test::HoldButtons({ SIM_BUTTON_A });
        }
        Process_Free(process);
        return result;
    }

    static void OpenWindow()
    {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 3u }) { // as the game's start loads them
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        // Every OAM entry hidden, as the field's sprites leave them when
        // they go: entries 0-3 are no sprite manager's.
        GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
        GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
    }
};

// The player's command menu answered: fight with the first move, a few
// turns' worth.
void QueueFights()
{
    for (int turn = 0; turn < 4; turn++) {
        BattleDisplay_QueueReply(1);
        BattleDisplay_QueueReply(1);
    }
}

TEST_F(ExpTaskGoldenTest, TheWinnerShowsItsStatisticsLearnsAMoveThenForgetsOneForTheNext)
{
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        Battle();
        QueueFights();
        BattleDisplay_QueuePromptReply(1); // forget a move: yes
        BattleDisplay_QueuePromptReply(3); // the move in slot 2
        std::vector<u32> states;
        int frames = 0;
        const int result = RunWithGoldens({ "level_up_increases.png", "level_up_values.png" }, &states, &frames);
        CreatureRecord *creature = Party_GetCreature(setup_->parties[0], 0);
        auto value = [&](u32 id) { return Creature_GetValue(creature, id, nullptr); };
        std::printf("ended %d frames %d experience %u level %u moves %u %u %u %u pp %u ups %u result %u\n", frames < 3000,
            frames, value(CREATURE_VALUE_EXPERIENCE), value(CREATURE_VALUE_LEVEL), value(CREATURE_VALUE_MOVE_1), value(CREATURE_VALUE_MOVE_1 + 1),
            value(CREATURE_VALUE_MOVE_1 + 2), value(CREATURE_VALUE_MOVE_1 + 3), value(CREATURE_VALUE_PP_1 + 2),
            value(CREATURE_VALUE_PP_UPS_1 + 2), setup_->result);
        // The player's display commands from the foe's faint on.
        std::printf("display");
        const test::DisplayCommandLog *log = test::DisplayLog();
        bool faint = false;
        for (u32 i = 0; i < log->count; i++) {
            faint = faint || (log->entries[i].battler == 1 && log->entries[i].command == 26);
            if (faint && log->entries[i].battler == 0) {
                std::printf(" %u", log->entries[i].command);
            }
        }
        std::printf("\n");
        std::printf("states");
        for (u32 state : states) {
            std::printf(" %u", state);
        }
        std::printf("\n");
        std::fflush(stdout);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Both levels, the first's move learned into slot 3, the second's in
    // slot 2 with full PP and no PP-ups; the battle won.
    EXPECT_NE(child.output.find("ended 1 "), std::string::npos) << child.output;
    // The player's own creature: 728 points, no bonus, exactly level 12's 1728.
    EXPECT_NE(child.output.find(" experience 1728 level 12 moves 33 21 50 40 pp 10 ups 0 result 1\n"), std::string::npos)
        << child.output;
    // The faint message, the gauge, the level's animation and effect and
    // the refreshed gauge, twice; the second level's prompt and forget
    // choice.
    EXPECT_NE(child.output.find("display 21 25 22 36 38 25 22 36 38 19 43 "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("gauge behind the window at 2\n"), std::string::npos) << child.output;
    // Gauge, level, window, the learned move (36 waits for its message);
    // then gauge, level, window, the learn and forget dialogue, 1189-1192.
    const std::string first = " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 36 15 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 36 15 3 4 5 37 0 38";
    EXPECT_NE(child.output.find(first), std::string::npos) << child.output;
}

// The second level's fifth move answered on the battle party list itself:
// yes to forgetting, then on the list a hidden machine's move is refused
// (message 60) and the move in slot 2 forgotten for the new one, by touch.
TEST_F(ExpTaskGoldenTest, TheFifthMoveOpensTheForgetListWhichRefusesAHiddenMachinesMoveAndForgetsAnother)
{
    constexpr u16 kUnforgettable = 15;
    constexpr s32 kRefusal = 60;
    // The battle party list's pictures and texts.
    test::WritePartyListArchive();
    test::WritePartyListIconArchive();
    test::WritePartyListStatusArchive();
    test::WritePartyListObjectArchive();
    test::WritePartyListMarkArchive();
    WriteLevelUpMessages(test::PartyListBanks());
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        Battle();
        Creature_ReplaceMoveInSlot(Party_GetCreature(setup_->parties[0], 0), kUnforgettable, 1);
        QueueFights();
        BattleDisplay_QueuePromptReply(1); // forget a move: yes
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        // On the forget list: the hidden machine's move, its page's forget
        // button (refused), back; then slot 2 and forget.
        constexpr std::pair<u16, u16> kSlot1 { 192, 70 }, kSlot2 { 64, 118 }, kForget { 100, 170 }, kBack { 230, 170 };
        u32 taps = 0;
        int quiet = 0;
        s32 refusal = -1;
        int frames = 0;
        for (; frames < 4000 && test::RunGameFrame(process) == 0; frames++) {
            auto *system = static_cast<BattleSystem *>(Process_GetData(process));
            const BattlePartyListScreen *list = PartyList_GetOpenScreen();
            test::ReleaseAllInput();
            if (list == nullptr) {
                const u32 state = process->subState == BATTLE_APP_RUN && system->ctx != nullptr
                    ? BattleTask_GetExperienceState(system->ctx)
                    : 38;
                if ((state == kKeyWaitFirstView || state == kKeyWaitSecondView) && frames % 8 == 0) {
                    test::HoldButtons({ SIM_BUTTON_A });
                }
                continue;
            }
            if (list->messageId == kRefusal) {
                refusal = list->messageId;
            }
            const bool settled = PaletteData_GetFadingKinds(system->paletteData) == 0
                && (list->state == PARTY_LIST_FORGET || list->state == PARTY_LIST_WAIT_INPUT
                    || list->state == PARTY_LIST_FORGET_DETAIL);
            if (!settled || ++quiet < 10) {
                continue;
            }
            std::pair<u16, u16> at = kBack; // also ends a message
            if (list->state == PARTY_LIST_FORGET) {
                at = refusal < 0 ? kSlot1 : kSlot2;
            } else if (list->args->moveSlot != 1 || refusal < 0) {
                at = kForget;
            }
            test::SetTouch(at.first, at.second, 1);
            taps++;
            quiet = 0;
        }
        Process_Free(process);
        CreatureRecord *creature = Party_GetCreature(setup_->parties[0], 0);
        std::printf("refusal %d taps %u moves", refusal, taps);
        for (u32 slot = 0; slot < 4; slot++) {
            std::printf(" %u", Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr));
        }
        std::printf(" level %u result %u\n", Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr),
            setup_->result);
        std::fflush(stdout);
        return 0;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("refusal 60 taps 5 moves 33 15 50 40 level 12 result 1\n"), std::string::npos)
        << child.output;
}

// The second creature holds the sharing item (hold effect 51) and stays
// off the field: each of its two levels shows the panel of a creature off
// the field, frame, icon and its name and new level, beside its statistics
// window; the second is built again from the resources the first let go.
TEST_F(ExpTaskGoldenTest, AShareHolderOffTheFieldShowsItsPanelBesideTheWindow)
{
    constexpr u32 kHolderKind = 8;
    constexpr u32 kShareItem = 291;
    test::WriteCreatureIconArchive(kHolderKind);
    test::WriteTextSpriteCellArchive();
    u32 members = 0;
    for (u32 i = 0; i < ITEM_COUNT; i++) {
        members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<test::Bytes> records(members, test::ItemRecord({}));
    records[ItemTable_GetValue(kShareItem, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_HOLD_EFFECT, 51 } });
    test::WriteGameArchive(BATTLE_ITEM_ARCHIVE, records);
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        // Level 30 gives 1092 points, half to each: the winner from 1000 to
        // level 11, the holder from level 8's 512 past 9 and 10.
        Battle(30);
        QueueFights();
        test::AddBattleDemoFighter(setup_, 0, { kHolderKind, 60, 100, 100, 8, test::kDemoMove, 10, 0, kShareItem });
        CreatureRecord *holder = Party_GetCreature(setup_->parties[0], 1);
        OwnCreature(holder, "Pip");
        std::vector<u32> states;
        int frames = 0;
        const int result
            = RunWithGoldens({ "", "", "level_up_panel.png", "", "level_up_panel_again.png" }, &states, &frames);
        std::printf("ended %d levels %u %u result %u\n", frames < 3000,
            Creature_GetValue(Party_GetCreature(setup_->parties[0], 0), CREATURE_VALUE_LEVEL, nullptr),
            Creature_GetValue(holder, CREATURE_VALUE_LEVEL, nullptr), setup_->result);
        std::fflush(stdout);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("ended 1 levels 11 10 result 1\n"), std::string::npos) << child.output;
}

} // namespace
