// The scratch cards and the records board in the real program: a saved
// game at home with battle facility records, in front of a person whose
// script plays the cards (738), reads card 1's prize (740), gives it with
// its own item command, frees the block (739) and then shows the records
// board for kinds 2 and 5 (712). Continue, talk: three taps choose the
// cards; under a seeded generator the first card's panels are scratched
// by stroke scripts, three that match (PNG golden after the first reveal
// and of the win banner); the other two cards are given up; the board's
// pages B and C are golden; the prize is in the bag back on the field.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/minigames/records_board/records_board.h"
#include "game/minigames/scratch_cards/scratch_cards.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/scene_field.h"
#include "support/scratch_board_data.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;
using test::TitleStage;

constexpr s32 kHome = 415;
constexpr u16 kItem = 0x4000;
constexpr u16 kCount = 0x4001;
constexpr u16 kGiven = 0x4002;
constexpr u16 kSpecies = 0x4003;
constexpr u16 kAfter = 0x4004;
constexpr u32 kArchiveItems = 15;
constexpr u32 kRevealCorners[SCRATCH_PANELS][2] = { { 42, 27 }, { 117, 27 }, { 189, 27 }, { 42, 74 }, { 117, 74 },
    { 189, 74 }, { 42, 120 }, { 117, 120 }, { 189, 120 } };

FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

SaveData *Save()
{
    return Main_GetArgs()->saveData;
}

const Process *Child(const ProcessTemplate &app)
{
    FieldSystem *field = Field();
    const Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    return child != nullptr && child->steps.main == app.main && child->data != nullptr
            && child->state == PROCESS_STATE_MAIN
        ? child
        : nullptr;
}

u32 CardStep()
{
    const Process *cards = Child(ScratchCard_ProcessTemplate);
    return cards != nullptr ? cards->subState : 99;
}

ScratchCardGame *Game()
{
    const Process *cards = Child(ScratchCard_ProcessTemplate);
    return cards != nullptr ? static_cast<ScratchCardGame *>(cards->data) : nullptr;
}

const RecordsBoard *Board()
{
    const Process *board = Child(RecordsBoard_ProcessTemplate);
    return board != nullptr && board->subState == RECORDS_BOARD_WAIT_FOR_KEY
        ? static_cast<const RecordsBoard *>(board->data)
        : nullptr;
}

bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

u16 Var(u16 var)
{
    return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Save()), var);
}

void Line(const std::string &text)
{
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::vector<u8> CardsScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::PlayScratchCards);
    b.Op(ScriptOp::GetScratchCardResult).Value(0).Var(kItem).Var(kCount);
    b.Op(ScriptOp::FreeScratchCards);
    b.Op(ScriptOp::AddItem).Var(kItem).Var(kCount).Var(kGiven);
    b.Op(ScriptOp::SetVar).Var(kSpecies).U16(300);
    b.Op(ScriptOp::ShowRecordsBoard).Value(0).Value(2).Var(kSpecies);
    b.Op(ScriptOp::ShowRecordsBoard).Value(0).Value(5).Var(kSpecies);
    b.Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_IN).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The facility records pages B and C read (as the board's own golden
// test writes them): the two levels of single battles, the flag of level
// 1, and the last species used with its streak.
void PutFacilityRecords(SaveData *save)
{
    FacilityData *data = SaveData_GetFacilityData(save);
    const u32 ids[] = { 11, 13, 10, 12, 15, 17, 14, 16 };
    for (u32 i = 0; i < 8; i++) {
        FacilityData_SetRecord(data, ids[i], FACILITY_OWN_SLOT, 7 + 13 * i);
    }
    const u32 flags = 1u << 4;
    std::memcpy(data->flags[0], &flags, sizeof flags);
    FacilityData_SetRecord(data, 35, FACILITY_OWN_SLOT, 42);
    FacilityData_SetRecord(data, 36, FACILITY_OWN_SLOT, 300);
}

// One stylus point a frame while the pen is down, as a mouse drag gives
// them: a stroke starts with a tap held for its length and moves on.
std::deque<std::pair<u16, u16>> sStroke;

void MoveTheStylus()
{
    if (!sStroke.empty()) {
        test::TouchMoveTo(sStroke.front().first, sStroke.front().second);
        sStroke.pop_front();
    }
}

// Rows across the panel's reveal area, 5 pixels apart.
void StrokeOver(u32 panel)
{
    std::vector<std::pair<u16, u16>> points;
    for (u32 y = kRevealCorners[panel][1] + 2; y < kRevealCorners[panel][1] + 22; y += 5) {
        for (u32 x = kRevealCorners[panel][0] + 2; x < kRevealCorners[panel][0] + 27; x += 5) {
            points.emplace_back(static_cast<u16>(x), static_cast<u16>(y));
        }
    }
    test::TouchOnce(points.front().first, points.front().second, static_cast<int>(points.size()) + 1);
    sStroke.assign(points.begin() + 1, points.end());
}

// Three panels that match on the card as it was filled: three of one
// symbol, found in panel order.
std::vector<u32> sWinning;

void FindAWin()
{
    const u8 *symbols = ScratchCard_GetPanelSymbols(Game());
    for (u8 s = 0; s < SCRATCH_PRIZES && sWinning.empty(); s++) {
        std::vector<u32> panels;
        for (u32 panel = 0; panel < SCRATCH_PANELS; panel++) {
            if (symbols[panel] == s) {
                panels.push_back(panel);
            }
        }
        if (panels.size() == 3) {
            sWinning = panels;
        }
    }
    std::string line = "symbols";
    for (u32 panel = 0; panel < SCRATCH_PANELS; panel++) {
        line += " " + std::to_string(symbols[panel]);
    }
    Line(line);
}

bool Scratching()
{
    return CardStep() == SCRATCH_STEP_PLAY && Game() != nullptr && !ScratchCard_IsConfirming(Game()) && sStroke.empty();
}

// The end button of cards 2 and 3, then yes (the upper button of the
// yes/no panel at tile (24, 8)).
std::vector<TitleStage> GiveUpStages(u32 card)
{
    const std::string n = std::to_string(card + 1);
    return {
        { "card " + n, [card] { return Scratching() && ScratchCard_GetCardIndex(Game()) == card; },
            [card] { test::TouchOnce(card == 2 ? 120 : 100, 170, 2); }, 40 },
        { "give up card " + n, [] { return Game() != nullptr && ScratchCard_IsConfirming(Game()); },
            [] { test::TouchOnce(210, 80, 4); }, 4 },
    };
}

TEST(ScratchBoardDemo, ACardWonInTheRealProgramPutsItsPrizeInTheBagAndTheBoardShowsPagesBAndC)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 5000;
    options.timeoutSeconds = 300;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        for (auto &[bank, bytes] : test::ScratchBoardBanks()) {
            banks[bank] = bytes;
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, CardsScript());
        test::WriteFieldDataTree(tree);
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(kArchiveItems,
            std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } })));
        test::WriteTouchPanelArchive();
        test::WriteScratchCardData({ .texts = false });
        test::WriteRecordsBoardData();
    };
    options.beforeStart = [] { test::WriteSavedGame(kHome, -1, 2, 4, 0, PutFacilityRecords); };
    options.everyFrame = MoveTheStylus;
    std::vector<TitleStage> stages = {
        { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "home", [] { return FieldOpen() && Field()->location->mapId == kHome; }, [] {
             // The same cards on every run.
             Random_SetSeed(0x5C7A);
             test::PressOnce({ SIM_BUTTON_A });
         } },
    };
    for (int choice = 0; choice < 3; choice++) {
        // Cards 1, 2 and 0 of the four.
        const u16 x = choice == 0 ? 100 : choice == 1 ? 150 : 30;
        stages.push_back({ "choice " + std::to_string(choice + 1),
            [] { return CardStep() == SCRATCH_STEP_CHOOSE_CARD; }, [x] { test::TouchOnce(x, 100, 2); } });
    }
    stages.push_back({ "card 1", [] { return Scratching() && ScratchCard_GetCardIndex(Game()) == 0; }, [] {
        FindAWin();
        StrokeOver(sWinning.at(0));
    },
        40 });
    stages.push_back({ "first reveal", [] { return Scratching() && ScratchCard_GetRevealCount(Game()) == 1; }, [] {
        Line("revealed 1, prize " + std::to_string(ScratchCard_GetCardPrizes(Game())[0]));
        test::CompareScreenWithGolden(__FILE__, "scratch_demo_first_reveal.png");
        StrokeOver(sWinning.at(1));
    } });
    stages.push_back({ "second reveal", [] { return Scratching() && ScratchCard_GetRevealCount(Game()) == 2; },
        [] { StrokeOver(sWinning.at(2)); } });
    stages.push_back({ "win banner",
        [] { return Game() != nullptr && ScratchCard_GetRevealCount(Game()) == 3 && sStroke.empty(); }, [] {
            const u8 symbol = ScratchCard_GetPanelSymbols(Game())[sWinning.at(0)];
            Line("won the prize of symbol " + std::to_string(symbol) + ": item "
                + std::to_string(ScratchCard_GetCardPrizes(Game())[symbol]));
            test::CompareScreenWithGolden(__FILE__, "scratch_demo_win_banner.png");
        },
        20 });
    for (u32 card = 1; card < 3; card++) {
        for (TitleStage &stage : GiveUpStages(card)) {
            stages.push_back(stage);
        }
    }
    for (const char *page : { "b", "c" }) {
        stages.push_back({ std::string("page ") + page, [] { return Board() != nullptr; }, [page] {
            Line(std::string("board kind ") + std::to_string(Board()->kind) + " species "
                + std::to_string(Board()->species));
            test::CompareScreenWithGolden(__FILE__, std::string("scratch_demo_page_") + page + ".png");
            test::PressOnce({ SIM_BUTTON_A });
        },
            10 });
    }
    stages.push_back({ "back", [] { return FieldOpen() && Var(kAfter) == 1; }, [] {
        const u16 item = Var(kItem);
        Line("back: item " + std::to_string(item) + " count " + std::to_string(Var(kCount)) + " given "
            + std::to_string(Var(kGiven)) + " in the bag "
            + std::to_string(Bag_GetItemQuantity(SaveData_GetBag(Save()), item, HEAP_ID_FIELD)));
    } });
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    for (const char *line : { "board kind 2 species 300\n", "board kind 5 species 300\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // The item the card won is what 740 read and the bag holds.
    const size_t won = out.find("won the prize of symbol ");
    ASSERT_NE(won, std::string::npos) << out;
    const size_t itemAt = out.find("item ", won) + 5;
    const std::string item = out.substr(itemAt, out.find('\n', itemAt) - itemAt);
    const std::string count = item == "92" ? "1" : "3";
    EXPECT_NE(out.find("back: item " + item + " count " + count + " given 1 in the bag " + count + "\n"),
        std::string::npos)
        << out;
    for (const char *golden : { "scratch_demo_first_reveal.png", "scratch_demo_win_banner.png",
             "scratch_demo_page_b.png", "scratch_demo_page_c.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
