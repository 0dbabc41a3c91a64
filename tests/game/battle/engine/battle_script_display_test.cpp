// The display, message, question and wait commands: which display
// commands go to which battlers with which values, the effect animations'
// visibility, the yes/no question and the replacement choice with their
// waits, and the frame wait.
#include "game/battle/display/battler_input_controllers.h"
#include "game/data/records/battle_recording.h"
#include "game/system/memory/heap.h"
#include "game/battle/engine/battle_script_display.h"

#include "command_fixture.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/system/records/game_options.h"
#include "support/battle_script_builder.h"

namespace {

using test::BattleScriptBuilder;
using test::SentCommand;
using Pairs = std::vector<std::pair<u32, u32>>;

// Script opcodes, which are not the numbers that reach the display: opcode 54, for example, is
// sent out as display command 29. The tables below pair the two.
enum DisplayOp : u32 {
    kPlayBattlerAnimation = 54,
    kSetGaugeMode = 66,
    kPrintTrainerMessage = 67,
    kPlayEffectAnimation = 69,
    kPlayEffectAnimationBetween = 70,
    kPlayEffectAnimationFromVar = 71,
    kPrintRecallMessage = 72,
    kPrintSendOutMessage = 73,
    kPrintChallengeMessage = 74,
    kPrintLeadSendOutMessage = 75,
    kPrintTrainerMessageFromScratch = 76,
    kAskYesNo = 175,
    kWaitYesNoAnswer = 176,
    kChooseReplacement = 177,
    kWaitReplacementChoice = 178,
    kSendLinkResult = 179,
    kSetBattlerSpriteAttribute = 184,
    kRefreshBattlerSprite = 185,
    kBuildBackgroundCopy = 186,
    kShowPartyIndicator = 189,
    kHidePartyIndicator = 190,
    kShowPartyIndicatorAlt = 191,
    kHidePartyIndicatorAlt = 192,
    kLoadIndicatorGraphics = 193,
    kFreeIndicatorGraphics = 194,
    kIncrementRecord = 195,
    kRebuildBattlerSprite = 196,
    kAttachEffectSprites = 198,
    kDetachEffectSprites = 199,
    kPrintOutcomeMessageA = 205,
    kPrintOutcomeMessageB = 206,
    kPrintOutcomeMessageC = 207,
    kShowFixedPicture = 214,
    kPlayHitSound = 215,
    kPlayMusic = 216,
    kWaitFrames = 218,
};

// Script variable 22 is the context's msgNumber. A script can therefore leave a mark in it that
// the test reads from c_, and a test can fill it for a command that takes a variable.
constexpr u32 kVarMsgNumber = 22;

// Runs display commands as short scripts and reads back what was sent to the displays. The waiting
// commands are run frame by frame instead, with the replies written into the context by hand.
class BattleScriptDisplayTest : public test::CommandFixture {
protected:
    // Owned by the test and lent to system_.options. Null means that no options are set, and the
    // animation cases then count as switched on.
    Options *options_ = nullptr;

    // The options block goes back to its heap before the base class is torn down. The recording is
    // freed in every test, whether or not one was made.
    void TearDown() override
    {
        if (options_ != nullptr) {
            Heap_Free(options_);
        }
        BattleRecording_Free();
        CommandFixture::TearDown();
    }

    std::vector<SentCommand> RunOp(u32 opcode, const std::vector<u32> &operands)
    {
        BattleScriptBuilder script;
        script.Words({ opcode });
        script.Words(operands);
        // This call drops whatever earlier commands left in the list, so the one after the run
        // returns what this opcode sent and nothing else.
        Sent();
        Run(script.Return());
        return Sent();
    }
    SentCommand RunOne(u32 opcode, const std::vector<u32> &operands)
    {
        const std::vector<SentCommand> sent = RunOp(opcode, operands);
        EXPECT_EQ(sent.size(), 1u);
        // The size check doesn't stop the test, so an empty list needs this way out; reading
        // sent[0] would run past its end.
        return sent.empty() ? SentCommand {} : sent[0];
    }
    void AnimationsOff()
    {
        // The old pointer is overwritten, so options_ has to be null on entry or the earlier block
        // is lost. The animation test frees it after each case for this reason.
        options_ = Options_New(HEAP_ID_APPLICATION);
        Options_Init(options_);
        Options_SetBattleScene(options_, 1);
        system_.options = options_;
    }
    // A script of the waiting command and its branches; each branch
    // leaves its mark in the message number.
    void LoadWait(u32 opcode, u32 offsets)
    {
        BattleScriptBuilder script;
        if (offsets == 2) {
            script.Op(opcode, { "yes", "no" });
        } else {
            script.Op(opcode, { "cancel" });
        }
        script.UpdateVar(7, kVarMsgNumber, 1).Return();
        script.Label("yes").UpdateVar(7, kVarMsgNumber, 2).Return();
        script.Label("no").Label("cancel").UpdateVar(7, kVarMsgNumber, 3).Return();
        Sub(0, script);
        // The script has to be in the archive before BattleScript_Load reads it back from there.
        WriteSubs();
        BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
        c_->msgNumber = 0;
    }
    // One frame of the machine: whether the script ended.
    bool Frame() { return BattleScript_Exec(&system_, c_) == 1; }
};

// Compares the battlers and display command numbers only; the payloads have their own tests below.
// In these rows selector 1 is the attacker, 2 the defender, 3 the near side and 4 the far side,
// which is two battlers with two a side and one in a single battle.
TEST_F(BattleScriptDisplayTest, EachCommandGoesToItsBattlersWithItsDisplayCommand)
{
    struct Case {
        const char *name;
        bool twoASide;
        u32 type;
        u32 opcode;
        std::vector<u32> operands;
        Pairs sent;
    };
    const Case cases[] = {
        { "54 to the defender", false, 0, kPlayBattlerAnimation, { 2, 1 }, { { 1, 29 } } },
        { "66 to the attacker", false, 0, kSetGaugeMode, { 1, 3 }, { { 0, 30 } } },
        { "67 to the defender", false, 0, kPrintTrainerMessage, { 2, 4 }, { { 1, 31 } } },
        { "72 a send-out message", false, 0, kPrintRecallMessage, { 2 }, { { 1, 32 } } },
        { "73 a recall message", false, 0, kPrintSendOutMessage, { 1 }, { { 0, 33 } } },
        { "74 the encounter message", false, 0, kPrintChallengeMessage, { 1 }, { { 0, 34 } } },
        { "75 the lead send-out message", true, BATTLE_BIT_DOUBLE, kPrintLeadSendOutMessage, { 2 }, { { 1, 35 } } },
        { "76 a trainer message", false, 0, kPrintTrainerMessageFromScratch, { 2 }, { { 1, 31 } } },
        { "175 the prompt to battler 0", false, 0, kAskYesNo, { 1 }, { { 0, 19 } } },
        { "177 the party request to battler 0", false, 0, kChooseReplacement, {}, { { 0, 18 } } },
        { "179 outside a link battle: nothing", false, 0, kSendLinkResult, {}, {} },
        { "179 in a link battle", false, BATTLE_BIT_LINK, kSendLinkResult, {}, { { 0, 65 } } },
        { "184 a mosaic step", false, 0, kSetBattlerSpriteAttribute, { 2, 8, 2 }, { { 1, 44 } } },
        { "185 a sprite reload", false, 0, kRefreshBattlerSprite, { 1 }, { { 0, 45 } } },
        { "186 to battler 0", false, 0, kBuildBackgroundCopy, {}, { { 0, 46 } } },
        { "189 shows the indicator", false, 0, kShowPartyIndicator, { 2 }, { { 1, 48 } } },
        { "190 hides it", false, 0, kHidePartyIndicator, { 2 }, { { 1, 49 } } },
        { "191 the foe's", false, 0, kShowPartyIndicatorAlt, { 2 }, { { 1, 50 } } },
        { "192 hides the foe's", false, 0, kHidePartyIndicatorAlt, { 2 }, { { 1, 51 } } },
        { "193 to battler 0", false, 0, kLoadIndicatorGraphics, {}, { { 0, 52 } } },
        { "194 to battler 0", false, 0, kFreeIndicatorGraphics, {}, { { 0, 53 } } },
        { "195 a record count", false, 0, kIncrementRecord, { 2, 1, 97 }, { { 1, 54 } } },
        { "196 the picture back", false, 0, kRebuildBattlerSprite, { 2 }, { { 1, 56 } } },
        { "198 one battler", false, 0, kAttachEffectSprites, { 2 }, { { 1, 57 } } },
        { "198 the near side", true, BATTLE_BIT_DOUBLE, kAttachEffectSprites, { 3 }, { { 0, 57 }, { 2, 57 } } },
        { "199 the far side", true, BATTLE_BIT_DOUBLE, kDetachEffectSprites, { 4 }, { { 1, 58 }, { 3, 58 } } },
        { "199 the far side of a single battle", false, 0, kDetachEffectSprites, { 4 }, { { 1, 58 } } },
        { "205 to battler 0", false, 0, kPrintOutcomeMessageA, {}, { { 0, 59 } } },
        { "206 to battler 0", false, 0, kPrintOutcomeMessageB, {}, { { 0, 60 } } },
        { "207 to battler 0", false, 0, kPrintOutcomeMessageC, {}, { { 0, 61 } } },
        { "214 the swap picture", false, 0, kShowFixedPicture, { 2 }, { { 1, 62 } } },
        { "215 a hit sound", false, 0, kPlayHitSound, { 2 }, { { 1, 63 } } },
        { "216 music", false, 0, kPlayMusic, { 1, 1200 }, { { 0, 64 } } },
        { "a selector that names none sends nothing", false, 0, kPlayMusic, { 255, 1200 }, {} },
        { "nor past the count", false, 0, kShowFixedPicture, { 6 }, {} },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        k.twoASide ? Double() : Single();
        // Written after Double or Single, so the row's battle type is the one that counts whatever
        // those have set up.
        system_.battleType = k.type;
        c_->attacker = 0;
        c_->defender = 1;
        c_->msgBattler = BATTLE_NO_BATTLER;
        // The party request of 177 is still expected at battler 0, so it must not follow this 3.
        c_->switchingBattler = 3;
        Pairs sent;
        for (const SentCommand &s : RunOp(k.opcode, k.operands)) {
            sent.emplace_back(s.battler, s.command);
        }
        EXPECT_EQ(sent, k.sent);
        // An empty list alone would satisfy the rows that expect nothing, so the log is checked as
        // well.
        EXPECT_FALSE(Logged("not built"));
    }
}

// Field takes a byte offset and a size. Byte 0 of a payload is the display command's number, so
// the values start at offset 1, and wider ones are read with the lowest byte first.
TEST_F(BattleScriptDisplayTest, ThePayloadsCarryTheOperandsAndTheContextsValues)
{
    c_->attacker = 0;
    c_->defender = 1;
    B(1).volatileStatus = 1u << 24;
    SentCommand s = RunOne(kPlayBattlerAnimation, { 2, 7 });
    EXPECT_EQ(s.payload.size(), 40u);
    EXPECT_EQ(s.Field(1, 1), 7u) << "the visibility operation";
    EXPECT_EQ(s.Field(2, 1), 1u) << "the defender is behind its substitute";
    // The kinds are an array of two-byte entries from offset 4, one for each battler, which puts
    // battler 1's at 4 + 2.
    EXPECT_EQ(s.Field(4 + 2, 2), 1u) << "battler 1's kind in the battlers' appearance";

    EXPECT_EQ(RunOne(kSetGaugeMode, { 1, 5 }).Field(1, 1), 5u);
    EXPECT_EQ(RunOne(kPrintTrainerMessage, { 2, 14 }).Field(1, 1), 14u);
    // This command has no operand for the message and takes its kind from msgNumber instead.
    c_->msgNumber = 9;
    EXPECT_EQ(RunOne(kPrintTrainerMessageFromScratch, { 2 }).Field(1, 1), 9u) << "the message number is the kind";

    s = RunOne(kSetBattlerSpriteAttribute, { 2, 8, 3 });
    EXPECT_EQ(s.Field(1, 1), 8u);
    EXPECT_EQ(s.Field(2, 1), 3u);
    s = RunOne(kIncrementRecord, { 1, 1, 97 });
    EXPECT_EQ(s.Field(1, 1), 1u) << "counted on the other machines";
    EXPECT_EQ(s.Field(2, 2), 97u);
    EXPECT_EQ(RunOne(kPlayMusic, { 1, 1200 }).Field(2, 2), 1200u);

    Double();
    c_->partySlot[0] = 1;
    c_->partySlot[1] = 4;
    c_->partySlot[2] = 2;
    c_->partySlot[3] = 5;
    s = RunOne(kPrintLeadSendOutMessage, { 2 });
    EXPECT_EQ(s.payload.size(), 8u);
    // Battler 0's slot is the lowest byte: slots 1, 4, 2 and 5 in battler order read as
    // 0x05020401.
    EXPECT_EQ(s.Field(4, 4), 0x05020401u) << "every battler's party slot";
}

// Species, form and the shiny bit come from the battler's normal fields in both states. Gender and
// personality switch to the transform's fields once bit 21 is set, so the two sets hold different
// values here.
TEST_F(BattleScriptDisplayTest, ATransformedBattlersPicturesCarryTheTransformsLooks)
{
    c_->attacker = 0;
    BattlerRecord &b = B(0);
    b.species = 25;
    // One byte holds both: the low bits are form 3 and 0x20 is the shiny mark, which the payload
    // carries as separate fields.
    b.formFlags = 0x20 | 3;
    b.genderAndOrigin = 1;
    b.personality = 0x1111'1111;
    b.transformGender = 0;
    b.transformPersonality = 0x2222'2222;
    for (const bool transformed : { false, true }) {
        SCOPED_TRACE(transformed ? "transformed" : "itself");
        b.volatileStatus = transformed ? 1u << 21 : 0;
        const SentCommand reload = RunOne(kRefreshBattlerSprite, { 1 });
        EXPECT_EQ(reload.payload.size(), 12u);
        EXPECT_EQ(reload.Field(1, 1), 3u) << "form";
        EXPECT_EQ(reload.Field(2, 2), 25u);
        EXPECT_EQ(reload.Field(4, 1), transformed ? 0u : 1u) << "shown gender";
        EXPECT_EQ(reload.Field(5, 1), 1u) << "shiny";
        EXPECT_EQ(reload.Field(8, 4), transformed ? 0x2222'2222u : 0x1111'1111u);
        for (const u32 opcode : { kRebuildBattlerSprite, kShowFixedPicture }) {
            const SentCommand picture = RunOne(opcode, { 1 });
            EXPECT_EQ(picture.payload.size(), 88u);
            // From offset 24 the looks lie in arrays with one entry for each battler: kinds first,
            // genders 8 bytes on and personalities 20 bytes on. Battler 0's entries are the first
            // of each.
            EXPECT_EQ(picture.Field(24, 2), 25u) << "battler 0's kind";
            EXPECT_EQ(picture.Field(24 + 8, 1), transformed ? 0u : 1u);
            EXPECT_EQ(picture.Field(24 + 20, 4), transformed ? 0x2222'2222u : 0x1111'1111u);
        }
    }
}

// The share is (entry HP - HP) * 100 / entry HP, so 3 down to 2 gives 100 / 3 = 33. HP above the
// entry value makes it negative: 50 up to 60 is -20, which the 16-bit field shows as 65516.
TEST_F(BattleScriptDisplayTest, TheSendOutMessageCarriesTheShareOfHpTheFoeLostSinceItCameIn)
{
    struct Case {
        const char *name;
        u16 startHp;
        s32 hp;
        u32 share;
    };
    const Case cases[] = {
        { "lost 60 of 100", 100, 40, 60 },
        { "lost nothing", 80, 80, 0 },
        { "fainted", 37, 0, 100 },
        { "a third, rounded towards 0", 3, 2, 33 },
        { "healed above its entry HP: a negative share", 50, 60, 0x10000 - 20 },
        // 0 has no share; it must not divide by it.
        { "no entry HP", 0, 25, 0 },
    };
    c_->defender = 1;
    c_->partySlot[1] = 3;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->enemyStartHp = k.startHp;
        B(1).hp = k.hp;
        const SentCommand s = RunOne(kPrintRecallMessage, { 2 });
        EXPECT_EQ(s.Field(1, 1), 3u) << "the battler's party slot";
        EXPECT_EQ(s.Field(2, 2), k.share);
    }
}

// The value is HP * 1000 / maximum, rounded down, and it is 1000 when either of them is 0. The
// selector names the side that sends out, but the HP measured is that of the foe, battler 1.
TEST_F(BattleScriptDisplayTest, TheRecallMessageCarriesTheFoesHpPerMille)
{
    struct Case {
        const char *name;
        s32 hp;
        u32 maxHp;
        u32 share;
    };
    const Case cases[] = {
        { "a quarter", 50, 200, 250 },
        { "full", 31, 31, 1000 },
        { "rounded down", 1, 3, 333 },
        { "no HP left", 0, 80, 1000 },
        { "a maximum of 0 measures nothing", 40, 0, 1000 },
        { "HP whose product passes 32 bits", 5'000'000, 10'000'000, 500 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(1).hp = k.hp;
        B(1).maxHp = k.maxHp;
        EXPECT_EQ(RunOne(kPrintSendOutMessage, { 1 }).Field(2, 2), k.share);
    }
}

// Bit 0x2 is looked at before 0x4, so a result with both gives sound 2. Other bits, such as 0x1
// and 0x8, leave the plain sound 0.
TEST_F(BattleScriptDisplayTest, TheHitSoundFollowsTheMoveResult)
{
    struct Case {
        u32 result;
        u32 sound;
    };
    const Case cases[] = { { 0, 0 }, { 0x2, 2 }, { 0x4, 1 }, { 0x6, 2 }, { 0x1 | 0x8, 0 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.result);
        c_->moveResultFlags = k.result;
        EXPECT_EQ(RunOne(kPlayHitSound, { 1 }).Field(1, 1), k.sound);
    }
}

// There are separate tests for options, substitute and hidden battlers, each with its own
// animation numbers that pass anyway. A number let through by one isn't let through by all: 17
// stays with animations off. The rows stand on both sides of the limits, such as 22 and 23 for the
// substitute.
TEST_F(BattleScriptDisplayTest, EffectAnimationsPlayWhereTheyCanBeSeen)
{
    struct Case {
        const char *name;
        bool animationsOff;
        u32 volatileStatus;
        u32 effectFlags;
        u32 animation;
        bool plays;
    };
    const Case cases[] = {
        { "on and in sight", false, 0, 0, 40, true },
        { "off: an ordinary one stays", true, 0, 0, 40, false },
        { "off: 15 plays", true, 0, 0, 15, true },
        { "off: 16 plays", true, 0, 0, 16, true },
        { "off: 17 stays", true, 0, 0, 17, false },
        { "off: 25 plays", true, 0, 0, 25, true },
        { "off: 26 plays", true, 0, 0, 26, true },
        { "behind a substitute: an ordinary one stays", false, 1u << 24, 0, 40, false },
        { "behind a substitute: 18 plays", false, 1u << 24, 0, 18, true },
        { "behind a substitute: 22 plays", false, 1u << 24, 0, 22, true },
        { "behind a substitute: 23 stays", false, 1u << 24, 0, 23, false },
        { "behind a substitute: 14 stays", false, 1u << 24, 0, 14, false },
        { "hidden (bit 6)", false, 0, 1u << 6, 40, false },
        { "hidden (bit 7)", false, 0, 1u << 7, 40, false },
        { "hidden (bit 18)", false, 0, 1u << 18, 40, false },
        { "hidden (bit 29)", false, 0, 1u << 29, 25, true },
        { "another effect bit hides nothing", false, 0, 1u << 5, 40, true },
        { "off and hidden: 16 plays", true, 0, 1u << 29, 16, true },
        { "off and behind a substitute: 17 stays", true, 1u << 24, 0, 17, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.animationsOff) {
            AnimationsOff();
        }
        c_->attacker = 0;
        c_->defender = 1;
        B(1).volatileStatus = k.volatileStatus;
        B(1).battlerEffectFlags = k.effectFlags;
        const std::vector<SentCommand> one = RunOp(kPlayEffectAnimation, { 2, k.animation });
        // A wrong count ends the test here, before the payload is read. Options still set at that
        // point are freed by TearDown.
        ASSERT_EQ(one.size(), k.plays ? 1u : 0u);
        if (k.plays) {
            EXPECT_EQ(one[0].battler, 1u);
            EXPECT_EQ(one[0].command, 22u);
            EXPECT_EQ(one[0].Field(76, 4), 1u) << "an effect animation";
            EXPECT_EQ(one[0].Field(80, 4), k.animation);
            EXPECT_EQ(one[0].Field(20, 2), 1u) << "from the battler";
            EXPECT_EQ(one[0].Field(22, 2), 1u) << "to the battler";
        }
        // Opcode 71 has the number of a variable in its script, so the animation has to be put
        // into that variable first.
        c_->msgNumber = static_cast<s32>(k.animation);
        EXPECT_EQ(RunOp(kPlayEffectAnimationFromVar, { 2, kVarMsgNumber }).size(), k.plays ? 1u : 0u)
            << "the variable's animation takes the same test";
        // Between the attacker (always in sight) and the defender.
        const std::vector<SentCommand> between = RunOp(kPlayEffectAnimationBetween, { 1, 2, k.animation });
        ASSERT_EQ(between.size(), k.plays ? 1u : 0u);
        if (k.plays) {
            // The command goes to the first battler named, and its payload holds both ends: from
            // battler 0 to battler 1.
            EXPECT_EQ(between[0].battler, 0u);
            EXPECT_EQ(between[0].Field(20, 2), 0u);
            EXPECT_EQ(between[0].Field(22, 2), 1u);
        }
        if (options_ != nullptr) {
            // system_ lets go of the options before they are freed. Clearing options_ keeps
            // TearDown from freeing them a second time, and the next row starts with animations
            // on.
            system_.options = nullptr;
            Heap_Free(options_);
            options_ = nullptr;
        }
    }
}

// The battle type stays a link battle throughout; the playback flag alone brings the options back
// into force.
TEST_F(BattleScriptDisplayTest, ALiveLinkBattleShowsEveryAnimationWhateverTheOptions)
{
    AnimationsOff();
    system_.battleType = BATTLE_BIT_LINK;
    c_->defender = 1;
    EXPECT_EQ(RunOp(kPlayEffectAnimation, { 2, 40 }).size(), 1u);
    system_.recordFlags = BATTLE_RECORD_PLAYBACK;
    EXPECT_EQ(RunOp(kPlayEffectAnimation, { 2, 40 }).size(), 0u) << "a playback follows the options";
}

// The waiting commands take any reply other than 0 as the answer, so an old 9 left in the reply
// area would answer the new question at once. Both asking commands therefore have to clear it.
TEST_F(BattleScriptDisplayTest, TheQuestionAndTheChoiceClearBattler0sReplyFirst)
{
    c_->replyArea[0][0] = 9;
    // The 3 here is the kind of prompt and not a selector; the request goes to battler 0 in any
    // case.
    SentCommand s = RunOne(kAskYesNo, { 3 });
    EXPECT_EQ(c_->replyArea[0][0], 0);
    EXPECT_EQ(s.payload.size(), 12u);
    EXPECT_EQ(s.Field(1, 1), 3u) << "the prompt kind";
    EXPECT_EQ(s.Field(2, 2), 0u) << "the script printed its question itself";

    Double();
    c_->replyArea[0][0] = 9;
    // The command has to replace this 3 with 0, because the choice it asks for is battler 0's.
    c_->switchingBattler = 3;
    c_->absentMask = 0x8;
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        c_->partySlot[b] = static_cast<u8>(b + 1);
        for (u32 i = 0; i < BATTLE_PARTY_SLOTS; i++) {
            // Each battler's order is turned by its own number, so a wrong row can't pass for the
            // right one. Battler 3's begins 3, 4, 5, 0, which reads as 0x00050403 with the lowest
            // byte first.
            c_->partyOrder[b][i] = static_cast<u8>((i + b) % BATTLE_PARTY_SLOTS);
        }
    }
    s = RunOne(kChooseReplacement, {});
    EXPECT_EQ(c_->replyArea[0][0], 0);
    EXPECT_EQ(c_->switchingBattler, 0);
    EXPECT_EQ(s.payload.size(), 40u);
    EXPECT_EQ(s.Field(1, 1), 0u) << "for battler 0";
    EXPECT_EQ(s.Field(2, 1), 6u) << "the switch offer's mode";
    EXPECT_EQ(s.Field(3, 1), BATTLE_NO_SLOT) << "no slot excluded";
    EXPECT_EQ(s.Field(4, 4), 0x04030201u) << "every battler's party slot";
    EXPECT_EQ(s.Field(8 + 6 * 3, 4), 0x00050403u) << "battler 3's party order";
    EXPECT_EQ(s.Field(36, 1), 0x8u) << "the absent battlers";
}

// A reply of 0 means no answer yet, 255 is no, and the other answers tried count as yes. The frame
// that finds the answer records it and stops, and the branch runs in the frame after.
TEST_F(BattleScriptDisplayTest, TheYesNoWaitHoldsUntilTheAnswerThenBranchesAndRecordsIt)
{
    struct Case {
        const char *name;
        u8 answer;
        s32 mark;
    };
    const Case cases[] = { { "yes (1)", 1, 2 }, { "another answer is yes", 2, 2 }, { "no (255)", 255, 3 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Inputs and position start from nothing for each row, so the answer lands at index 0 and
        // the position ends at 1.
        BattleRecording_ClearInputs();
        system_.inputPos[0] = 0;
        LoadWait(kWaitYesNoAnswer, 2);
        c_->replyArea[0][0] = 0;
        for (u32 frame = 0; frame < 3; frame++) {
            EXPECT_FALSE(Frame());
            EXPECT_EQ(c_->scriptPos, 0) << "it stays on itself";
        }
        EXPECT_EQ(system_.inputPos[0], 0u) << "nothing recorded while it waits";
        c_->replyArea[0][0] = k.answer;
        EXPECT_FALSE(Frame()) << "the answer's frame stops too";
        EXPECT_EQ(system_.inputPos[0], 1u);
        EXPECT_EQ(BattleRecording_GetInput(0, 0), k.answer);
        EXPECT_TRUE(Frame());
        EXPECT_EQ(c_->msgNumber, k.mark);
    }
}

// An answer is a slot number plus 1, so 4 means slot 3. The party has HP 30, 30, 0 and 30 with
// slot 1 on the field, which makes answer 2 the creature already out, 3 the fainted one and 6 a
// slot past the four. All of these take the cancel branch.
TEST_F(BattleScriptDisplayTest, TheReplacementWaitTakesTheSlotAnsweredOrCancels)
{
    GiveParty(0, { 30, 30, 0, 30 });
    c_->partySlot[0] = 1;
    struct Case {
        const char *name;
        u8 answer;
        s32 mark;
        u8 slot;
    };
    const Case cases[] = {
        { "1 is slot 0", 1, 1, 0 },
        { "4 is slot 3", 4, 1, 3 },
        { "255 cancels", 255, 3, 7 },
        { "the creature on the field: cancelled", 2, 3, 7 },
        { "a fainted creature: cancelled", 3, 3, 7 },
        { "past the party: cancelled", 6, 3, 7 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BattleRecording_ClearInputs();
        system_.inputPos[0] = 0;
        // 7 is no party slot, so finding it afterwards proves that a cancelled choice wrote
        // nothing.
        c_->pendingSlot[0] = 7;
        LoadWait(kWaitReplacementChoice, 1);
        c_->replyArea[0][0] = 0;
        EXPECT_FALSE(Frame());
        EXPECT_FALSE(Frame());
        EXPECT_EQ(c_->scriptPos, 0);
        c_->replyArea[0][0] = k.answer;
        EXPECT_FALSE(Frame()) << "the stop bit is always set";
        EXPECT_TRUE(Frame());
        EXPECT_EQ(c_->msgNumber, k.mark);
        EXPECT_EQ(c_->pendingSlot[0], k.slot);
        EXPECT_EQ(system_.inputPos[0], 0u) << "the choice is not recorded";
    }
}

// Runs the question and the choice as one script with the real input handlers, where the tests
// above write the replies by hand. With no prompt reply queued the answer is yes, and reply 3 then
// picks slot 2.
TEST_F(BattleScriptDisplayTest, TheQuestionAndTheChoiceAreAnsweredThroughTheDisplay)
{
    GiveParty(0, { 30, 30, 30 });
    c_->partySlot[0] = 0;
    // The player's handlers answer from their tasks, with their request
    // records on the battle's heap.
    BattlerDisplay_AssignInputHandlers(&system_, &displays_[0]);
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, 0x4000), 0);
    struct Case {
        const char *name;
        std::vector<u32> prompts;
        std::vector<u32> replies;
        s32 mark;
        u8 slot;
    };
    const Case cases[] = {
        { "yes by default, then slot 2", {}, { 3 }, 2, 2 },
        { "no", { 255 }, {}, 3, 7 },
        { "yes, then cancelled", { 1 }, { 255 }, 3, 7 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The log is reset before the replies are queued, so that a case starts clean and its own
        // replies are added afterwards.
        test::ResetDisplayLog();
        for (u32 reply : k.prompts) {
            BattleDisplay_QueuePromptReply(reply);
        }
        for (u32 reply : k.replies) {
            BattleDisplay_QueueReply(reply);
        }
        c_->pendingSlot[0] = 7;
        c_->msgNumber = 0;
        BattleScriptBuilder script;
        script.Op(kAskYesNo, { 0 }).Op(kWaitYesNoAnswer, { "yes", "no" }).UpdateVar(7, kVarMsgNumber, 1).Return();
        // The choice shares the question's "no" branch, so refusing and cancelling both end with
        // mark 3.
        script.Label("yes").Op(kChooseReplacement).Op(kWaitReplacementChoice, { "no" });
        script.UpdateVar(7, kVarMsgNumber, 2).Return();
        script.Label("no").UpdateVar(7, kVarMsgNumber, 3).Return();
        Sub(0, script);
        WriteSubs();
        BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
        u32 frames = 0;
        // A script that never gets its answer stops at 20 frames and fails the check below instead
        // of hanging the test.
        while (!Frame() && frames < 20) {
            // The first delivery takes the script's request to the handlers before their tasks
            // run; the second brings the tasks' answers back before the next frame of the script.
            BattleApp_DeliverMessages(&system_);
            SysTask_RunList(SysTask_GetMainList());
            BattleApp_DeliverMessages(&system_);
            frames++;
        }
        EXPECT_LT(frames, 20u);
        EXPECT_EQ(c_->msgNumber, k.mark);
        EXPECT_EQ(c_->pendingSlot[0], k.slot);
    }
    Heap_Destroy(BATTLE_HEAP);
}

// The command runs once for each step and once more to finish, so 3 frames take 4 runs. Steps of
// two in a live link battle make 4 frames 2 + 1 = 3 runs, and 5 frames 3 + 1 = 4, since the odd
// one needs a step of its own.
TEST_F(BattleScriptDisplayTest, TheFrameWaitRunsOneStepAFrame)
{
    struct Case {
        const char *name;
        u32 type;
        u32 recordFlags;
        u32 frames;
        u32 runs;
    };
    const Case cases[] = {
        { "0 ends after one frame's stop", 0, 0, 0, 1 },
        { "3 runs 4 times", 0, 0, 3, 4 },
        { "a live link battle counts in twos", BATTLE_BIT_LINK, 0, 4, 3 },
        { "an odd count in a link battle", BATTLE_BIT_LINK, 0, 5, 4 },
        { "a played-back link battle counts in ones", BATTLE_BIT_LINK, BATTLE_RECORD_PLAYBACK, 4, 5 },
        { "a negative count ends at once", 0, 0, 0xFFFF'FFFF, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_.battleType = k.type;
        system_.recordFlags = k.recordFlags;
        c_->scriptWaitFrames = 0;
        Sub(0, BattleScriptBuilder().Op(kWaitFrames, { k.frames }).Return());
        WriteSubs();
        BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
        u32 runs = 0;
        // The position leaves 0 when the wait is over. The limit of 100 keeps a wait that never
        // ends from hanging the test.
        while (c_->scriptPos == 0 && runs < 100) {
            EXPECT_FALSE(Frame());
            runs++;
        }
        EXPECT_EQ(runs, k.runs);
        EXPECT_EQ(c_->scriptWaitFrames, 0) << "the counter is back at 0";
        // The frame that ends the wait stops as well, so the Return behind it needs one more.
        EXPECT_TRUE(Frame());
    }
}

TEST_F(BattleScriptDisplayTest, AFrameWaitCutShortEndsTheScriptInsteadOfWaitingForEver)
{
    // The script holds the opcode and nothing after it, so reading the frame count runs past the
    // end. That has to be logged and end the script.
    Sub(0, BattleScriptBuilder().Words({ kWaitFrames }));
    WriteSubs();
    BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
    // Starts at 1 because the loop's condition has already run a frame before the body counts one.
    u32 frames = 1;
    while (!Frame() && frames < 10) {
        frames++;
    }
    EXPECT_LE(frames, 2u);
    EXPECT_TRUE(Logged("a read past the member"));
}

// From byte 2 on, each creature gets a code: 1 healthy, 2 fainted, 3 with a status, and 0 for an
// unused place. The egg leaves no gap, so slot 0's code follows directly on slot 2's.
TEST_F(BattleScriptDisplayTest, ThePartyIndicatorCodesTheSidesCreaturesInPartyOrder)
{
    Party *party = GiveParty(1, { 20, 0, 20, 20, 20 });
    u32 status = 0x8;
    Creature_SetValue(Party_GetCreature(party, 2), CREATURE_VALUE_STATUS, &status);
    const u32 egg = 1;
    Creature_SetValue(Party_GetCreature(party, 3), CREATURE_VALUE_EGG_FLAG, &egg);
    // The party order isn't the slot order, so codes written by slot would come out differently.
    // Its last entry, 5, lies past the five creatures and adds nothing.
    const u8 order[BATTLE_PARTY_SLOTS] = { 4, 1, 2, 3, 0, 5 };
    std::memcpy(c_->partyOrder[1], order, sizeof order);
    c_->defender = 1;
    const SentCommand s = RunOne(kShowPartyIndicator, { 2 });
    EXPECT_EQ(s.payload, (std::vector<u8> { 48, 0, 1, 2, 3, 1, 0, 0 }))
        << "slot 4 healthy, 1 fainted, 2 with a status, the egg skipped, slot 0 healthy";
}

// The first trainer's codes start at entry 0 and the second's at entry 3. Four healthy creatures
// reach into entry 3, which the second party then writes over; its five fainted ones are cut after
// three, where the six entries end.
TEST_F(BattleScriptDisplayTest, ASideOfTwoTrainersCodesTheFirstPositionsPartyFirstAndNeverPastItsEightBytes)
{
    Double();
    system_.battleType = BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK | BATTLE_BIT_FOUR_PLAYERS;
    GiveParty(0, { 20, 20, 20, 20 });
    GiveParty(2, { 0, 0, 0, 0, 0 });
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        for (u32 i = 0; i < BATTLE_PARTY_SLOTS; i++) {
            c_->partyOrder[b][i] = static_cast<u8>(i);
        }
    }
    // Either position of the side may be named, and the result must be the same.
    for (const u32 selector : { 9u, 11u }) {
        SCOPED_TRACE(selector == 9 ? "from the first position" : "from the second");
        const SentCommand s = RunOne(kHidePartyIndicator, { selector });
        EXPECT_EQ(s.payload, (std::vector<u8> { 49, 0, 1, 1, 1, 2, 2, 2 }))
            << "the first trainer's 4 overrun into the second's entries, which the second's fill";
    }
    // The far side of a plain two-a-side battle shares one party.
    system_.battleType = BATTLE_BIT_DOUBLE;
    // In this battle type the two far battlers draw on one party, so its two creatures fill the
    // first entries and nothing is placed at entry 3.
    GiveParty(1, { 0, 20 });
    EXPECT_EQ(RunOne(kShowPartyIndicatorAlt, { 12 }).payload, (std::vector<u8> { 50, 0, 2, 1, 0, 0, 0, 0 }));
}

// Step 16 marks a battler that ran and 15 doesn't. Battlers 1 and 2 give the bits 0x2 + 0x4 = 0x6.
TEST_F(BattleScriptDisplayTest, TheEndMessageMarksTheBattlersThatRan)
{
    Double();
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        c_->actions[b].handlerStep = 15;
    }
    c_->actions[1].handlerStep = 16;
    c_->actions[2].handlerStep = 16;
    const SentCommand s = RunOne(kPrintOutcomeMessageB, {});
    EXPECT_EQ(s.payload.size(), 32u);
    EXPECT_EQ(s.Field(1, 1), 0x6u);
    EXPECT_EQ(s.Field(2, 2), 0u) << "no inputs outside a link battle";
}

// Inputs are carried when three things hold together: a link battle, a recording, and no playback.
// Each further row takes one of them away and expects a length of 0 and an unmoved sent position.
TEST_F(BattleScriptDisplayTest, OnlyALiveRecordedLinkBattleCarriesTheRecordedInputs)
{
    struct Case {
        const char *name;
        u32 type;
        u32 recordFlags;
        bool recording;
        bool carried;
    };
    const Case cases[] = {
        { "a recorded link battle", BATTLE_BIT_LINK, 0, true, true },
        { "no recording", BATTLE_BIT_LINK, 0, false, false },
        { "a playback", BATTLE_BIT_LINK, BATTLE_RECORD_PLAYBACK, true, false },
        { "a local battle", 0, 0, true, false },
    };
    struct Command {
        u32 opcode;
        // Where the inputs start in the payload. 179 has the battle's result in bytes 4 to 7, so
        // its inputs begin at 8 instead of 4.
        u32 inputsAt;
    };
    const Command commands[] = { { kPrintOutcomeMessageB, 4 }, { kPrintOutcomeMessageC, 4 }, { kSendLinkResult, 8 } };
    for (const Case &k : cases) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(k.name) + ", command " + std::to_string(command.opcode));
            // The recording is made or freed before every command, so the row without one can't
            // find what an earlier row left.
            k.recording ? (void)BattleRecording_CreateEmpty(HEAP_ID_APPLICATION) : BattleRecording_Free();
            system_.battleType = k.type;
            system_.recordFlags = k.recordFlags;
            system_.outcome = 2;
            for (u8 i = 0; i < 3; i++) {
                BattleRecording_SetInput(1, i, static_cast<u8>(40 + i));
            }
            // Three inputs are waiting and none is sent yet. Both positions are set again for each
            // command, because a send that carries inputs moves the sent position forward.
            system_.inputPos[1] = 3;
            system_.inputSentPos[1] = 0;
            const std::vector<SentCommand> sent = RunOp(command.opcode, {});
            // Outside a link battle 179 sends nothing at all, while the two message commands still
            // go out with no inputs.
            if (command.opcode == kSendLinkResult && k.type == 0) {
                EXPECT_TRUE(sent.empty());
                continue;
            }
            ASSERT_EQ(sent.size(), 1u);
            const SentCommand &s = sent[0];
            EXPECT_EQ(s.battler, 0u);
            if (k.carried) {
                EXPECT_EQ(s.Field(2, 2), 5u);
                // A group is the battler, its count and then the inputs: 1, 3, 40, 41, 42, which
                // makes the length of 5.
                EXPECT_EQ(std::vector<u8>(s.payload.begin() + command.inputsAt, s.payload.begin() + command.inputsAt + 5),
                    (std::vector<u8> { 1, 3, 40, 41, 42 }));
                EXPECT_EQ(system_.inputSentPos[1], 3u);
            } else {
                EXPECT_EQ(s.Field(2, 2), 0u);
                EXPECT_EQ(system_.inputSentPos[1], 0u);
            }
            if (command.opcode == kSendLinkResult) {
                EXPECT_EQ(s.payload.size(), 36u);
                EXPECT_EQ(s.Field(4, 4), 2u) << "the battle's result";
            }
        }
    }
}

// A group needs two bytes for battler and count, so 28 bytes leave room for 26 inputs and 27 bytes
// for 25. With 80 inputs waiting, both messages are filled to their limit.
TEST_F(BattleScriptDisplayTest, TheSetResultsInputsStopAtTwentyEightBytes)
{
    (void)BattleRecording_CreateEmpty(HEAP_ID_APPLICATION);
    system_.battleType = BATTLE_BIT_LINK;
    for (u32 i = 0; i < 80; i++) {
        BattleRecording_SetInput(0, i, static_cast<u8>(i));
    }
    system_.inputPos[0] = 80;
    const SentCommand s = RunOne(kSendLinkResult, {});
    EXPECT_EQ(s.Field(2, 2), 28u);
    // Read as one 16-bit value, the low byte is the battler, 0, and the high byte the count, 26.
    EXPECT_EQ(s.Field(8, 2), 26u << 8) << "battler 0's group of 26";
    EXPECT_EQ(s.Field(10 + 25, 1), 25u) << "the last input that fits";
    EXPECT_EQ(system_.inputSentPos[0], 26u) << "the rest waits for the next packing";
    // Nothing is reset between the two commands, so the second goes on at input 26 and ends with
    // 26 + 25 = 51 sent.
    const SentCommand end = RunOne(kPrintOutcomeMessageC, {});
    EXPECT_EQ(end.Field(2, 2), 27u) << "the forfeit message carries at most 27";
    EXPECT_EQ(end.Field(4, 2), 25u << 8);
    EXPECT_EQ(end.Field(6, 1), 26u) << "from where the last packing stopped";
    EXPECT_EQ(system_.inputSentPos[0], 51u);
}

} // namespace
