// The naming, phrase, sentence, dress-up and slot-machine commands on a
// running field: each hands its flow to the run's task, the flow runs the
// screen with a chosen outcome (names typed on the naming keyboard by
// touch, the dress-up studio's done and questions tapped, the other
// screens' stand-ins told their answer, the slot machine played by keys),
// closing the map
// before and reopening it after, but for the slot machine, and the script
// goes on in the frame the flow ends.
#include "game/online/online_club_apps.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/data/facilities/facility_data.h"
#include "game/field/menu/sentence_input.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/data/creature/box_creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/coins.h"
#include "game/data/records/game_records.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/tv_data.h"
#include "game/data/storage/party.h"
#include "game/field/menu/field_apps.h"
#include "game/minigames/minigame_apps.h"
#include "game/graphics/bg/window.h"
#include "game/minigames/slot_machine/slot_game.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/system/input/input.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/player_data.h"
#include "game/system/save/save_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/naming_typing.h"
#include "support/phrase_input_keys.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/slot_machine_archive.h"
#include "support/slot_machine_seed.h"
#include "support/club_matching_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResult = 0x4000;
constexpr u16 kWord1 = 0x4001;
constexpr u16 kWord2 = 0x4002;
constexpr u16 kAfter = 0x4003;
constexpr u16 kUntouched = 0x1234;
constexpr u16 kEnd = 0xFFFF;

const std::vector<u16> kOldNickname = { 0x12B, 0x12C, 0x12D, kEnd };
const std::vector<u16> kNewName = { 0x131, 0x132, kEnd };
const std::vector<u16> kSpaces = { 478, 478, kEnd };
const std::vector<u16> kEmptyName = {};

std::vector<u16> Chars(const u16 *chars, u32 capacity)
{
    std::vector<u16> out;
    for (u32 i = 0; i < capacity; ++i) {
        out.push_back(chars[i]);
        if (chars[i] == kEnd) {
            break;
        }
    }
    return out;
}

class ScreenFlowsTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        // The slot machine's messages: too few coins, the cap, none left.
        banks[544] = test::BuildMessageBank(
            { test::GameText("TOO FEW"), test::GameText("FULL"), test::GameText("NO COINS") }, 0x5A1);
        return banks;
    }
    void WriteExtraData() override
    {
        test::WriteDressUpScene({ 25 });
        test::WriteSlotMachineArchive();
    }

    // Home's script 100 is the command under test, then kAfter = 1.
    test::NamingTyper typer_;
    test::PhraseKeys phraseKeys_;

    // The dress-up studio's answers, tapped while it runs.
    test::DressUpStylus stylus_;

    void TypedFrame()
    {
        typer_.BeforeFrame();
        if (const DressUpStudio *studio = DressUpStudio_GetRunning()) {
            stylus_.BeforeFrame(studio->mainState, studio->mode, studio->questionShown, false);
        }
        Frame(test::PhraseKeys::IsRunning() ? phraseKeys_.Next() : std::vector<SimButton> {});
        // The main loop's blend fades, which the studio's confirm screen waits for.
        BlendFade_Update();
    }

    void OpenWith(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        HomeScripts(b);
        command(b);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        // The touch panel's channel and calibration, for the names typed by touch.
        test::StartPxiChannel();
        Input_Init();
        *VarsFlags_GetVarAddress(vars_, kResult) = kUntouched;
        *VarsFlags_GetVarAddress(vars_, kWord1) = kUntouched;
        *VarsFlags_GetVarAddress(vars_, kWord2) = kUntouched;
        Party *party = SaveData_GetParty(save_);
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, kOldNickname.data());
        ASSERT_EQ(Party_AddCreature(party, &creature), 1u);
    }

    // Runs script 100 to its end: the map closed on the way, open again at
    // the end, and kAfter set in the frame the flow wrote its result.
    void RunFlow()
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        bool mapClosed = false;
        bool resultSeen = false;
        for (int i = 0; i < 900 && FieldSystem_HasTask(fieldSystem_); ++i) {
            TypedFrame();
            mapClosed = mapClosed || !FieldSystem_IsMapProcessRunning(fieldSystem_);
            if (!resultSeen && Var(kAfter) == 1) {
                resultSeen = true;
            }
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the run ended";
        EXPECT_TRUE(mapClosed) << "the flow closed the map";
        for (int i = 0; i < 40 && !FieldSystem_IsMapActive(fieldSystem_); ++i) {
            Frame();
        }
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "and opened it again";
    }

    // kAfter must come in the very frame the flow ends; the flow ends in
    // the frame its result is written.
    void RunFlowCheckingTheFrame(u16 resultVar)
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        for (int i = 0; i < 400 && FieldSystem_HasTask(fieldSystem_); ++i) {
            const u16 before = Var(resultVar);
            TypedFrame();
            if (Var(resultVar) != before) {
                EXPECT_EQ(Var(kAfter), 1) << "the script went on in the frame the flow ended";
            }
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    }

    CreatureRecord *Creature() { return Party_GetCreature(SaveData_GetParty(save_), 0); }
    std::vector<u16> Nickname()
    {
        u16 chars[11];
        Creature_GetValue(Creature(), CREATURE_VALUE_NICKNAME_CHARS, chars);
        return Chars(chars, 11);
    }
};

struct NicknameCase {
    const char *name;
    const std::vector<u16> *typed; // null: nothing typed
    u16 result;
    const std::vector<u16> *nickname;
};

class NicknameFlowTest : public ScreenFlowsTest, public testing::WithParamInterface<NicknameCase> {};

TEST_P(NicknameFlowTest, TheNicknameIsStoredOnlyWhenANewOneWasEntered)
{
    const NicknameCase &c = GetParam();
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::NamePartyCreature).Value(0).Var(kResult); });
    typer_.Add(test::NamingTouches(c.typed != nullptr ? *c.typed : std::vector<u16> {}));
    RunFlowCheckingTheFrame(kResult);
    EXPECT_TRUE(typer_.Done());
    EXPECT_EQ(Var(kResult), c.result);
    EXPECT_EQ(Nickname(), *c.nickname);
}

INSTANTIATE_TEST_SUITE_P(Cases, NicknameFlowTest,
    testing::Values(NicknameCase { "same", &kOldNickname, 1, &kOldNickname },
        NicknameCase { "nothing", nullptr, 1, &kOldNickname }, NicknameCase { "spaces", &kSpaces, 1, &kOldNickname },
        NicknameCase { "new", &kNewName, 0, &kNewName }),
    [](const testing::TestParamInfo<NicknameCase> &info) { return std::string(info.param.name); });

TEST_F(ScreenFlowsTest, NamingAPartySlotOutsideThePartyStartsNothing)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::NamePartyCreature).Value(3).Var(kResult); });
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    EXPECT_LE(RunUntilFree(10), 2);
    EXPECT_EQ(Var(kResult), kUntouched);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
}

TEST_F(ScreenFlowsTest, ThePlayersAndTheExtraNameAreStored)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::NamePlayer).Var(kResult).Op(ScriptOp::NameExtra).Var(kWord1);
    });
    // The second screen gets its own name once the first has taken its.
    typer_.Add(test::NamingTouches(kNewName));
    typer_.Add(test::NamingTouches(kOldNickname));
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 600 && FieldSystem_HasTask(fieldSystem_); ++i) {
        TypedFrame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_TRUE(typer_.Done());
    EXPECT_EQ(Var(kResult), 0);
    EXPECT_EQ(Var(kWord1), 0);
    EXPECT_EQ(Chars(TrainerInfo_GetNameChars(SaveData_GetTrainerInfo(save_)), 8), kNewName);
    EXPECT_EQ(Chars(MiscData_GetExtraNameChars(SaveData_GetMiscData(save_)), 11), kOldNickname);
}

// A group's name: the screen's own result, or 2 when one of the stored
// groups already has the name typed.
struct GroupNameCase {
    const char *name;
    const std::vector<u16> *typed;
    u16 result;
};

class GroupNameFlowTest : public ScreenFlowsTest, public testing::WithParamInterface<GroupNameCase> {};

TEST_P(GroupNameFlowTest, ANameAStoredGroupHasGivesResult2)
{
    const GroupNameCase &c = GetParam();
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::TrainerGroup).U16(4).Var(kResult); });
    String *name = String_New(8, HEAP_ID_APPLICATION);
    String_CopyChars(name, kNewName.data());
    // A group in use: its name and its founder's.
    TrainerGroups_SetName(SaveData_GetTrainerGroups(save_), 3, 0, name);
    TrainerGroups_SetName(SaveData_GetTrainerGroups(save_), 3, 1, name);
    String_Free(name);
    typer_.Add(test::NamingTouches(*c.typed));
    RunFlowCheckingTheFrame(kResult);
    EXPECT_TRUE(typer_.Done());
    EXPECT_EQ(Var(kResult), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupNameFlowTest,
    testing::Values(GroupNameCase { "taken", &kNewName, 2 }, GroupNameCase { "free", &kOldNickname, 0 },
        GroupNameCase { "nothing", &kEmptyName, 1 }),
    [](const testing::TestParamInfo<GroupNameCase> &info) { return std::string(info.param.name); });

// This tree has no word texts: group 4 lists its words by id, 964 first.
constexpr u16 kGroup4First = 964;
constexpr u16 kGroup4Second = 965;

struct PhraseCase {
    const char *name;
    bool twoWords;
    std::vector<SimButton> keys; // then the screen is left
    std::vector<u16> expected; // entered, word 1, word 2
};

class PhraseFlowTest : public ScreenFlowsTest, public testing::WithParamInterface<PhraseCase> {};

TEST_P(PhraseFlowTest, TheWordsComeBackOnlyWhenAChangeWasConfirmed)
{
    const PhraseCase &c = GetParam();
    OpenWith([&c](ScriptBuilder &b) {
        if (c.twoWords) {
            b.Op(ScriptOp::ChoosePhraseWords).Value(0).Var(kResult).Var(kWord1).Var(kWord2);
        } else {
            b.Op(ScriptOp::ChoosePhraseWord).Value(0).Var(kResult).Var(kWord1);
        }
    });
    phraseKeys_.SetKeys(c.keys);
    RunFlow();
    EXPECT_EQ((std::vector<u16> { Var(kResult), Var(kWord1), Var(kWord2) }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhraseFlowTest,
    testing::Values(PhraseCase { "left", false, {}, { 0, kEnd, kUntouched } },
        PhraseCase { "cancelled", false, test::PhraseGroupWordKeys(4, 0), { 0, kEnd, kUntouched } },
        PhraseCase { "unchanged", false, test::PhraseConfirmKeys(), { 0, kEnd, kUntouched } },
        PhraseCase { "one", false, test::Concat({ test::PhraseGroupWordKeys(4, 0), test::PhraseConfirmKeys() }),
            { 1, kGroup4First, kUntouched } },
        PhraseCase { "two", true,
            test::Concat({ test::PhraseGroupWordKeys(4, 0), { SIM_BUTTON_RIGHT }, test::PhraseGroupWordKeys(4, 1),
                test::PhraseConfirmKeys() }),
            { 1, kGroup4First, kGroup4Second } },
        PhraseCase { "twoIncomplete", true, test::Concat({ test::PhraseGroupWordKeys(4, 0), test::PhraseConfirmKeys() }),
            { 0, kEnd, kEnd } }),
    [](const testing::TestParamInfo<PhraseCase> &info) { return std::string(info.param.name); });

TEST_F(ScreenFlowsTest, TheSavedSentenceIsEditedWhenConfirmed)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::EditSavedSentence).Var(kResult); });
    Sentence before;
    MiscData_GetSentence(SaveData_GetMiscData(save_), &before);
    // The next template, confirmed: the sentence keeps its words.
    phraseKeys_.SetKeys(test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseConfirmKeys() }));
    RunFlow();
    Sentence sentence;
    MiscData_GetSentence(SaveData_GetMiscData(save_), &sentence);
    EXPECT_EQ(Var(kResult), 1);
    EXPECT_EQ(Sentence_GetKind(&sentence), 4);
    EXPECT_EQ(Sentence_GetTemplateId(&sentence), (Sentence_GetTemplateId(&before) + 1) % 20);
}

TEST_F(ScreenFlowsTest, TheSavedSentenceLeftAsItWasGivesZero)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::EditSavedSentence).Var(kResult); });
    Sentence before;
    MiscData_GetSentence(SaveData_GetMiscData(save_), &before);
    phraseKeys_.SetKeys({ SIM_BUTTON_RIGHT });
    RunFlow();
    Sentence sentence;
    MiscData_GetSentence(SaveData_GetMiscData(save_), &sentence);
    EXPECT_EQ(Var(kResult), 0);
    EXPECT_TRUE(Sentence_Equals(&sentence, &before));
}

TEST_F(ScreenFlowsTest, TheDressUpStudioReportsASavedPhoto)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::OpenDressUp).Value(0).Var(kResult).Value(1).Op(ScriptOp::HasDressUpPhoto).U16(0).Var(kWord1);
    });
    stylus_ = test::DressUpStylus({ true, true });
    RunFlow();
    EXPECT_EQ(Var(kResult), 1);
    EXPECT_EQ(Var(kWord1), 1) << "photo 0 is taken now";
}

TEST_F(ScreenFlowsTest, TheDressUpStudioWithoutASavedPhotoGivesZero)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::OpenDressUp).Value(0).Var(kResult).Value(0); });
    stylus_ = test::DressUpStylus({ true, false });
    RunFlow();
    EXPECT_EQ(Var(kResult), 0);
    EXPECT_EQ(DressUpData_HasPhoto(SaveData_GetDressUpData(save_), 0), 0u);
}

TEST_F(ScreenFlowsTest, StandInFlowsGoOnInTheFrameTheyEnd)
{
    // The link trade (command 174) runs the trade screen now: its tests are
    // the trade screen's.
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::RunLinkClubFlowWithResult).Var(kResult);
        b.Op(ScriptOp::ShowPartnerTrainerCard);
    });
    // The club's sessions run the club's application, which asks the
    // player first (its tests are the online club's): here its test path
    // leaves the club at once, which leaves the result as it was.
    test::ClubMatchingScript_Set({});
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    // Each command yields; the next runs when its flow ends.
    for (int frames = 0; frames < 400 && FieldSystem_HasTask(fieldSystem_); ++frames) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Var(kResult), kUntouched);
    EXPECT_EQ(Var(kAfter), 1);
    test::ClubMatchingScript_Clear();
}

// The sentence task's menus by keys every 30 frames (its messages of this
// tree are empty and print at once), then B until it ends; the phrase input
// by its own keys.
struct SentenceCase {
    const char *name;
    std::vector<SimButton> menuKeys;
    std::vector<SimButton> phrase;
    bool stored;
};

class SentenceTaskTest : public ScreenFlowsTest, public testing::WithParamInterface<SentenceCase> {};

TEST_P(SentenceTaskTest, AStoredSentenceChangesOnlyWhenThePhraseInputConfirms)
{
    const SentenceCase &c = GetParam();
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::InputSentence); });
    const Sentence before = *Records_GetStoredSentence(save_, 0);
    phraseKeys_.SetKeys(c.phrase);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    size_t next = 0;
    bool mapClosed = false;
    for (int i = 0; i < 1200 && FieldSystem_HasTask(fieldSystem_); ++i) {
        if (!test::PhraseKeys::IsRunning() && i % 30 == 29) {
            Frame({ next < c.menuKeys.size() ? c.menuKeys[next++] : SIM_BUTTON_B });
            continue;
        }
        TypedFrame();
        mapClosed = mapClosed || !FieldSystem_IsMapProcessRunning(fieldSystem_);
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the task ended";
    EXPECT_EQ(Var(kAfter), 1);
    const Sentence *after = Records_GetStoredSentence(save_, 0);
    EXPECT_EQ(!Sentence_Equals(after, &before), c.stored);
    EXPECT_EQ(mapClosed, !c.phrase.empty() || c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, SentenceTaskTest,
    testing::Values(SentenceCase { "cancelAtTheMenu", {}, {}, false },
        SentenceCase { "upWrapsToCancel", { SIM_BUTTON_UP, SIM_BUTTON_A }, {}, false },
        SentenceCase { "phraseLeft", { SIM_BUTTON_A }, { SIM_BUTTON_B }, false },
        SentenceCase { "phraseConfirmed", { SIM_BUTTON_A },
            test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseConfirmKeys() }), true }),
    [](const testing::TestParamInfo<SentenceCase> &info) { return std::string(info.param.name); });

TEST(SentenceInputMenuTest, UpAndDownWrapOnlyInMenusOfThreeOrMore)
{
    struct Case {
        s32 count, cursor;
        u32 keys;
        s32 result, after;
    };
    for (const Case &c : { Case { 5, 0, INPUT_KEY_UP, -1, 4 }, Case { 5, 4, INPUT_KEY_DOWN, -1, 0 },
             Case { 2, 0, INPUT_KEY_UP, -1, 0 }, Case { 2, 1, INPUT_KEY_DOWN, -1, 1 }, Case { 5, 2, INPUT_KEY_B, 4, 2 },
             Case { 2, 0, INPUT_KEY_B, 1, 0 }, Case { 5, 3, INPUT_KEY_A, 3, 3 }, Case { 5, 3, 0, -1, 3 } }) {
        s32 cursor = c.cursor;
        EXPECT_EQ(SentenceInput_MenuStep(&cursor, c.count, c.keys), c.result);
        EXPECT_EQ(cursor, c.after);
    }
}

TEST_F(ScreenFlowsTest, AScreenStartedByAScriptEndsTheMapAndTheScriptGoesOnWithItClosed)
{
    OpenWith([](ScriptBuilder &b) {
        b.Op(ScriptOp::ChoosePartyCreatureMode3).Op(ScriptOp::GetChosenPartySlot).Var(kResult);
    });
    // The party's kinds, for the menu's panels.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    bool menuRan = false;
    bool press = false;
    for (int i = 0; i < 120 && FieldSystem_HasTask(fieldSystem_); ++i) {
        // A on the first creature, once the menu takes keys.
        Frame(press ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        const Process *child = fieldSystem_->processBlock->childProcess;
        const bool party = child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main;
        press = !press && party && child->data != nullptr && child->subState == 1;
        menuRan = menuRan || party;
        if (child != nullptr || FieldSystem_IsMapProcessRunning(fieldSystem_)) {
            EXPECT_EQ(Var(kResult), kUntouched) << "no read-back while a process runs";
        }
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_TRUE(menuRan);
    EXPECT_EQ(Var(kResult), 0);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_FALSE(FieldSystem_IsAnyProcessRunning(fieldSystem_)) << "the script reopens the map itself";
}

std::vector<u32> sScores;

struct SlotMachineCase {
    const char *name;
    u32 coinsBefore;
    u32 coinsAfter; // the machine's coins when the player leaves
    u32 streak;
    u16 bestBefore;
    u32 stored;
    u16 bestAfter;
    bool topic;
};

// The machine's game record while its visit runs; null otherwise.
SlotMachineGame *RunningMachine(const Process *child)
{
    if (child == nullptr || child->steps.main != SlotMachine_ProcessTemplate.main || child->data == nullptr) {
        return nullptr;
    }
    return static_cast<const SlotMachineProcessData *>(child->data)->game;
}

class SlotMachineFlowTest : public ScreenFlowsTest, public testing::WithParamInterface<SlotMachineCase> {
protected:
    void TearDown() override
    {
        GameRecords_SetScoreObserver(nullptr);
        ScreenFlowsTest::TearDown();
    }
    // The slot machine's topics; each one's payload is coins before, coins
    // after and minutes played, little-endian words.
    u32 SlotTopics(u32 coinsBefore, u32 coinsAfter)
    {
        u32 n = 0;
        for (u8 c = 1; c <= TV_OWN_RECORDS; c++) {
            const TvTopicRecord *record = TvData_GetOwnRecord(SaveData_GetTvData(save_), 3, c);
            if (record == nullptr || record->topicId != 4) {
                continue;
            }
            ++n;
            u32 words[3];
            std::memcpy(words, record->payload, sizeof words);
            EXPECT_EQ(words[0], coinsBefore);
            EXPECT_EQ(words[1], coinsAfter);
            EXPECT_LE(words[2], 1u) << "minutes of a visit of a few frames";
        }
        return n;
    }
};

// The visit's results land after the play, in the task's own record: the
// coins stored (at most 50,000), a gain of 1,000 or more kept as a TV
// topic, 0x4040 raised only by a higher streak, the bonus games added to
// record 14 and score event 5 counted once as the visit starts. The
// machine's outcome is set in its record while it waits for a bet; Start
// then leaves.
TEST_P(SlotMachineFlowTest, TheVisitIsStoredAfterThePlay)
{
    const SlotMachineCase &c = GetParam();
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::PlaySlotMachine).Value(3); });
    std::memset(SaveData_GetTvData(save_), 0, TV_DATA_SIZE);
    Coins_Set(SaveData_GetCoins(save_), c.coinsBefore);
    *VarsFlags_GetVarAddress(vars_, 0x4040) = c.bestBefore;
    GameRecords *records = SaveData_GetGameRecords(save_);
    const u32 bonusGamesBefore = GameRecords_Get(records, 14);
    sScores.clear();
    GameRecords_SetScoreObserver([](u32 event) { sScores.push_back(event); });
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    bool played = false;
    bool left = false;
    for (int i = 0; i < 400 && FieldSystem_HasTask(fieldSystem_); ++i) {
        SlotMachineGame *game = RunningMachine(fieldSystem_->processBlock->childProcess);
        std::vector<SimButton> keys;
        if (game != nullptr) {
            played = true;
            EXPECT_EQ(Var(0x4040), c.bestBefore) << "nothing is stored before the play ends";
            EXPECT_EQ(Coins_Get(SaveData_GetCoins(save_)), c.coinsBefore);
            if (game->state == 1 && !left) {
                game->coins = static_cast<s32>(c.coinsAfter);
                game->bestStreak = static_cast<s32>(c.streak);
                game->bonusGamesStarted = 2;
                keys = { SIM_BUTTON_START };
                left = true;
            }
        }
        Frame(keys);
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_TRUE(played);
    EXPECT_TRUE(left);
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(Coins_Get(SaveData_GetCoins(save_)), c.stored);
    EXPECT_EQ(Var(0x4040), c.bestAfter);
    EXPECT_EQ(GameRecords_Get(records, 14), bonusGamesBefore + 2);
    EXPECT_EQ(SlotTopics(c.coinsBefore, c.stored), c.topic ? 1u : 0u);
    EXPECT_EQ(sScores, std::vector<u32> { 5 });
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotMachineFlowTest,
    testing::Values(SlotMachineCase { "won", 1'000, 2'500, 7, 5, 2'500, 7, true },
        SlotMachineCase { "short_of_a_topic", 1'000, 1'999, 3, 5, 1'999, 5, false },
        SlotMachineCase { "capped", 49'000, 60'000, 0, 0, 50'000, 0, true },
        SlotMachineCase { "exactly_the_cap", 49'000, 50'000, 0, 0, 50'000, 0, true },
        SlotMachineCase { "lost", 300, 0, 0, 2, 0, 2, false }),
    [](const testing::TestParamInfo<SlotMachineCase> &info) { return std::string(info.param.name); });

// A whole visit by keys with a seeded draw of 0x10: a 3-coin bet, the
// lever, the stops Y, B, A line up symbol 4 on one line, its 10 coins are
// counted, then Start. The save holds 107 coins and the script goes on.
TEST_F(ScreenFlowsTest, ASlotMachineVisitIsPlayedByKeys)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::PlaySlotMachine).Value(0); });
    Coins_Set(SaveData_GetCoins(save_), 100);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    const std::vector<SimButton> plan = { SIM_BUTTON_X, SIM_BUTTON_X, SIM_BUTTON_Y, SIM_BUTTON_B, SIM_BUTTON_A };
    size_t next = 0;
    bool pressed = false;
    s32 machineCoins = -1;
    bool spun = false;
    bool seeded = false;
    s32 flags = -1;
    bool mapWasRunning = FieldSystem_IsMapProcessRunning(fieldSystem_);
    bool mapRanBeside = false;
    for (int i = 0; i < 2'000 && FieldSystem_HasTask(fieldSystem_); ++i) {
        const Process *child = fieldSystem_->processBlock->childProcess;
        if (!seeded && child == nullptr && !FieldSystem_IsMapProcessRunning(fieldSystem_)) {
            // Each frame while the visit closes the map, so that the seed
            // stands when the machine's start takes its first value.
            Random_SetSeed(test::SlotMachineSeedDrawing(SLOT_FLAG_SMALL4, static_cast<s32>(SlotMachine_GetDailyType(save_, 0))));
        }
        seeded = seeded || (child != nullptr && child->steps.main == SlotMachine_ProcessTemplate.main);
        SlotMachineGame *game = RunningMachine(child);
        std::vector<SimButton> keys;
        if (game != nullptr) {
            mapRanBeside = mapRanBeside || FieldSystem_IsMapProcessRunning(fieldSystem_);
            if (game->state == 5 && flags < 0) {
                flags = game->lotteryFlags;
            }
            machineCoins = game->coins;
            spun = spun || game->state == 5;
            const bool takesKeys = game->state == 1 || game->state == 2 || game->state == 5;
            if (pressed) {
                pressed = false;
            } else if (next < plan.size() && takesKeys) {
                keys = { plan[next++] };
                pressed = true;
            } else if (next == plan.size() && game->state == 1) {
                keys = { SIM_BUTTON_START };
                pressed = true;
            }
        }
        Frame(keys);
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_TRUE(seeded);
    EXPECT_TRUE(spun);
    EXPECT_EQ(flags, SLOT_FLAG_SMALL4);
    EXPECT_EQ(next, plan.size());
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(machineCoins, 107);
    EXPECT_EQ(Coins_Get(SaveData_GetCoins(save_)), 107u);
    // The visit closes the map it was started over and opens it again.
    EXPECT_TRUE(mapWasRunning);
    EXPECT_FALSE(mapRanBeside) << "the machine ran over the map";
    EXPECT_TRUE(FieldSystem_IsMapProcessRunning(fieldSystem_));
}

// Two coins are too few for a bet: entry 0 is printed in the machine's
// message window, A dismisses it and the visit ends with the coins kept.
TEST_F(ScreenFlowsTest, ASlotMachineVisitWithTwoCoinsShowsItsMessageAndEnds)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::PlaySlotMachine).Value(0); });
    Coins_Set(SaveData_GetCoins(save_), 2);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    bool printed = false;
    bool dismissed = false;
    for (int i = 0; i < 400 && FieldSystem_HasTask(fieldSystem_); ++i) {
        SlotMachineGame *game = RunningMachine(fieldSystem_->processBlock->childProcess);
        std::vector<SimButton> keys;
        if (game != nullptr && game->state == 62 && !dismissed) {
            EXPECT_EQ(game->messageShown, 0);
            ASSERT_NE(game->window, nullptr);
            const auto *pixels = static_cast<const u8 *>(game->window->pixels);
            for (u32 b = 0; pixels != nullptr && b < game->window->pixelsSize; b++) {
                // The fill is colour 15 in both nibbles; letters are not.
                printed = printed || pixels[b] != 0xFF;
            }
            keys = { SIM_BUTTON_A };
            dismissed = true;
        }
        Frame(keys);
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(printed) << "the entry's letters are in the window";
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(Coins_Get(SaveData_GetCoins(save_)), 2u);
}

TEST_F(ScreenFlowsTest, ASlotMachineOfTwelveOrMoreStartsNothing)
{
    OpenWith([](ScriptBuilder &b) { b.Op(ScriptOp::PlaySlotMachine).Value(12); });
    Coins_Set(SaveData_GetCoins(save_), 100);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 20 && FieldSystem_HasTask(fieldSystem_); ++i) {
        EXPECT_EQ(fieldSystem_->processBlock->childProcess, nullptr);
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(Coins_Get(SaveData_GetCoins(save_)), 100u);
}

} // namespace
