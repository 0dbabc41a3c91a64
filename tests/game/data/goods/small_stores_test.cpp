/*
 * Drives the small inventories of a save through their limits: coins, treats, mail, ball seals,
 * berry tags and accessories. Most tests walk a table of inputs and compare both the returned
 * value and the state left behind. In the seal and accessory tables the rows share one object and
 * build on each other, so their order matters. Tests that need a real save start one in a
 * temporary directory first. Where calls are expected to assert, the counter is created just
 * before them, so that it counts those calls alone.
 */
#include "game/data/creature/creature_icon.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/items/coins.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"

#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The heap handed to calls that allocate; what they return is given back with Heap_Free.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

TEST(SmallStores, CoinsStopAt50000)
{
    struct Case {
        u16 held;
        const char *op;
        u32 n;
        u32 result;
        u16 after;
    };
    // Adding succeeds if at least part of it fits: 49,990 + 100 returns 1 and stops at 50,000,
    // while a full purse returns 0. The check is stricter and wants the whole amount to fit, so 11
    // more on 49,990 is refused. Adding 0xFFFFFFFF to 10 would wrap to 9 in 32 bits and must still
    // end at 50,000. Subtracting more than is held changes nothing.
    const Case cases[] = {
        { 0, "add", 100, 1, 100 }, { 49'990, "add", 100, 1, 50'000 }, { 50'000, "add", 1, 0, 50'000 },
        { 10, "add", 0xFFFFFFFF, 1, 50'000 }, { 49'990, "can", 10, 1, 49'990 }, { 49'990, "can", 11, 0, 49'990 },
        { 10, "sub", 10, 1, 0 }, { 10, "sub", 11, 0, 10 }, { 0, "set", 50'000, 1, 50'000 },
    };
    for (const Case &c : cases) {
        u16 coins = c.held;
        // A std::string makes the comparisons below compare text; two char pointers would compare
        // addresses.
        std::string op = c.op;
        // Setting returns nothing, so the comma supplies a 1 for the table's result column.
        u32 result = op == "add" ? Coins_Add(&coins, c.n) : op == "can" ? Coins_CanAdd(&coins, c.n)
            : op == "sub"        ? Coins_Subtract(&coins, c.n)
                                 : (Coins_Set(&coins, c.n), 1u);
        EXPECT_EQ(result, c.result) << c.op << " " << c.n << " to " << c.held;
        EXPECT_EQ(Coins_Get(&coins), c.after) << c.op << " " << c.n << " to " << c.held;
    }
    u16 coins = 0;
    test::AssertCounter asserts;
    Coins_Set(&coins, 60'000);
    // Setting above the limit asserts once but still stores the limit.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(coins, 50'000);
}

TEST(SmallStores, TreatLevelsAndTheCase)
{
    struct Level {
        u8 kind;
        std::array<u8, 5> flavours;
        u32 level;
    };
    // Below kind 25 the level is the flavour numbered kind / 5, even if another is stronger: kind
    // 0 gives 40 and not 90, and kind 6 gives flavour 1, which is 90. From 25 on it is the
    // strongest flavour, so 10, 60, 30, 0, 5 gives 60. Both ways stop at 99, as the 200 and the
    // 255 show.
    for (const Level &l : { Level { 0, { 40, 90, 0, 0, 0 }, 40 }, Level { 6, { 40, 90, 0, 0, 0 }, 90 },
             Level { 24, { 1, 2, 3, 4, 77 }, 77 }, Level { 25, { 10, 60, 30, 0, 5 }, 60 },
             Level { 27, { 2, 0, 2, 2, 0 }, 2 }, Level { 12, { 0, 0, 200, 0, 0 }, 99 }, Level { 29, { 255, 0, 0, 0, 0 }, 99 } }) {
        Treat treat { l.kind, {}, 0, 0 };
        std::copy(l.flavours.begin(), l.flavours.end(), treat.flavours);
        EXPECT_EQ(Treat_GetLevel(&treat), l.level) << int(l.kind);
    }

    auto treatCase = std::make_unique<TreatCase>();
    TreatCase_Init(treatCase.get());
    EXPECT_EQ(TreatCase_CountFree(treatCase.get()), 100u);
    for (u8 kind : { 3, 4, 5 }) {
        Treat treat { kind, { kind }, 0, 0 };
        // Adding returns the slot used; with an empty case these are 0, 1 and 2.
        EXPECT_EQ(TreatCase_AddTreat(treatCase.get(), &treat), kind - 3);
    }
    TreatCase_ClearSlot(treatCase.get(), 0);
    // Slot 100 is one past the end, and clearing it must change nothing, which leaves two treats.
    TreatCase_ClearSlot(treatCase.get(), 100);
    EXPECT_EQ(TreatCase_CountTreats(treatCase.get()), 2u);
    EXPECT_EQ(TreatCase_FindFreeSlot(treatCase.get()), 0);
    // Closes the gap at slot 0 while keeping the order, so kinds 4 and 5 move down to slots 0 and
    // 1.
    TreatCase_Compact(treatCase.get());
    EXPECT_EQ(treatCase->treats[0].kind, 4);
    EXPECT_EQ(treatCase->treats[1].kind, 5);
    EXPECT_EQ(treatCase->treats[2].kind, TREAT_KIND_EMPTY);
    // Slot 2 held kind 5 with a first flavour of 5, so emptying a slot has to clear the flavours
    // along with the kind.
    EXPECT_EQ(treatCase->treats[2].flavours[0], 0);
    // Fills slots 2-99, after which one more treat finds no room and returns -1.
    for (u32 i = 2; i < 100; i++) {
        Treat treat { 1, {}, 0, 0 };
        TreatCase_AddTreat(treatCase.get(), &treat);
    }
    Treat extra { 1, {}, 0, 0 };
    EXPECT_EQ(TreatCase_AddTreat(treatCase.get(), &extra), -1);
}

TEST(SmallStores, TreatKindsFromFlavours)
{
    struct Case {
        std::array<u8, 5> flavours;
        u32 kind;
    };
    // Up to two flavours give stronger x 5 + other, a lone flavour counting as both: flavour 2
    // gives 2 x 5 + 2 = 12. With 3 and 8 in places 0 and 3, the stronger is 3 and the result 15;
    // swapped, it is 0 x 5 + 3 = 3. Three flavours give 25 and more give 26. A strength of 50
    // overrides the count, so 1, 2 and 99 give 28 and not 25, while 49 is still ordinary.
    const Case cases[] = {
        { { 0, 0, 9, 0, 0 }, 12 }, // one flavour f: 6f
        { { 30, 0, 0, 0, 0 }, 0 },
        { { 0, 0, 0, 0, 49 }, 24 },
        { { 3, 0, 0, 8, 0 }, 15 }, // the stronger one's index (3) x 5 + the other's
        { { 8, 0, 0, 3, 0 }, 3 },
        { { 0, 5, 5, 0, 0 }, 7 }, // a tie: the earlier counts as the stronger
        { { 1, 2, 3, 0, 0 }, 25 },
        { { 1, 2, 3, 4, 0 }, 26 },
        { { 1, 2, 3, 4, 5 }, 26 },
        { { 0, 50, 0, 0, 0 }, 28 }, // any strength of 50 or more
        { { 1, 2, 0, 0, 99 }, 28 },
    };
    for (const Case &c : cases) {
        Treat treat;
        u32 kind = Treat_MakeFromFlavours(&treat, c.flavours.data(), 23, 0);
        EXPECT_EQ(kind, c.kind) << int(c.flavours[0]) << "," << int(c.flavours[1]) << "," << int(c.flavours[2]);
        // Value 0 is the kind, 1-5 are the flavours in order, and 6 is the third argument given
        // when the treat was made.
        EXPECT_EQ(Treat_GetValue(&treat, 0), c.kind);
        for (u32 f = 0; f < 5; f++) {
            EXPECT_EQ(Treat_GetValue(&treat, f + 1), c.flavours[f]);
        }
        EXPECT_EQ(Treat_GetValue(&treat, 6), 23u);
        EXPECT_EQ(Treat_GetValue(&treat, 7), 0u);
    }

    // Foul, or no flavour: three distinct flavours of 2, the others 0.
    const std::array<u8, 5> none {};
    const std::array<u8, 5> some { 9, 9, 9, 9, 9 };
    // The runs alternate between no flavours and a foul treat with five strong ones. Which three
    // flavours become 2 is left open, so the test counts them and does not look at their places,
    // and it repeats to meet more than one outcome.
    for (u32 run = 0; run < 20; run++) {
        Treat treat;
        u32 kind = run % 2 == 0 ? Treat_Make(&treat, none.data(), 40, 0) : Treat_Make(&treat, some.data(), 40, 1);
        EXPECT_EQ(kind, 27u);
        u32 twos = 0;
        for (u8 strength : treat.flavours) {
            EXPECT_TRUE(strength == 0 || strength == 2);
            twos += strength == 2 ? 1 : 0;
        }
        EXPECT_EQ(twos, 3u);
        // The quality passed in survives even though the flavours are replaced.
        EXPECT_EQ(treat.quality, 40);
    }
}

TEST(SmallStores, MailEmptyStatesAndTheMailbox)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    Mailbox *mailbox = SaveData_GetMailbox(save);
    // Covers each slot of the new save's mailbox, not just the first.
    for (const Mail &mail : mailbox->mails) {
        EXPECT_EQ(mail.design, MAIL_DESIGN_NONE) << "a new game's mailbox is empty";
        EXPECT_EQ(mail.language, 2);
        EXPECT_EQ(mail.version, 12);
    }
    EXPECT_EQ(Mailbox_FindFreeSlot(mailbox, 0), 0);
    // Only 0 is accepted as the second argument; with 1 the search reports no free slot instead of
    // looking into the same mails.
    EXPECT_EQ(Mailbox_FindFreeSlot(mailbox, 1), -1);
    Mail mail;
    Mail_Init(&mail);
    EXPECT_EQ(Mail_IsPresent(&mail), 0u);
    Mail_SetDesign(&mail, 12);
    EXPECT_EQ(Mail_GetDesign(&mail), MAIL_DESIGN_NONE) << "a design above 11 is ignored";
    Mail_SetDesign(&mail, 11);
    EXPECT_EQ(Mail_IsPresent(&mail), 1u);
    // An icon keeps its member index in the low 12 bits and its palette in the top 4, so this one
    // is index 600 with palette 2.
    mail.icons[0] = 0x2000 | 600;
    mail.icons[1] = 0x1000 | 25;
    // The last argument picks the part: 0 the index, 1 the palette, 2 the whole stored value. An
    // index of 600 is replaced by the fallback, but its palette still reads 2.
    EXPECT_EQ(Mail_GetIcon(&mail, 0, 0), MAIL_ICON_FALLBACK);
    EXPECT_EQ(Mail_GetIcon(&mail, 0, 1), 2u);
    EXPECT_EQ(Mail_GetIcon(&mail, 1, 0), 25u);
    EXPECT_EQ(Mail_GetIcon(&mail, 1, 2), 0x1000u | 25);
    // A mail has three icons and three sentences, so number 3 gives 0 for an icon and null for a
    // sentence.
    EXPECT_EQ(Mail_GetIcon(&mail, 3, 2), 0u);
    EXPECT_EQ(Mail_GetSentence(&mail, 3), nullptr);

    Mailbox_SetMail(mailbox, 0, 0, &mail);
    // Slot 20, and the second argument of 1 on the next line, are ignored without touching another
    // slot, so the count stays at 1.
    Mailbox_SetMail(mailbox, 0, 20, &mail);
    Mailbox_SetMail(mailbox, 1, 1, &mail);
    EXPECT_EQ(Mailbox_CountUsed(mailbox, 0), 1u);
    EXPECT_EQ(Mailbox_CountUsed(mailbox, 1), 0u);
    EXPECT_EQ(Mailbox_FindFreeSlot(mailbox, 0), 1);
    // The copy is allocated on the given heap and belongs to the caller.
    Mail *copy = Mailbox_CopyMail(mailbox, 0, 0, kHeap);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->design, 11);
    Heap_Free(copy);
    // A slot that does not exist still yields an allocated mail, so the caller frees the result
    // here as well.
    copy = Mailbox_CopyMail(mailbox, 0, 25, kHeap);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->design, MAIL_DESIGN_NONE) << "no such slot: an empty mail";
    Heap_Free(copy);
    Mailbox_ClearMail(mailbox, 0, 0);
    EXPECT_EQ(Mailbox_CountUsed(mailbox, 0), 0u);
    for (u32 slot = 0; slot < MAILBOX_SLOTS; slot++) {
        Mailbox_SetMail(mailbox, 0, slot, &mail);
    }
    // With each slot taken, the search gives -1 instead of a slot that could be overwritten.
    EXPECT_EQ(Mailbox_FindFreeSlot(mailbox, 0), -1);

    TreatCase *treats = SaveData_GetTreatCase(save);
    EXPECT_EQ(TreatCase_CountTreats(treats), 0u) << "a new game's treat case is empty";
}

TEST(SmallStores, MailForThePartyTakesTheAuthorAndUpToThreeIcons)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    TrainerInfo_SetNameChars(info, test::GameText("Ada").data());
    TrainerInfo_SetGender(info, 1);
    TrainerInfo_SetId(info, 0x12345678);
    Party *party = SaveData_GetParty(save);
    for (u32 species : { 25u, 201u, 4u, 7u }) {
        // Species 201 gets form 3, so the tests can tell a form's own icon from that of form 0.
        CreatureRecord creature = test::MakeCreature({ .species = species, .form = species == 201 ? 3u : 0u });
        Party_AddCreature(party, &creature);
    }

    // Worked through the icon service, whatever its numbering.
    auto icon = [](u32 species) { return static_cast<u16>(CreatureIcon_GetMemberIndex(species, 0, 0) | CreatureIcon_GetPaletteIndex(species, 0, 0) << 12); };
    // If the icon service gives form 3 an icon of its own, 3 is expected in the form bits; if both
    // forms share one icon, 0 is expected.
    const u16 letterBits = CreatureIcon_GetMemberIndex(201, 0, 3) != CreatureIcon_GetMemberIndex(201, 0, 0) ? 3 : 0;
    struct Case {
        u32 first;
        std::vector<u16> icons; // 0xFFFF where none
        u16 formBits;
    };
    // Icons are taken from the party member numbered first onwards. Each icon has 5 form bits, so
    // species 201 as second icon has its form shifted by 5, and as first icon not at all. A start
    // of 0xFFFFFFFF must not wrap: adding 1 for the second icon would give 0, the first member.
    const Case cases[] = {
        { 0, { icon(25), icon(201), icon(4) }, static_cast<u16>(letterBits << 5) },
        { 1, { icon(201), icon(4), icon(7) }, letterBits },
        { 2, { icon(4), icon(7), 0xFFFF }, 0 }, // stops at the party's end
        { 4, { 0xFFFF, 0xFFFF, 0xFFFF }, 0 },
        { 0xFFFFFFFF, { 0xFFFF, 0xFFFF, 0xFFFF }, 0 },
    };
    for (const Case &c : cases) {
        Mail mail;
        // Fills the mail with junk first, so a field that the call leaves unset is noticed.
        std::memset(&mail, 0xAB, sizeof mail);
        Mail_InitForParty(&mail, 4, c.first, save);
        EXPECT_EQ(Mail_GetDesign(&mail), 4u);
        EXPECT_EQ(Mail_GetAuthorId(&mail), 0x12345678u);
        EXPECT_EQ(Mail_GetAuthorGender(&mail), 1u);
        // Four codes are compared, the three letters and the end code.
        EXPECT_EQ(test::Codes(mail.authorName, mail.authorName + 4), test::GameText("Ada"));
        EXPECT_EQ(mail.language, 2);
        EXPECT_EQ(mail.version, 12);
        EXPECT_EQ(std::vector<u16>(mail.icons, mail.icons + 3), c.icons) << c.first;
        EXPECT_EQ(mail.formBits, c.formBits) << c.first;
        for (const Sentence &sentence : mail.sentences) {
            // Zeroed before it is cleared, so that bytes the clearing might not set cannot upset
            // the memcmp.
            Sentence empty {};
            Sentence_Clear(&empty);
            EXPECT_EQ(std::memcmp(&sentence, &empty, sizeof empty), 0);
        }
    }
    Mail mail;
    Mail_InitForParty(&mail, MAIL_DESIGN_NONE, 0, save);
    EXPECT_EQ(Mail_IsPresent(&mail), 0u) << "design 255 stays no mail, as a new message starts";
    EXPECT_EQ(Mail_GetIcon(&mail, 1, 0, mail.formBits), CreatureIcon_GetMemberIndex(201, 0, 3)) << "the form's own icon";
    EXPECT_EQ(Mail_GetIcon(&mail, 1, 0, 0), CreatureIcon_GetMemberIndex(201, 0, 0));
    // The bits of icon 1 are 5-9; filling those of icons 0 and 2 with ones must not change what it
    // shows.
    EXPECT_EQ(Mail_GetIcon(&mail, 1, 2, 0x1F | 3 << 5 | 0x1F << 10), Mail_GetIcon(&mail, 1, 2, 3 << 5)) << "only the icon's own 5 bits";
    EXPECT_EQ(Mail_GetIcon(&mail, 3, 2, 0xFFFF), 0u);
}

TEST(SmallStores, SealTotalsStayBelow100)
{
    auto capsules = std::make_unique<BallCapsules>();
    std::memset(capsules.get(), 0, sizeof(BallCapsules));
    constexpr u32 kSeal = 5;
    // Places seal 5 in capsules 0-9, so ten are in use besides those in the case.
    for (u32 c = 0; c < 10; c++) {
        BallCapsule_GetSealPlacement(BallCapsules_GetCapsule(capsules.get(), c), 0)->seal = kSeal;
    }
    // With 80 in the case the total is 90, which leaves room for nine more below 100.
    BallCapsules_SetCaseCount(capsules.get(), kSeal, 80);
    struct Case {
        const char *name;
        u32 (*op)(BallCapsules *);
        u32 result;
        u32 count;
    };
    // The amount in AddSeals is taken away when 0x8000 is set, so 0x8000 | 89 removes 89. Adding
    // counts the placed seals: 89 + 10 is already 99, so one more is refused. Returning looks at
    // the case alone, so 89 + 10 = 99 is accepted although the total becomes 109, while 90 more is
    // refused outright and not cut down. Seals 0 and 81 lie outside the valid ids, and the count
    // shown is still that of seal 5.
    const Case cases[] = {
        { "can reach 99", [](BallCapsules *b) { return BallCapsules_CanAddSeals(b, kSeal, 9); }, 1, 80 },
        { "cannot reach 100", [](BallCapsules *b) { return BallCapsules_CanAddSeals(b, kSeal, 10); }, 0, 80 },
        { "add to 99", [](BallCapsules *b) { return BallCapsules_AddSeals(b, kSeal, 9); }, 1, 89 },
        { "add to 100", [](BallCapsules *b) { return BallCapsules_AddSeals(b, kSeal, 1); }, 0, 89 },
        { "subtract", [](BallCapsules *b) { return BallCapsules_AddSeals(b, kSeal, 0x8000 | 89); }, 1, 0 },
        { "subtract below 0", [](BallCapsules *b) { return BallCapsules_AddSeals(b, kSeal, 0x8000 | 1); }, 0, 0 },
        { "return to 89", [](BallCapsules *b) { return BallCapsules_ReturnSeals(b, kSeal, 89); }, 1, 89 },
        { "return past 99 placed", [](BallCapsules *b) { return BallCapsules_ReturnSeals(b, kSeal, 90); }, 0, 89 },
        { "return tops out at 99", [](BallCapsules *b) { return BallCapsules_ReturnSeals(b, kSeal, 10); }, 1, 99 },
        { "seal 0", [](BallCapsules *b) { return BallCapsules_AddSeals(b, 0, 1); }, 0, 99 },
        { "seal 81", [](BallCapsules *b) { return BallCapsules_AddSeals(b, 81, 1); }, 0, 99 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.op(capsules.get()), c.result) << c.name;
        EXPECT_EQ(BallCapsules_GetCaseCount(capsules.get(), kSeal), c.count) << c.name;
    }
    // 99 in the case plus the 10 placed.
    EXPECT_EQ(BallCapsules_GetSealTotal(capsules.get(), kSeal), 109u);
    SealPlacement *placement = BallCapsule_GetSealPlacement(&capsules->capsules[2], 0);
    // Coordinates come back exactly as stored, up to the largest value of a byte.
    placement->x = 190;
    placement->y = 255;
    EXPECT_EQ(SealPlacement_GetSealId(placement), kSeal);
    EXPECT_EQ(SealPlacement_GetX(placement), 190u);
    EXPECT_EQ(SealPlacement_GetY(placement), 255u);
    EXPECT_EQ(SealPlacement_GetSealId(nullptr), 0u);
    BallCapsules_SetCaseCount(capsules.get(), 80, 1);
    // Counts different seals, here 5 and 80, and not the pieces held.
    EXPECT_EQ(BallCapsules_CountSealKinds(capsules.get()), 2u);
    EXPECT_EQ(BallCapsule_HasSeal(&capsules->capsules[3], kSeal), 1u);
    // Capsule 11 is the last one and was not filled by the loop above.
    EXPECT_EQ(BallCapsule_HasSeal(&capsules->capsules[11], kSeal), 0u);
    test::AssertCounter asserts;
    // Capsules run from 0 to 11 and placements from 0 to 7; one step past either gives null and
    // one assert.
    EXPECT_EQ(BallCapsules_GetCapsule(capsules.get(), 12), nullptr);
    EXPECT_EQ(BallCapsule_GetSealPlacement(&capsules->capsules[0], 8), nullptr);
    EXPECT_EQ(asserts.count(), 2);
}

TEST(SmallStores, BerryTagArgsHoldBerryBits)
{
    test::TempDir dir;
    test::StartSaveContainer();
    BerryTagArgs *args = BerryTagArgs_New(kHeap);
    ASSERT_NE(args, nullptr);
    // The berry's bit is its item number less 149. With a last argument of 0 the berry is held but
    // does not become the current one.
    BerryTagArgs_AddBerry(args, 149, 0);
    BerryTagArgs_AddBerry(args, 149 + 40, 1);
    // Offsets of 64 and -1 fall outside the 64 bits. Both calls ask to become current, yet current
    // stays at 40, so the range check comes before either write.
    BerryTagArgs_AddBerry(args, 149 + 64, 1);
    BerryTagArgs_AddBerry(args, 148, 1);
    EXPECT_EQ(args->held[0], 1u);
    // Offset 40 is bit 40 - 32 = 8 of the second word.
    EXPECT_EQ(args->held[1], 1u << 8);
    EXPECT_EQ(args->current, 40);
    EXPECT_EQ(BerryTagArgs_IsBerryHeld(args, 40), 1u);
    EXPECT_EQ(BerryTagArgs_IsBerryHeld(args, 41), 0u);
    EXPECT_EQ(BerryTagArgs_IsBerryHeld(args, 64), 0u);
    // The arguments here are scroll, row and entry count, and reading back gives scroll first too.
    BerryTagArgs_SetListPosition(args, 3, 4, 9);
    u8 scroll = 0, row = 0;
    BerryTagArgs_GetListPosition(args, &scroll, &row);
    EXPECT_EQ(scroll, 3);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(args->entryCount, 9);

    // The callers' names: the cursor row comes first when setting.
    BerryTagArgs_SetCursor(args, 6, 2, 11);
    BerryTagArgs_GetCursor(args, &scroll, &row);
    EXPECT_EQ(scroll, 2);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(args->entryCount, 11);
    // Offset 63 is the last bit of the second word, and this call also makes it the current berry.
    BerryTagArgs_SetBerry(args, 149 + 63, 1);
    EXPECT_EQ(BerryTagArgs_IsBerryHeld(args, 63), 1u);
    EXPECT_EQ(args->current, 63);
    Heap_Free(args);
}

TEST(SmallStores, AccessoryCountsAndBackdrops)
{
    auto accessories = std::make_unique<AccessoryCase>();
    AccessoryCase_Init(accessories.get());
    struct Case {
        const char *name;
        void (*op)(AccessoryCase *);
        u32 accessory;
        u32 count;
    };
    // Accessories 0-60 are counted up to 9 and 61-99 are simply owned or not. Adding 8 to 3 stops
    // at 9, removing 40 from 5 stops at 0, and adding five of accessory 61 leaves 1. Accessory 8
    // is checked because its bits lie next to those of 9 in the same word.
    const Case cases[] = {
        { "add 3", [](AccessoryCase *c) { AccessoryCase_Add(c, 9, 3); }, 9, 3 },
        { "add to 9", [](AccessoryCase *c) { AccessoryCase_Add(c, 9, 8); }, 9, 9 },
        { "neighbour untouched", [](AccessoryCase *) {}, 8, 0 },
        { "remove 4", [](AccessoryCase *c) { AccessoryCase_Remove(c, 9, 4); }, 9, 5 },
        { "remove past 0", [](AccessoryCase *c) { AccessoryCase_Remove(c, 9, 40); }, 9, 0 },
        { "last counted", [](AccessoryCase *c) { AccessoryCase_Add(c, 60, 2); }, 60, 2 },
        { "owned one", [](AccessoryCase *c) { AccessoryCase_Add(c, 61, 5); }, 61, 1 },
        { "owned last", [](AccessoryCase *c) { AccessoryCase_Add(c, 99, 1); }, 99, 1 },
        { "owned removed", [](AccessoryCase *c) { AccessoryCase_Remove(c, 61, 1); }, 61, 0 },
    };
    for (const Case &c : cases) {
        c.op(accessories.get());
        EXPECT_EQ(AccessoryCase_GetCount(accessories.get(), c.accessory), c.count) << c.name;
    }
    // Counts take 4 bits, eight to a word: 60 is 7 x 8 + 4, so its count starts at bit 16 of word
    // 7.
    EXPECT_EQ(accessories->words[7] >> 16 & 0xF, 2u) << "accessory 60 in word 7";
    // 99 - 61 = 38, which is bit 6 of the second word of ownership bits; the whole word is
    // compared, so no other bit may be set.
    EXPECT_EQ(accessories->words[9], 1u << 6) << "accessory 99 is bit 38 from word 8";
    // With 2 held, 7 more reach 9 exactly and 8 are refused. An owned accessory cannot be added
    // again, while 98 is still missing.
    EXPECT_EQ(AccessoryCase_CanAdd(accessories.get(), 60, 7), 1u);
    EXPECT_EQ(AccessoryCase_CanAdd(accessories.get(), 60, 8), 0u);
    EXPECT_EQ(AccessoryCase_CanAdd(accessories.get(), 99, 1), 0u);
    EXPECT_EQ(AccessoryCase_CanAdd(accessories.get(), 98, 1), 1u);
    accessories->words[0] = 0xF; // a stored count above 9
    // Reading limits the stored 15 to 9, so damaged data cannot show a count above the maximum.
    EXPECT_EQ(AccessoryCase_GetCount(accessories.get(), 0), 9u);
    // The sum uses the limited 9 for accessory 0, plus the 2 of accessory 60 and the single 99.
    EXPECT_EQ(AccessoryCase_CountAccessories(accessories.get()), 9u + 2 + 1);

    EXPECT_EQ(AccessoryCase_CountBackdrops(accessories.get()), 0u);
    AccessoryCase_AddBackdrop(accessories.get(), 17);
    AccessoryCase_AddBackdrop(accessories.get(), 2);
    // Adding a backdrop again must neither give it a new place nor count it twice: 17 stays at 0
    // and 2 at 1.
    AccessoryCase_AddBackdrop(accessories.get(), 17);
    EXPECT_EQ(AccessoryCase_GetBackdropOrder(accessories.get(), 17), 0u);
    EXPECT_EQ(AccessoryCase_GetBackdropOrder(accessories.get(), 2), 1u);
    EXPECT_EQ(AccessoryCase_HasBackdrop(accessories.get(), 3), 0u);
    EXPECT_EQ(AccessoryCase_CountBackdrops(accessories.get()), 2u);
    test::AssertCounter asserts;
    EXPECT_EQ(AccessoryCase_GetCount(accessories.get(), 100), 0u);
    EXPECT_EQ(AccessoryCase_HasBackdrop(accessories.get(), 18), 0u);
    AccessoryCase_Add(accessories.get(), 100, 1);
    // One assert for each of the three calls outside the ranges 0-99 and 0-17.
    EXPECT_EQ(asserts.count(), 3);
}

} // namespace
