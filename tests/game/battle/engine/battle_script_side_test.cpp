// The side and field condition commands: screens and guards with their
// counters, hazards laid and what they take on entry, the weather's
// end-of-turn effects and healing, and the side-counter tests.
#include "game/battle/engine/battle_script_side.h"

#include "game/battle/engine/end_of_turn.h"
#include "plain_battlers_fixture.h"
#include "support/battle_script_builder.h"

#include <vector>

namespace {

using test::BattleArg;
using test::BattleScriptBuilder;

constexpr u32 kVarScratch = 23;
// Both results differ from 0, so a variable that was never written can't pass for either of them.
constexpr u32 kWentOn = 1;
constexpr u32 kBranched = 2;
constexpr u32 kSelectAttacker = 1;
constexpr u32 kSelectDefender = 2;

// The enum is unscoped so that its values convert to u32 by themselves and can go straight into
// the lists of script words.
enum : u32 {
    kOpSetScreenB = 81,
    kOpSetScreenA = 82,
    kOpSetStatGuard = 83,
    kOpAddSpikesLayer = 104,
    kOpComputeSpikesDamage = 105,
    kOpComputeWeatherEndOfTurn = 109,
    kOpSetStatusGuard = 113,
    kOpClearOneHazard = 117,
    kOpComputeWeatherHealAmount = 118,
    kOpSetRedirection = 125,
    kOpBreakScreens = 133,
    kOpCheckSideCondition = 155,
    kOpAddToxicLayer = 159,
    kOpApplyToxicLayersOnEntry = 160,
    kOpComputeStoneHazardDamage = 180,
    kOpJumpIfWeatherSuppressed = 211,
};

class SideConditionsTest : public test::PlainBattlersFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the two lines after it overwrite battle state.
        test::PlainBattlersFixture::SetUp();
        // Battlers 0 and 2 stand on side 0, battlers 1 and 3 on side 1, so the attacker and
        // defender start on opposite sides.
        c_->attacker = 0;
        c_->defender = 1;
    }

    // The command with its operands and the offset last.
    u32 Try(u32 op, std::initializer_list<u32> before = {})
    {
        // Both paths write the variable, so no reset is needed between calls. The offset counts
        // from the word after itself: UpdateVar takes four words and Return one, so 5 lands on the
        // first word of the second block.
        std::vector<u32> words = { op };
        words.insert(words.end(), before.begin(), before.end());
        words.push_back(5); // past the go-on block below
        BattleScriptBuilder script;
        script.Words(words);
        script.UpdateVar(7, kVarScratch, kWentOn).Return();
        script.UpdateVar(7, kVarScratch, kBranched).Return();
        Run(script);
        return Var(kVarScratch);
    }
    // For commands that take no offset. Through Try they would leave the trailing 5 unread, and
    // the script would go on to run it as an opcode.
    void Plainly(u32 op, std::initializer_list<u32> operands = {})
    {
        std::vector<u32> words = { op };
        words.insert(words.end(), operands.begin(), operands.end());
        Run(BattleScriptBuilder().Words(words).Return());
    }
    // The shift is done on the 64-bit record before the cast, since casting first would lose the
    // hazard layers at bits 32 to 35. Field(1, 34, 2), for example, reads bits 34 and 35 of side
    // 1. The width has to stay below 32.
    u32 Field(u32 side, u32 shift, u32 width) const
    {
        return static_cast<u32>(c_->sideCounters[side] >> shift) & ((1u << width) - 1);
    }
};

TEST_F(SideConditionsTest, ScreensAndGuardsRaiseFiveTurnsOnceAndNameTheirRaiser)
{
    struct Case {
        u32 op;
        u32 bit;
        // The turns take three bits, and the raiser's battler index takes the two bits just below
        // them.
        u32 turnsShift;
        u32 battlerShift;
        u16 message;
    };
    // The four pairs lie end to end in bits 0 to 19: index at 0 and turns at 2, then 5 and 7, 10
    // and 12, 15 and 17. A write that is one bit too wide would spill into its neighbour.
    const Case cases[] = {
        { kOpSetScreenA, 0, 2, 0, 194 },
        { kOpSetScreenB, 1, 7, 5, 190 },
        { kOpSetStatGuard, 6, 12, 10, 0 },
        { kOpSetStatusGuard, 3, 17, 15, 198 },
    };
    Double();
    // With battler 0 down, battler 2 is alone on side 0, so the message for a single battler is
    // expected even in a double battle.
    B(0).hp = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.op);
        // Index 2 is not 0, so the stored raiser can be told from an empty field, and it still has
        // to map to side 0.
        c_->attacker = 2;
        c_->message = {};
        c_->moveResultFlags = 0;
        EXPECT_EQ(Try(k.op), kWentOn);
        EXPECT_EQ(c_->sideConditions[0], 1u << k.bit);
        EXPECT_EQ(Field(0, k.turnsShift, 3), 5u);
        EXPECT_EQ(Field(0, k.battlerShift, 2), 2u);
        EXPECT_EQ(c_->message.id, k.message);
        EXPECT_EQ(c_->sideConditions[1], 0u);
        // The second try finds the condition bit already up, takes the offset and sets 0x40 in
        // moveResultFlags.
        EXPECT_EQ(Try(k.op), kBranched) << "already up";
        EXPECT_EQ(c_->moveResultFlags, 0x40u);
        // Both words go back to 0, since the next case expects its own condition bit and nothing
        // else.
        c_->sideConditions[0] = 0;
        c_->sideCounters[0] = 0;
    }
    // Two standing battlers on the raiser's side give the other message.
    c_->attacker = 1;
    // The move number has no part in choosing the message; it comes back as the first argument.
    c_->currentMove = 113;
    EXPECT_EQ(Try(kOpSetScreenB), kWentOn);
    EXPECT_EQ(c_->message.id, 192);
    EXPECT_EQ(c_->message.kind, 20);
    EXPECT_EQ(c_->message.args[0], 113);
    EXPECT_EQ(c_->message.args[1], 1);
    EXPECT_EQ(Try(kOpSetScreenA), kWentOn);
    EXPECT_EQ(c_->message.id, 196);
    // Side 0 was emptied at the end of the loop, so the screen can go up again here.
    c_->attacker = 2;
    EXPECT_EQ(Try(kOpSetScreenA), kWentOn);
    EXPECT_EQ(c_->message.id, 194) << "battler 0 has fainted";
}

TEST_F(SideConditionsTest, ScreenBsHeldItemBonusWrapsInsideItsThreeBits)
{
    struct Case {
        s32 power;
        // The stored count is 5 plus the item's power, cut to three bits: 5 + 3 = 8 is stored as
        // 0, 5 + 4 = 9 as 1, and 5 + 2 = 7 fits.
        u32 counter;
        u32 turnsLasting;
    };
    // A counter of 0 counts down through 7: eight turns.
    const Case cases[] = { { 3, 0, 8 }, { 4, 1, 1 }, { 2, 7, 7 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.power);
        c_->sideConditions[0] = 0;
        c_->sideCounters[0] = 0;
        Hold(0, 30, 97, k.power);
        EXPECT_EQ(Try(kOpSetScreenB), kWentOn);
        EXPECT_EQ(Field(0, 7, 3), k.counter);
        std::map<u32, test::Bytes> subs = test::StandardSubScripts();
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, subs);
        u32 turns = 0;
        // The limit of 20 ends the loop if the screen never falls, and the turn count then fails
        // the check instead of hanging the test.
        while ((c_->sideConditions[0] & 2) != 0 && turns < 20) {
            turns++;
            // The state and index go back to 0 so that each pass walks the field effects from the
            // start, as a new turn would.
            c_->fieldEffectState = 0;
            c_->fieldEffectIndex = 0;
            // One turn can take several calls. A call that leaves the step at 21 isn't finished,
            // so the step is put back to 9 and the call repeated; any other step ends the turn.
            for (u32 calls = 0; calls < 20; calls++) {
                c_->controllerStep = 9;
                BattleController_FieldEffects(&system_, c_);
                if (c_->controllerStep != 21) {
                    break;
                }
            }
        }
        EXPECT_EQ(turns, k.turnsLasting);
        subs_.clear();
    }
}

TEST_F(SideConditionsTest, SpikesGrowToThreeLayersAndTakeAnEighthASixthOrAQuarter)
{
    // 300 divides evenly by 6 and 4 but not by 8: an eighth is 37.5, which has to come out as 37,
    // so the first layer also pins the rounding toward zero.
    B(1).maxHp = 300;
    const s32 damage[] = { -37, -50, -75 };
    for (u32 layer = 1; layer <= 3; layer++) {
        SCOPED_TRACE(layer);
        // Attacker 0 lays the layer and it lands on side 1, so the damage is then asked for the
        // defender.
        EXPECT_EQ(Try(kOpAddSpikesLayer), kWentOn);
        EXPECT_EQ(c_->sideConditions[1], 1u << 2) << "on the foes' side";
        EXPECT_EQ(Field(1, 32, 2), layer);
        EXPECT_EQ(Try(kOpComputeSpikesDamage, { kSelectDefender }), kWentOn);
        EXPECT_EQ(c_->hpChange, damage[layer - 1]);
    }
    // The layer count has two bits, so going past 3 would wrap to 0. The command refuses instead,
    // sets bit 0 in the attacker's hit record and leaves the count alone.
    EXPECT_EQ(Try(kOpAddSpikesLayer), kBranched) << "a fourth layer";
    EXPECT_EQ(c_->hitRecords[0].flags & 1, 1u);
    EXPECT_EQ(Field(1, 32, 2), 3u);
    EXPECT_EQ(Try(kOpComputeSpikesDamage, { kSelectAttacker }), kBranched) << "no spikes on the own side";
    // Side 1 still has its three layers, so only the lack of HP can cause this branch.
    B(1).hp = 0;
    EXPECT_EQ(Try(kOpComputeSpikesDamage, { kSelectDefender }), kBranched) << "a fainted battler";
}

TEST_F(SideConditionsTest, ToxicLayersStopAtTwoAndAPoisonTypeEnteringAbsorbsThem)
{
    EXPECT_EQ(Try(kOpAddToxicLayer), kWentOn);
    EXPECT_EQ(Try(kOpAddToxicLayer), kWentOn);
    // The two-bit field could hold 3, so the stop at two layers is a rule of the command and not a
    // limit of the storage.
    EXPECT_EQ(Try(kOpAddToxicLayer), kBranched) << "a third layer";
    EXPECT_EQ(Field(1, 34, 2), 2u);
    EXPECT_EQ(c_->sideConditions[1], 1u << 10);

    c_->switchingBattler = 1;
    EXPECT_EQ(Try(kOpApplyToxicLayersOnEntry, { kSelectDefender }), kWentOn);
    // The number of layers is handed on in scratchValue, so a script can tell one layer from two.
    EXPECT_EQ(c_->scratchValue, 2u);
    EXPECT_EQ(c_->effectSource, 6);
    EXPECT_EQ(c_->effectTarget, 1);

    // Only the second type is changed, so a match in either slot has to be enough.
    B(1).type2 = 3;
    // Absorbing the layers still goes on and doesn't branch. The script tells it from a poisoning
    // by the 0 in scratchValue.
    EXPECT_EQ(Try(kOpApplyToxicLayersOnEntry, { kSelectDefender }), kWentOn);
    EXPECT_EQ(c_->scratchValue, 0u) << "a poison type takes the layers up";
    EXPECT_EQ(Field(1, 34, 2), 0u);
    EXPECT_EQ(c_->sideConditions[1], 0u);
    // The layers are gone from both words, so the next entry finds nothing and takes the offset.
    EXPECT_EQ(Try(kOpApplyToxicLayersOnEntry, { kSelectDefender }), kBranched);
}

TEST_F(SideConditionsTest, TheStoneHazardTakesAShareByTheRockTypesEffectiveness)
{
    struct Case {
        u8 type1;
        u8 type2;
        u32 expected;
        s32 hpChange;
    };
    // Fire and flying: four times, half of 160 HP.
    const Case cases[] = {
        { 10, 2, kWentOn, -80 },
        { 0, 0, kWentOn, -20 },
        { 10, 10, kWentOn, -40 },
        { 4, 4, kWentOn, -10 },
        { 1, 4, kWentOn, -5 },
    };
    // The stones have no layer counter, so the condition bit alone marks them as laid.
    c_->sideConditions[1] = 1u << 7;
    B(1).maxHp = 160;
    for (const Case &k : cases) {
        // The trace joins both types into one number, so 10 and 2 show as 1002.
        SCOPED_TRACE(k.type1 * 100 + k.type2);
        B(1).type1 = k.type1;
        B(1).type2 = k.type2;
        c_->hpChange = 0;
        EXPECT_EQ(Try(kOpComputeStoneHazardDamage, { kSelectDefender }), k.expected);
        EXPECT_EQ(c_->hpChange, k.hpChange);
    }
    B(1).type1 = 13;
    B(1).type2 = 13;
    c_->hpChange = 0;
    EXPECT_EQ(Try(kOpComputeStoneHazardDamage, { kSelectDefender }), kWentOn) << "a type no row names: 40";
    EXPECT_EQ(c_->hpChange, -20);
    c_->sideConditions[1] = 0;
    EXPECT_EQ(Try(kOpComputeStoneHazardDamage, { kSelectDefender }), kBranched) << "no stones laid";
    // The stones are laid again so that the fainting is the only reason left to branch.
    c_->sideConditions[1] = 1u << 7;
    B(1).hp = 0;
    EXPECT_EQ(Try(kOpComputeStoneHazardDamage, { kSelectDefender }), kBranched) << "a fainted battler";
}

TEST_F(SideConditionsTest, AnEffectivenessOutsideTheChartsValuesTakesNothing)
{
    struct Case {
        u32 effectiveness;
        u32 divisor;
    };
    // Each accepted pair multiplies to 320, as in 40 times 8. The match is exact: 5 and 320 would
    // fit the same product but still give 0. A result of 0 means no damage, so a caller has to
    // test it before dividing.
    const Case cases[] = { { 0, 0 }, { 10, 32 }, { 20, 16 }, { 40, 8 }, { 80, 4 }, { 160, 2 }, { 5, 0 }, { 30, 0 },
        { 320, 0 }, { 0xFFFFFFFF, 0 } };
    for (const Case &k : cases) {
        EXPECT_EQ(BattleRules_GetStoneHazardDivisor(k.effectiveness), k.divisor) << k.effectiveness;
    }
}

TEST_F(SideConditionsTest, ClearingHazardsFreesTheBindingThenEachHazardInTurn)
{
    constexpr u32 kVarCalls = 29;
    constexpr u32 kVarMessageMove = 35;
    // 116 counts its calls; 117 appends the move it names to a number.
    Sub(116, BattleScriptBuilder().UpdateVar(8, kVarCalls, 1).Op(57, { 8, kVarScratch, kVarMessageMove }).Return());
    // Each call shifts the number by three digits and adds the move, so it records the order too:
    // 20, then 20 * 1000 + 73 = 20,073, then 20,073 * 1000 + 191 = 20,073,191.
    Sub(117, BattleScriptBuilder().UpdateVar(12, kVarScratch, 1000).Op(57, { 8, kVarScratch, kVarMessageMove }).Return());
    // Bits 13 and up hold the binding turns, here 3. Bit 0 is unrelated and is there to show that
    // it survives.
    B(0).volatileStatus = (3u << 13) | 1u;
    // Bit 6 stores battler 1 as the one who binds; it comes back in msgBattler below.
    B(0).counterWordB = 1u << 6;
    B(0).scriptHalfWord = 20;
    // 0x4 is the seeding, and the 0x1 beside it has to go as well.
    B(0).battlerEffectFlags = 0x4 | 0x1;
    c_->sideConditions[0] = 1u << 2;
    c_->sideCounters[0] = 2ull << 32;
    c_->sideConditions[1] = 1u << 7;
    // A single command frees the battler from everything at once: it runs subscript 116 once for
    // the binding, then 117 for each hazard.
    Run(BattleScriptBuilder().Op(kOpClearOneHazard).Return());
    EXPECT_EQ(Var(kVarCalls), 1u);
    EXPECT_EQ(Var(kVarScratch), 20'073'191u) << "the binding move 20, then 73 (seeded), then 191 (spikes)";
    EXPECT_EQ(B(0).volatileStatus, 1u) << "only the binding turns cleared";
    EXPECT_EQ(c_->msgBattler, 1) << "the binding battler";
    EXPECT_EQ(B(0).battlerEffectFlags, 0u);
    EXPECT_EQ(c_->sideConditions[0], 0u);
    EXPECT_EQ(c_->sideCounters[0], 0ull);
    EXPECT_EQ(c_->sideConditions[1], 1u << 7) << "the foes' stones stay";
}

TEST_F(SideConditionsTest, EachClearingNamesWhatItRemoved)
{
    struct Case {
        const char *name;
        u32 effectFlags;
        u32 conditions;
        u64 counters;
        // The move number that the command leaves in msgMove for the message.
        s32 named;
    };
    const Case cases[] = {
        { "seeded", 0x4, 0, 0, 73 },
        { "spikes", 0, 1u << 2, 1ull << 32, 191 },
        { "toxic layers", 0, 1u << 10, 2ull << 34, 390 },
        { "stones", 0, 1u << 7, 0, 446 },
    };
    // A bare Return keeps the subscript from touching msgMove, so the check sees what the command
    // itself wrote.
    Sub(117, BattleScriptBuilder().Return());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        B(0).battlerEffectFlags = k.effectFlags;
        c_->sideConditions[0] = k.conditions;
        c_->sideCounters[0] = k.counters;
        // Without this reset, a command that named nothing could pass on the move left by the case
        // before.
        c_->msgMove = 0;
        Run(BattleScriptBuilder().Op(kOpClearOneHazard).Return());
        EXPECT_EQ(c_->msgMove, k.named);
        EXPECT_EQ(c_->sideConditions[0], 0u);
        EXPECT_EQ(c_->sideCounters[0], 0ull);
    }
}

TEST_F(SideConditionsTest, WeatherAtTheTurnsEndHurtsHealsOrNamesAStatus)
{
    struct Case {
        const char *name;
        u32 weather;
        u8 ability;
        u8 type1;
        s32 hp;
        u32 status;
        s32 hpChange;
        // scriptParam as the command leaves it: 1 for a status to be cured, 2 for ability 94 in
        // the sun, otherwise 0.
        s32 variant;
        // With ability 93 in the rain this numbers the status: asleep 0, poisoned 1, burnt 2,
        // paralysed 3, frozen 4. It stays at -1 where there is no status to name.
        s32 msgNumber;
        s32 msgMove;
    };
    const Case cases[] = {
        { "sandstorm", 0xC, 0, 0, 160, 0, -10, 0, -1, 201 },
        { "sandstorm on a rock type", 0xC, 0, 5, 160, 0, 0, 0, -1, 0 },
        { "sandstorm with ability 8", 0xC, 8, 0, 160, 0, 0, 0, -1, 0 },
        { "sun with ability 94", 0x30, 94, 0, 160, 0, -20, 2, -1, 0 },
        { "sun with ability 87", 0x30, 87, 0, 160, 0, -20, 0, -1, 0 },
        { "hail", 0xC0, 0, 0, 160, 0, -10, 0, -1, 258 },
        { "hail on an ice type", 0xC0, 0, 15, 160, 0, 0, 0, -1, 0 },
        { "hail with ability 115 hurt", 0xC0, 115, 0, 100, 0, 10, 0, -1, 0 },
        { "hail with ability 115 whole", 0xC0, 115, 0, 160, 0, 0, 0, -1, 0 },
        { "rain with ability 44", 0x3, 44, 0, 100, 0, 10, 0, -1, 0 },
        { "rain with ability 87", 0x3, 87, 0, 100, 0, 20, 0, -1, 0 },
        { "rain with ability 93 and no status", 0x3, 93, 0, 100, 0, 0, 0, -1, 0 },
        { "rain with ability 93 asleep", 0x3, 93, 0, 100, 0x2, 0, 1, 0, 0 },
        { "rain with ability 93 poisoned", 0x3, 93, 0, 100, 0x80, 0, 1, 1, 0 },
        { "rain with ability 93 burnt", 0x3, 93, 0, 100, 0x10, 0, 1, 2, 0 },
        { "rain with ability 93 paralysed", 0x3, 93, 0, 100, 0x40, 0, 1, 3, 0 },
        { "rain with ability 93 frozen", 0x3, 93, 0, 100, 0x20, 0, 1, 4, 0 },
        { "no weather", 0, 44, 0, 100, 0, 0, 0, -1, 0 },
    };
    // 160 makes both shares whole numbers: a sixteenth is 10 and an eighth is 20. Cases that start
    // at 160 HP are at full health.
    B(1).maxHp = 160;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c_->fieldConditions = k.weather;
        B(1).ability = k.ability;
        B(1).type1 = k.type1;
        B(1).hp = k.hp;
        B(1).status = k.status;
        // The command has to replace 9 and 99 in each case, even when the weather does nothing.
        // The -1 and the 0 have to stay unless the case names a status or a move.
        c_->msgNumber = -1;
        c_->msgMove = 0;
        c_->scriptParam = 9;
        c_->hpChange = 99;
        Plainly(kOpComputeWeatherEndOfTurn, { kSelectDefender });
        EXPECT_EQ(c_->hpChange, k.hpChange);
        EXPECT_EQ(c_->scriptParam, k.variant);
        EXPECT_EQ(c_->msgNumber, k.msgNumber);
        EXPECT_EQ(c_->msgMove, k.msgMove);
    }
    c_->fieldConditions = 0xC;
    B(1).ability = 0;
    // Ability 13 sits on battler 0 while battler 1 is the one asked about, so it works across the
    // whole field.
    B(0).ability = 13;
    Plainly(kOpComputeWeatherEndOfTurn, { kSelectDefender });
    EXPECT_EQ(c_->hpChange, 0) << "ability 13 on the field stops the weather";
    B(1).battlerEffectFlags = 1u << 18;
    // Ability 13 has to go first, or it would stop the sandstorm and hide whether bit 18 of the
    // flags does so.
    B(0).ability = 0;
    Plainly(kOpComputeWeatherEndOfTurn, { kSelectDefender });
    EXPECT_EQ(c_->hpChange, 0) << "hidden from the weather";
}

TEST_F(SideConditionsTest, WeatherHealingTakesAQuarterTwoThirdsOrHalf)
{
    struct Case {
        u32 weather;
        u8 foeAbility;
        s32 foeHp;
        s32 hpChange;
    };
    // Of 300 HP, a quarter is 75, two thirds 200 and a half 150. A foe's ability 76 makes the
    // amount fall back to the half used without weather, but only while that foe has HP: at 0 HP
    // the rain counts again and gives 75.
    const Case cases[] = {
        { 0x1, 0, 100, 75 },
        { 0x10, 0, 100, 200 },
        { 0x8000, 0, 100, 75 },
        { 0, 0, 100, 150 },
        { 0x1, 76, 100, 150 },
        { 0x1, 76, 0, 75 },
    };
    B(0).maxHp = 300;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.weather);
        c_->fieldConditions = k.weather;
        B(1).ability = k.foeAbility;
        B(1).hp = k.foeHp;
        Plainly(kOpComputeWeatherHealAmount);
        EXPECT_EQ(c_->hpChange, k.hpChange);
    }
    B(1).hp = 100;
    // The weather left by the last case is still set, so the branch answers whether weather is
    // suppressed and not whether there is any.
    B(1).ability = 13;
    EXPECT_EQ(Try(kOpJumpIfWeatherSuppressed), kBranched);
    B(1).ability = 0;
    EXPECT_EQ(Try(kOpJumpIfWeatherSuppressed), kWentOn);
}

TEST_F(SideConditionsTest, BreakingScreensClearsBothAndTheirTurnsButNotTheRest)
{
    // Bits 0 and 1 are the two screens. Bit 6, the stat guard, is there to show that it isn't
    // touched.
    c_->sideConditions[1] = 0x3 | (1u << 6);
    c_->sideCounters[1] = (3ull << 2) | (1ull << 0) | (4ull << 7) | (5ull << 12);
    EXPECT_EQ(Try(kOpBreakScreens), kWentOn);
    EXPECT_EQ(c_->sideConditions[1], 1u << 6);
    // Only the two turn counts are wiped. The raiser's index in the lowest bits stays, as it means
    // nothing once the condition bit is down.
    EXPECT_EQ(c_->sideCounters[1], (1ull << 0) | (5ull << 12));
    EXPECT_EQ(Try(kOpBreakScreens), kBranched);
}

TEST_F(SideConditionsTest, RedirectionMarksTheAttackersSide)
{
    Double();
    // Battler 3 fills both bits of the index field and belongs to side 1, so a wrong side or a
    // field that is too narrow would show.
    c_->attacker = 3;
    // Bit 23 lies just above the two-bit index at bits 21 and 22 and has to survive the write.
    c_->sideCounters[1] = 1ull << 23;
    Plainly(kOpSetRedirection);
    EXPECT_EQ(c_->sideCounters[1], (1ull << 23) | (1ull << 20) | (3ull << 21));
}

TEST_F(SideConditionsTest, CheckingACounterBranchesOnZeroOrNonZeroOrClearsIt)
{
    struct Case {
        u32 kind;
        u32 bit;
        u64 counter;
    };
    const Case cases[] = {
        { 0, 0, 3ull << 2 },
        { 1, 1, 3ull << 7 },
        { 2, 6, 3ull << 12 },
        { 3, 3, 3ull << 17 },
        { 4, 2, 3ull << 32 },
        { 5, 10, 2ull << 34 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kind);
        c_->sideConditions[1] = 1u << k.bit;
        c_->sideCounters[1] = k.counter;
        // The order matters: modes 0, 1 and 7 only read, so they share one set-up. Mode 2 wipes it
        // and has to come after them, and the last call confirms that the counter now reads as 0.
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectDefender, 0, k.kind }), kWentOn);
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectDefender, 1, k.kind }), kBranched);
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectAttacker, 0, k.kind }), kBranched) << "the other side";
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectDefender, 7, k.kind }), kWentOn) << "an unknown mode";
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectDefender, 2, k.kind }), kWentOn);
        EXPECT_EQ(c_->sideConditions[1], 0u);
        EXPECT_EQ(c_->sideCounters[1], 0ull);
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectDefender, 1, k.kind }), kWentOn);
    }
    // With all bits set, a clear by mode 2 would leave a gap, and mode 1 would branch if kind 6
    // were taken for one of the real counters.
    c_->sideConditions[1] = ~0u;
    c_->sideCounters[1] = ~0ull;
    for (u32 mode : { 0u, 1u, 2u }) {
        EXPECT_EQ(Try(kOpCheckSideCondition, { kSelectDefender, mode, 6 }), kWentOn) << "kind 6, mode " << mode;
    }
    EXPECT_EQ(c_->sideConditions[1], ~0u) << "kind 6 writes nothing";
    EXPECT_EQ(c_->sideCounters[1], ~0ull);
}

TEST_F(SideConditionsTest, CommandsNamingNoBattlerTakeTheirFailureBranch)
{
    // Battler indices run from 0 to 3, so neither value names a battler and no side can be derived
    // from it.
    c_->attacker = 255;
    c_->defender = 7;
    for (u32 op : { kOpSetScreenA, kOpSetScreenB, kOpSetStatGuard, kOpSetStatusGuard, kOpAddSpikesLayer,
             kOpAddToxicLayer, kOpBreakScreens }) {
        EXPECT_EQ(Try(op), kBranched) << op;
    }
    for (u32 op : { kOpComputeSpikesDamage, kOpApplyToxicLayersOnEntry, kOpComputeStoneHazardDamage }) {
        EXPECT_EQ(Try(op, { kSelectAttacker }), kBranched) << op;
    }
    // These four have no offset to take, so their failure has to show as no change at all.
    Plainly(kOpSetRedirection);
    Plainly(kOpComputeWeatherHealAmount);
    Plainly(kOpClearOneHazard);
    Plainly(kOpComputeWeatherEndOfTurn, { kSelectAttacker });
    // ORing the two sides checks both at once: a single stray bit on either makes the result
    // differ from 0.
    EXPECT_EQ(c_->sideCounters[0] | c_->sideCounters[1], 0ull);
    EXPECT_EQ(c_->sideConditions[0] | c_->sideConditions[1], 0u);
}

} // namespace
