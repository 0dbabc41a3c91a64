/*
 * Checks the path of a battle message from its kind and arguments to text in a window: the id is
 * shifted to the wording for the battlers' sides, the template slots are filled, the bank entry is
 * expanded into msgBuffer and a text printer draws it. The early tests call these steps one at a
 * time, and later ones go through the printing calls that chain them. The message banks are
 * written by the tests themselves, so the expected text is known exactly. All steps share the
 * template and buffer hung on system_, which the fixture creates and frees.
 */
#include "game/battle/battle_messages.h"

#include "engine/command_fixture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "support/message_bank_builder.h"

#include <cstring>

namespace test {
namespace {

// Used both to write the bank and to open its loader; the two have to agree.
constexpr u32 kBank = 368;

Codes Slot(u32 slot)
{
    return Placeholder(static_cast<u16>(slot));
}

// Appends the single terminator itself, so the parts must come without one, as GameChars gives
// them; a terminator in the middle would cut the entry short.
Codes Join(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    all.push_back(CHAR_END);
    return all;
}

// The loader, config and window are made only by the tests that ask for them, through Entries and
// MessageWindow. Their null state is what tells TearDown which of them to release.
class BattleMessagesTest : public CommandFixture {
protected:
    MessageLoader *loader_ = nullptr;
    BgConfig *config_ = nullptr;
    Window window_ {};

    void SetUp() override
    {
        CommandFixture::SetUp();
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x20000), 0u);
        system_.strTemplate = StringTemplate_New(HEAP_ID_APPLICATION);
        system_.msgBuffer = String_New(256, HEAP_ID_APPLICATION);
    }

    // The window goes before the config it was added to, and the template and buffer go before the
    // base fixture takes its own state down.
    void TearDown() override
    {
        if (loader_ != nullptr) {
            MessageLoader_Free(loader_);
        }
        if (window_.pixels != nullptr) {
            Window_Remove(&window_);
        }
        if (config_ != nullptr) {
            Heap_Free(config_);
        }
        StringTemplate_Free(system_.strTemplate);
        String_Free(system_.msgBuffer);
        CommandFixture::TearDown();
    }

    void Banks(const std::map<u32, std::vector<u8>> &banks)
    {
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
    // Writes the entries as the one bank of the archive and opens it. Call it once in a test: a
    // second call would replace loader_ without freeing the first. A failed assertion here leaves
    // only this helper, not the test that called it.
    void Entries(const std::vector<Codes> &entries)
    {
        Banks({ { kBank, BuildMessageBank(entries, 0x1234) } });
        loader_ = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBank, HEAP_ID_APPLICATION);
        ASSERT_NE(loader_, nullptr);
    }
    // Makes the fixture's single window serve as the battle's window 0. Without this call system_
    // has no window to print in, which MissingPiecesPrintNothing relies on.
    void MessageWindow()
    {
        config_ = Bg_NewConfig(HEAP_ID_APPLICATION);
        Window_Init(&window_);
        Window_AddOffscreen(config_, &window_, 4, 2, 0, 0);
        system_.windows = &window_;
    }

    // Copies by length, so the terminator is not included: compare with GameChars, or with a Join
    // whose last code has been dropped.
    Codes Buffer() const
    {
        const u16 *chars = String_GetChars(system_.msgBuffer);
        return Codes(chars, chars + String_GetLength(system_.msgBuffer));
    }
    Codes SlotText(u32 slot) const
    {
        const String *s = system_.strTemplate->slots[slot].string;
        const u16 *chars = String_GetChars(s);
        return Codes(chars, chars + String_GetLength(s));
    }
    // Formats through the game's own String_FormatInt, so the expected text follows the game's
    // padding and digit codes instead of spelling them out here.
    static Codes Number(s32 value, u32 digits, u32 fillMode)
    {
        String *s = String_New(16, HEAP_ID_APPLICATION);
        String_FormatInt(s, value, digits, fillMode, 1);
        const u16 *chars = String_GetChars(s);
        Codes codes(chars, chars + String_GetLength(s));
        String_Free(s);
        return codes;
    }
    // Puts a visible X in the slots, so that a slot the message kind leaves alone shows up as X in
    // the formatted text.
    void PresetSlots()
    {
        String *x = String_New(8, HEAP_ID_APPLICATION);
        String_CopyChars(x, GameText("X").data());
        for (u32 i = 0; i < STRING_TEMPLATE_DEFAULT_SLOTS; i++) {
            StringTemplate_SetSlot(system_.strTemplate, i, x, nullptr);
        }
        String_Free(x);
    }
};

// One message and the distance its id should move. The tag is the kind in the low six bits with
// two flags above them, and side is passed as the side battler argument, which matters only when
// bit 6 is set: kind 8 with side 1 stays put, while 0x40 | 8 moves by 1.
struct AdjustCase {
    u32 tag;
    s32 p0;
    s32 p1;
    s32 p2;
    s32 side;
    bool trainer;
    u32 offset;
};

TEST_F(BattleMessagesTest, SideAdjustmentPicksTheVariantOfTheBattlersNamed)
{
    // Battler 0 near, battler 1 far; a reference's low byte is the battler.
    const AdjustCase cases[] = {
        { 0, 1, 1, 1, 1, true, 0 },
        { 1, 1, 0, 0, 0, false, 1 },
        { 1, 0, 1, 0, 0, true, 0 },
        { 20, 0, 1, 0, 0, true, 1 },
        { 2, 0x201, 0, 0, 0, false, 1 },
        { 2, 0x201, 0, 0, 0, true, 2 },
        { 2, 0x200, 0, 0, 0, true, 0 },
        { 46, 1, 0, 0, 0, true, 2 },
        { 21, 0, 1, 0, 0, true, 2 },
        { 48, 1, 0, 0, 0, true, 0 },
        { 9, 1, 0, 0, 0, true, 5 },   // a far creature hit by a near one
        { 9, 1, 0, 0, 0, false, 3 },
        { 9, 1, 1, 0, 0, true, 6 },
        { 9, 0, 1, 0, 0, false, 1 },
        { 9, 0, 1, 0, 0, true, 2 },
        { 9, 0, 0, 1, 0, true, 0 },
        { 36, 0, 0, 1, 0, true, 2 },
        { 55, 1, 1, 1, 0, false, 4 },
        { 8, 1, 1, 1, 1, true, 0 },
        { 0x40 | 8, 0, 0, 0, 1, true, 1 },
        { 0x40 | 2, 1, 0, 0, 0, true, 0 },
        { 0xC0 | 2, 1, 1, 1, 1, true, 0 },   // bit 7 wins over bit 6
        { 0x80 | 9, 1, 1, 1, 1, true, 0 },
        { 61, 1, 1, 1, 1, true, 0 },
        { 63, 1, 1, 1, 1, true, 0 },
        { 2, 3, 0, 0, 0, true, 0 },   // no battler 3 in a single battle
    };
    // Kind 2 names one battler: near adds 0, far and wild 1, far and a trainer's 2, so 0x201 in a
    // trainer battle gives 102. Kind 9 names two, and both sides count: near then far adds 1 or 2,
    // far then near 3 or 5, both far in a trainer battle 6. Which arguments name the battlers
    // depends on the kind: 20 and 21 follow the second one, 36 the third.
    for (const AdjustCase &k : cases) {
        system_.battleType = k.trainer ? static_cast<u32>(BATTLE_BIT_TRAINER) : 0u;
        BattleMessage m {};
        m.kind = static_cast<u8>(k.tag);
        // A base other than zero shows that the offset is added to the id, and that an unadjusted
        // message keeps its id.
        m.id = 100;
        m.args[0] = k.p0;
        m.args[1] = k.p1;
        m.args[2] = k.p2;
        m.args[BATTLE_MESSAGE_SIDE_BATTLER_ARG] = k.side;
        BattleMessage_AdjustId(&system_, &m);
        EXPECT_EQ(m.id, 100 + k.offset) << "tag " << k.tag << " trainer " << k.trainer;
    }
}

TEST_F(BattleMessagesTest, KindsFillTheirSlotsInOrder)
{
    // Only the creature in party slot 1 is called Ann, so the name appears only if the high byte
    // of the reference is used as the slot: 0x100 is battler 0, slot 1. In the failing cases 0x103
    // names battler 3 and 0x500 names slot 5, neither of which exists here.
    GiveParty(0, { 20, 20 });
    String *name = String_New(12, HEAP_ID_APPLICATION);
    String_CopyChars(name, GameText("Ann").data());
    Creature_SetValue(BattleSystem_GetPartyCreature(&system_, 0, 1), CREATURE_VALUE_NICKNAME, name);
    String_Free(name);
    Entries({ Join({ GameChars("a"), Slot(0), GameChars("b"), Slot(1), GameChars("c") }) });

    struct Case {
        u32 kind;
        s32 p0;
        s32 p1;
        s32 digits;
        Codes expected;
    };
    const Case cases[] = {
        { 17, 0x100, 42, 0, Join({ GameChars("aAnnb"), Number(42, 5, 0), GameChars("c") }) },
        { 25, 7, 12345, 0, Join({ GameChars("a"), Number(7, 5, 0), GameChars("b"), Number(12345, 5, 0), GameChars("c") }) },
        // Kind 7: digit count 0 prints up to 5 digits, 2 prints two.
        { 7, 98765, 0, 0, Join({ GameChars("a"), Number(98765, 5, 1), GameChars("bXc") }) },
        { 7, 98765, 0, 2, Join({ GameChars("a"), Number(98765, 2, 1), GameChars("bXc") }) },
        // Kind 16 reads its second parameter but leaves slot 1 alone.
        { 16, 0x100, 5, 0, Join({ GameChars("aAnnbXc") }) },
        // Nothing above 60; nothing for a battler or slot that is not there.
        { 61, 0x100, 5, 0, Join({ GameChars("aXbXc") }) },
        { 2, 0x103, 0, 0, Join({ GameChars("aXbXc") }) },
        { 2, 0x500, 0, 0, Join({ GameChars("aXbXc") }) },
    };
    for (const Case &k : cases) {
        // Set again for each case, since the case before has left its own text in the slots.
        PresetSlots();
        BattleMessage m {};
        // The plain flag rides along in the kind byte and must be masked off before the kind is
        // looked up. The id stays 0, the only entry in the bank.
        m.kind = static_cast<u8>(k.kind | BATTLE_MESSAGE_TAG_PLAIN);
        m.args[0] = k.p0;
        m.args[1] = k.p1;
        m.args[BATTLE_MESSAGE_DIGITS_ARG] = k.digits;
        BattleMessage_FillTemplate(&system_, &m);
        BattleMessage_Format(&system_, loader_, &m);
        Codes expected = k.expected;
        // Join ended the text with a terminator, which Buffer leaves out.
        expected.pop_back();
        EXPECT_EQ(Buffer(), expected) << "kind " << k.kind;
    }
}

TEST_F(BattleMessagesTest, TrainerNameIsReadWithinTheRecord)
{
    // A name with no terminator runs to the record's end and stops there.
    u8 *record = system_.trainers[1];
    // The name starts at byte 20 of the record. The bound i + 1 keeps both bytes of the last code
    // inside it.
    for (u32 i = 20; i + 1 < BATTLE_TRAINER_RECORD_SIZE; i += 2) {
        const u16 code = GameChars("Z")[0];
        std::memcpy(record + i, &code, 2);
    }
    BattleMessage m {};
    m.kind = 8;
    m.args[0] = 1;
    BattleMessage_FillTemplate(&system_, &m);
    // Sixteen codes of two bytes, from byte 20 through byte 51.
    EXPECT_EQ(SlotText(0), Codes(16, GameChars("Z")[0]));
}

TEST_F(BattleMessagesTest, PrintingAdjustsFillsAndClearsWindowZero)
{
    MessageWindow();
    // A pattern different from the clear colour, so that 0xFF in the first byte below proves the
    // window was filled before the text was drawn.
    std::memset(window_.pixels, 0x12, window_.pixelsSize);
    Entries({ Join({ GameChars("near") }), Join({ GameChars("wild") }), Join({ GameChars("foe") }) });
    BattleMessage m {};
    m.kind = 2;
    m.args[0] = 1;
    system_.battleType = BATTLE_BIT_TRAINER;
    const u8 printer = BattleSystem_PrintMessage(&system_, loader_, &m, 1);
    EXPECT_NE(printer, TEXT_PRINTER_NONE);
    // Battler 1 is far and the battle is a trainer's, so kind 2 moves id 0 to 2. The message
    // passed in is itself changed, and entry 2 is the one printed.
    EXPECT_EQ(m.id, 2);
    EXPECT_EQ(Buffer(), GameChars("foe"));
    EXPECT_EQ(static_cast<const u8 *>(window_.pixels)[0], 0xFF);
    // The printer is taken down while its window still exists; TearDown removes the window
    // afterwards.
    TextPrinter_Remove(printer);
}

TEST_F(BattleMessagesTest, MissingPiecesPrintNothing)
{
    Entries({ Join({ GameChars("one") }) });
    BattleMessage m {};
    m.id = 1;
    // No window 0; then an entry the bank does not have.
    EXPECT_EQ(BattleSystem_PrintMessage(&system_, loader_, &m, 1), TEXT_PRINTER_NONE);
    MessageWindow();
    m.id = 40;
    // A missing entry is not refused like a missing window or loader: the buffer comes out empty,
    // and whatever printer is returned gets removed.
    const u8 printer = BattleSystem_PrintMessage(&system_, loader_, &m, 1);
    EXPECT_TRUE(Buffer().empty());
    TextPrinter_Remove(printer);
    EXPECT_EQ(BattleSystem_PrintMessage(&system_, nullptr, &m, 1), TEXT_PRINTER_NONE);
    // Taken away for one call only and then put back, because TearDown frees the template through
    // system_.
    StringTemplate *t = system_.strTemplate;
    system_.strTemplate = nullptr;
    EXPECT_EQ(BattleSystem_PrintMessageAt(&system_, &window_, loader_, &m, 0, 0, 3, 28, 0), TEXT_PRINTER_NONE);
    system_.strTemplate = t;
}

TEST_F(BattleMessagesTest, TrainerSpeechOfAFacilityComesFromItsRecordOrBanks)
{
    // Another trainer's: bank 614 only when all four infos carry a version.
    std::vector<Codes> plain(40, Join({ GameChars("p") }));
    std::vector<Codes> versioned(40, Join({ GameChars("v") }));
    // Each trainer has three entries in a row, so trainer 2's begin at 2 * 3 = 6. Message kind 100
    // reads the one at +1, entry 7, and kind 3 the one at +2, entry 8. These two get texts of
    // their own, so a wrong index would print the filler p or v.
    plain[2 * 3 + 1] = Join({ GameChars("pwin") });
    versioned[2 * 3 + 2] = Join({ GameChars("vother") });
    Banks({ { BATTLE_TRAINER_MESSAGE_BANK, BuildMessageBank(plain, 7) },
        { BATTLE_TRAINER_MESSAGE_BANK_VERSIONED, BuildMessageBank(versioned, 9) } });
    MessageWindow();
    system_.battleType = BATTLE_BIT_FIXED_LINK;
    Sentence win {};
    Sentence other {};
    Sentence_SetKindAndTemplate(&win, 0, 1);
    Sentence_SetKindAndTemplate(&other, 1, 2);
    // The trainer record holds its two sentences at bytes 36 and 44. With the facility's trainer
    // id the speech is read from there and not from a bank.
    std::memcpy(system_.trainers[1] + 36, &win, sizeof win);
    std::memcpy(system_.trainers[1] + 44, &other, sizeof other);
    auto textOf = [](const Sentence &s) {
        String *t = Sentence_NewString(&s, HEAP_ID_APPLICATION);
        const u16 *c = String_GetChars(t);
        Codes codes(c, c + String_GetLength(t));
        String_Free(t);
        return codes;
    };
    // Message kind 100 picks the first sentence and 3 the second, the same two kinds that pick
    // entries +1 and +2 in the banks.
    for (const auto &[kind, sentence] : { std::pair<u32, Sentence> { 100, win }, { 3, other } }) {
        const u8 printer = BattleSystem_PrintTrainerMessage(&system_, BATTLE_FACILITY_TRAINER_ID, 1, kind, 1);
        EXPECT_EQ(Buffer(), textOf(sentence)) << kind;
        TextPrinter_Remove(printer);
    }
    TrainerInfo infos[BATTLE_MAX_BATTLERS] {};
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        infos[i].gameVersion = 10;
        system_.trainerInfo[i] = &infos[i];
    }
    u8 printer = BattleSystem_PrintTrainerMessage(&system_, 2, 1, 3, 1);
    EXPECT_EQ(Buffer(), GameChars("vother"));
    TextPrinter_Remove(printer);
    // One info without a version is enough to send the lookup back to the plain bank, although the
    // other three still carry theirs.
    infos[3].gameVersion = 0;
    printer = BattleSystem_PrintTrainerMessage(&system_, 2, 1, 100, 1);
    EXPECT_EQ(Buffer(), GameChars("pwin"));
    TextPrinter_Remove(printer);
    // A trainer id past the bank prints an empty text.
    printer = BattleSystem_PrintTrainerMessage(&system_, 5000, 1, 100, 1);
    // The entry would be 5000 * 3 + 1 = 15,001 in a bank of 40.
    EXPECT_TRUE(Buffer().empty());
    TextPrinter_Remove(printer);
}

TEST_F(BattleMessagesTest, PrinterCallbackAnswersOnlyTheSoundQueries)
{
    // The printer is null in these calls, so the callback has to answer from the code alone.
    for (u16 code : { 0, 6, 100, 0xFFFF }) {
        EXPECT_EQ(BattleMessage_PrinterCallback(nullptr, code), 0) << code;
    }
    EXPECT_EQ(BattleMessage_PrinterCallback(nullptr, 4), 0);
}

} // namespace
} // namespace test
