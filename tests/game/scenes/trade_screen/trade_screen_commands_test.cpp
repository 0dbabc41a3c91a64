// What the trade screen takes from the partner's commands once the screens
// browse: ribbons, contacts, the mirrored cursor, decisions; and hostile
// blocks (oversized parties, creatures the tables cannot show, cursor
// values past the table, other link ids, wrong sizes), which change
// nothing they should not.
#include "game/data/blocks/block_access.h"
#include "game/data/blocks/link_records.h"
#include "game/link/comm_command.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "trade_screen_fixture.h"

#include <cstring>

namespace {

using test::TradeScreenField;

// Copies the object as it lies in memory, padding included, so two records compare byte for byte
// and a failure prints the bytes that differ. It suits plain records such as Party and
// TradeContact, not types that hold pointers to their contents.
template <typename Record>
std::vector<u8> Bytes(const Record &record)
{
    const auto *bytes = reinterpret_cast<const u8 *>(&record);
    return std::vector<u8>(bytes, bytes + sizeof record);
}

// Two routes lead to the handlers: SendAndRun goes through the scripted partner and the running
// frames, while the wrong-size test calls the dispatcher itself so that it can choose the link id
// and the size freely.
class TradeScreenCommandsTest : public TradeScreenField {
protected:
    // The list is handed out as raw bytes of the save block, and the tests step through it in
    // units of LINK_RECORD_SIZE.
    u8 *Contacts() { return static_cast<u8 *>(SaveData_GetBlock(save_, 9)); }
    void SendAndRun(u32 command, const std::vector<u8> &data)
    {
        partner_->Send(command, data);
        // The tests look at the result as soon as this returns, so a few frames have to pass here
        // for the command to arrive and be handled.
        for (int i = 0; i < 4; ++i) {
            Frame();
        }
    }
};

TEST_F(TradeScreenCommandsTest, ARibbonByte0NeverClearsAnOwnByte)
{
    u8 *own = SaveData_GetSpecialRibbons(save_)->ribbons;
    // Column by column: 5 against 9 ends as 9, 7 against 7 stays, 6 against 0 stays 6, 0 against 3
    // becomes 3, and 1 against 0 stays 1. A partner's 0 therefore means nothing to report, not a
    // ribbon taken away.
    const u8 mine[TRADE_RIBBONS_SIZE] = { 0, 5, 7, 6, 0, 1 };
    const u8 theirs[TRADE_RIBBONS_SIZE] = { 0, 9, 7, 0, 3, 0 };
    const u8 after[TRADE_RIBBONS_SIZE] = { 0, 9, 7, 6, 3, 1 };
    // Both sides must be filled in before the trade starts, because the ribbons are exchanged on
    // the way to browsing and the test sends no command of its own.
    std::memcpy(own, mine, TRADE_RIBBONS_SIZE);
    partner_->ribbons.assign(theirs, theirs + TRADE_RIBBONS_SIZE);
    ASSERT_TRUE(StartAndBrowse());
    EXPECT_EQ(std::vector<u8>(own, own + TRADE_RIBBONS_SIZE), std::vector<u8>(after, after + TRADE_RIBBONS_SIZE));
}

TEST_F(TradeScreenCommandsTest, AContactIsMergedAsTheNewestEntryAndNeverListedTwice)
{
    ASSERT_TRUE(StartAndBrowse());
    u8 *list = Contacts();
    std::vector<TradeContact> known;
    // The list is filled to its last entry, straight in the save. Entry n starts with id 100 + n,
    // so the ids alone show later which entries moved and which one dropped out.
    for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
        known.push_back(test::MakeTradeContact(test::GameText("T" + std::to_string(n)), 100 + n));
        std::memcpy(list + n * LINK_RECORD_SIZE, &known[n], LINK_RECORD_SIZE);
    }
    // Hands back a copy taken from the list at the time of the call, so it has to be called again
    // after each command to see the new order.
    auto entry = [list](u32 n) {
        TradeContact c;
        std::memcpy(&c, list + n * LINK_RECORD_SIZE, sizeof c);
        return c;
    };

    // A trainer already in the list (same name and id) moves to the front.
    SendAndRun(TRADE_CMD_CONTACT, Bytes(known[5]));
    EXPECT_EQ(Bytes(entry(0)), Bytes(known[5]));
    // Entries 0 to 4 slide down by one to fill the place entry 5 left: entry 1 now has id 100 and
    // entry 5 has id 104. From entry 6 on nothing moves.
    for (u32 n = 1; n <= 5; n++) {
        EXPECT_EQ(entry(n).trainerId, 100 + n - 1) << n;
    }
    EXPECT_EQ(entry(6).trainerId, 106u);
    EXPECT_EQ(entry(15).trainerId, 115u) << "nobody dropped out";

    // The same name with another id is another trainer: the oldest goes.
    TradeContact namesake = known[2];
    // The list now begins 105, 100, 101 and ends with 115. Id 999 matches nobody, so it goes in
    // front, 105 becomes entry 1, 114 becomes entry 15 and 115 is gone.
    namesake.trainerId = 999;
    SendAndRun(TRADE_CMD_CONTACT, Bytes(namesake));
    EXPECT_EQ(entry(0).trainerId, 999u);
    EXPECT_EQ(entry(1).trainerId, 105u);
    EXPECT_EQ(entry(15).trainerId, 114u);

    // A name without its end code gets one in its last character.
    TradeContact unended = test::MakeTradeContact(test::GameText("ABCDEFGHIJ"), 55);
    // This overwrites the end code along with the letters. Id 55 is new to the list, so the
    // contact is expected at the front, with its other characters left as sent.
    for (u16 &c : unended.name) {
        c = 0x0123;
    }
    SendAndRun(TRADE_CMD_CONTACT, Bytes(unended));
    EXPECT_EQ(entry(0).trainerId, 55u);
    EXPECT_EQ(entry(0).name[6], 0x0123);
    EXPECT_EQ(entry(0).name[7], 0xFFFF);
}

TEST_F(TradeScreenCommandsTest, ThePartnersCursorIsMirroredOntoItsSideAndValuesPastTheTableAreIgnored)
{
    ASSERT_TRUE(StartAndBrowse());
    struct Case {
        u8 sent;
        u32 shown;
    };
    // The sender counts its own side as 0 to 5, which this screen draws as 6 to 11, and the other
    // way round: a sent 8 shows as 2 and a sent 3 as 9. The quit button, 12, is the same for both.
    // The last three rows expect 11 because that is what the sent 5 left behind, so the order of
    // the rows matters.
    const Case cases[] = { { 12, 12 }, { 6, 0 }, { 11, 5 }, { 8, 2 }, { 0, 6 }, { 3, 9 }, { 5, 11 }, { 13, 11 },
        { 200, 11 }, { 255, 11 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sent));
        SendAndRun(TRADE_CMD_CURSOR, { c.sent });
        EXPECT_EQ(Screen()->partnerCursor, c.shown);
    }
}

// The screen's set of commands 22-32 with their sizes; nothing past it.
TEST_F(TradeScreenCommandsTest, TheScreensSetKnowsElevenCommandsOfTheirSizes)
{
    ASSERT_TRUE(StartAndBrowse());
    // The index is the command number less TRADE_CMD_PARTY, so the second entry belongs to command
    // 23. Command 30 has size 0, which is why the loop asks CommCmd_IsKnown as well: the size
    // alone would not show that it exists.
    const u32 sizes[TRADE_COMMAND_COUNT] = { 1424, 1, 1, 1, 1, 1, 136, 1004, 0, 1, 14 };
    for (u32 k = 0; k < TRADE_COMMAND_COUNT; k++) {
        EXPECT_EQ(CommCmd_IsKnown(TRADE_CMD_PARTY + k), 1u) << TRADE_CMD_PARTY + k;
        EXPECT_EQ(CommCmd_GetSize(TRADE_CMD_PARTY + k), sizes[k]) << TRADE_CMD_PARTY + k;
    }
    EXPECT_EQ(CommCmd_IsKnown(TRADE_CMD_PARTY + TRADE_COMMAND_COUNT), 0u);
}

// Commands reach the handlers through the link's one dispatcher: ids the
// screen has no buffers for and sizes other than the table's change
// nothing.
TEST_F(TradeScreenCommandsTest, CommandsFromOtherLinkIdsOrOfAWrongSizeChangeNothing)
{
    ASSERT_TRUE(StartAndBrowse());
    TradeScreen *screen = Screen();
    // Copies, not pointers, since the loop compares the live buffers with them after each command.
    const std::vector<u8> partyBefore = Bytes(*screen->partnerParty);
    const std::vector<u8> contactsBefore(Contacts(), Contacts() + LINK_RECORD_SIZE * LINK_RECORD_COUNT);
    const std::vector<u8> voiceBefore(screen->voiceSlots[1], screen->voiceSlots[1] + TRADE_VOICE_SLOT_SIZE);
    const u32 cursorBefore = screen->partnerCursor;
    Party other {};
    test::FillParty(&other, { test::TradeCreature(4) });
    // For the foreign ids the payloads are well formed and of the usual size, so the id is the one
    // reason left to turn them down.
    const std::vector<u8> party = Bytes(other);
    const std::vector<u8> contact = Bytes(test::MakeTradeContact(test::GameText("BAD"), 1));
    const std::vector<u8> voice(TRADE_VOICE_SLOT_SIZE, 0x77);
    struct Case {
        u32 netId;
        u32 command;
        std::vector<u8> data;
    };
    std::vector<Case> cases;
    // Ids 0 and 1 are the two sides of the trade, so the first id without a place on the screen is
    // 2.
    for (u32 id = 2; id < COMM_LINK_IDS; id++) {
        cases.push_back({ id, TRADE_CMD_PARTY, party });
        cases.push_back({ id, TRADE_CMD_CURSOR, { 3 } });
        cases.push_back({ id, TRADE_CMD_DECISION, { 2 } });
        cases.push_back({ id, TRADE_CMD_CONTACT, contact });
        cases.push_back({ id, TRADE_CMD_VOICE, voice });
        cases.push_back({ id, TRADE_CMD_RIBBONS, std::vector<u8>(TRADE_RIBBONS_SIZE, 9) });
    }
    cases.push_back({ 1, TRADE_CMD_PARTY, std::vector<u8>(party.begin(), party.end() - 4) });
    cases.push_back({ 1, TRADE_CMD_CURSOR, { 3, 3 } });
    cases.push_back({ 1, TRADE_CMD_CURSOR, {} });
    cases.push_back({ 1, TRADE_CMD_DECISION, { 2, 2 } });
    // One byte is the right size here. It is the value 9 that must not reach choices[1].
    cases.push_back({ 1, TRADE_CMD_DECISION, { 9 } });
    cases.push_back({ 1, TRADE_CMD_CONTACT, std::vector<u8>(contact.begin(), contact.end() - 1) });
    cases.push_back({ 1, TRADE_CMD_VOICE, std::vector<u8>(voice.begin(), voice.end() - 1) });
    cases.push_back({ 1, TRADE_CMD_RIBBONS, std::vector<u8>(TRADE_RIBBONS_SIZE + 1, 9) });
    // The pointer goes on reading the save's live bytes inside the loop, while the vector keeps
    // what they were before the first dispatch.
    const u8 *ribbons = SaveData_GetSpecialRibbons(save_)->ribbons;
    const std::vector<u8> ribbonsBefore(ribbons, ribbons + TRADE_RIBBONS_SIZE);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.netId << " command " << c.command << " size " << c.data.size());
        // The dispatcher is called directly and no frame runs, so a change would have to show at
        // once. An empty vector's data() need not be null, so the empty cursor command passes null
        // explicitly.
        CommCmd_Dispatch(c.netId, c.command, static_cast<u32>(c.data.size()), c.data.empty() ? nullptr : c.data.data());
        EXPECT_EQ(Bytes(*screen->partnerParty), partyBefore);
        EXPECT_EQ(std::vector<u8>(Contacts(), Contacts() + LINK_RECORD_SIZE * LINK_RECORD_COUNT), contactsBefore);
        EXPECT_EQ(std::vector<u8>(screen->voiceSlots[1], screen->voiceSlots[1] + TRADE_VOICE_SLOT_SIZE), voiceBefore);
        EXPECT_EQ(std::vector<u8>(ribbons, ribbons + TRADE_RIBBONS_SIZE), ribbonsBefore);
        EXPECT_EQ(screen->partnerCursor, cursorBefore);
        EXPECT_EQ(screen->choices[0], 0u);
        EXPECT_EQ(screen->choices[1], 0u);
    }
    // Commands turned down like this must not end the trade either: none of the cases may have
    // raised the link error.
    EXPECT_EQ(CommState_GetAuxFlag(), 0u);
}

// A count the party's six slots cannot hold raises the link error, as the
// timeout does; the error screen takes over, so the run is a child's.
TEST_F(TradeScreenCommandsTest, APartnerPartyCountAbove6RaisesTheLinkError)
{
    // 7 is the first count past the slots. 0xFFFFFFFF would be -1 in a signed comparison and so
    // pass a plain "above 6" check, which makes it worth a row.
    for (u32 count : { 7u, 255u, 0xFFFF'FFFFu }) {
        SCOPED_TRACE(count);
        // What the child does to the partner and the screen is lost when it ends, so each count
        // starts from the same state. The exit code is the way back: 10 no error was raised, 11
        // the screen was not waiting for the parties, 12 party bytes were written, 13 another
        // error value.
        const test::ChildResult child = test::ForkRun([this, count] {
            partner_->party.count = count;
            StartTrade();
            if (!RunUntil([] { return CommState_GetAuxFlag() != 0; }, 600)) {
                return 10;
            }
            TradeScreen *screen = Screen();
            if (screen == nullptr || screen->setupState != TRADE_SETUP_WAIT_PARTIES) {
                return 11;
            }
            // Nothing of it was taken.
            const u8 *party = reinterpret_cast<const u8 *>(screen->partnerParty);
            // The buffer holds 0xFF throughout until a party is accepted, so a single other byte
            // means part of the refused party was copied, its count included.
            for (u32 i = 0; i < sizeof(Party); i++) {
                if (party[i] != 0xFF) {
                    return 12;
                }
            }
            return CommState_GetAuxFlag() == 4 ? 0 : 13;
        }, 60);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
    }
}

// Changes one value of an otherwise ordinary creature, so a row that is marked bad is marked for
// that value.
CreatureRecord WithValue(u32 field, u32 value)
{
    CreatureRecord creature = test::TradeCreature(4, 14, 0x4004);
    Creature_SetValue(&creature, field, &value);
    return creature;
}

TEST_F(TradeScreenCommandsTest, CreaturesTheTablesCannotShowAreMarkedBadAndShowWithoutDetails)
{
    // The checksum row keeps these good values and spoils the checksum alone, whereas the other
    // rows spoil a value.
    test::PlainCreature plain = test::DecodeCreature(test::TradeCreature(4, 14, 0x4004));
    struct Case {
        const char *name;
        CreatureRecord creature;
    };
    const Case cases[] = {
        { "a checksum that fails", test::EncodeCreature(plain, true) },
        { "species past the table", WithValue(CREATURE_VALUE_SPECIES, 600) },
        { "species 0", WithValue(CREATURE_VALUE_SPECIES, 0) },
        { "form past the forms", WithValue(CREATURE_VALUE_FORM, 30) },
        { "ball past the balls", WithValue(CREATURE_VALUE_BALL, 20) },
        { "item past the items", WithValue(CREATURE_VALUE_HELD_ITEM, 999) },
        { "level 0", WithValue(CREATURE_VALUE_LEVEL, 0) },
        { "level 150", WithValue(CREATURE_VALUE_LEVEL, 150) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Creature 0 is sound and stays so in each row, which shows that the mark belongs to one
        // creature and not to the party. The second record is put in by hand, together with the
        // count, so that it arrives exactly as the row built it.
        test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003) });
        partner_->party.count = 2;
        partner_->party.creatures[1] = c.creature;
        ASSERT_TRUE(StartAndBrowse());
        TradeScreen *screen = Screen();
        EXPECT_EQ(screen->slots[6].bad, 0);
        EXPECT_EQ(screen->slots[7].bad, 1);
        // This holds for the species 0 row too: a slot whose species were 0 would count as empty
        // and the cursor would skip it.
        EXPECT_NE(screen->slots[7].species, 0) << "the slot keeps its place";
        // The cursor on it shows an empty panel; nothing of the creature
        // indexes a table (the sanitizers watch).
        Press(SIM_BUTTON_RIGHT);
        // From own slot 0 the presses lead to 1, then across to the partner's 6, then to 7.
        Press(SIM_BUTTON_RIGHT);
        Press(SIM_BUTTON_RIGHT);
        EXPECT_EQ(screen->cursor, 7u);
        // The next row needs a fresh exchange of parties, so both sides leave and link again
        // first.
        ASSERT_TRUE(QuitBoth());
        Relink();
    }
}

} // namespace
