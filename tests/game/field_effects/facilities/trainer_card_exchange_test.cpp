#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/link/comm.h"
#include "game/link/comm_partner_check.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/union/union_room.h"

#include "game/data/records/journal.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/link_seam.h"
#include "support/input_registers.h"
#include "support/mapless_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

s32 StartExchangeStep(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        *state = TrainerCard_StartExchange(FieldTask_GetFieldSystem(task)) ? 1 : 2;
        return 0;
    }
    return 1;
}

Bytes Image(const TrainerCardRecord &record)
{
    const auto *bytes = reinterpret_cast<const u8 *>(&record);
    return Bytes(bytes, bytes + TRAINER_CARD_RECORD_SIZE);
}

// A field system without a map: its tasks and child process run each frame.
class TrainerCardExchangeTest : public test::MaplessFieldFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaplessFieldFixture::SetUp());
        // The room's card builder and swap note, as the game registers them.
        static const UnionRoomFieldHooks hooks { nullptr, TrainerCard_BuildForLink, TrainerCard_NoteSwap, nullptr };
        UnionRoom_SetFieldHooks(&hooks);
        page_ = JournalPage {};
        fieldSystem_.journalPage = &page_;
        const u16 name[8] = { 0x130, 0x131, 0xFFFF, 0, 0, 0, 0, 0 };
        TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save_), name);
    }

    // A card as a partner would send it: built from this save, renamed,
    // with a live-time flag and address it should never have sent.
    TrainerCardRecord PartnerCard(bool validCheck)
    {
        TrainerCardRecord card {};
        TrainerCard_Build(0, 0, 0, 3, &fieldSystem_, &card);
        card.name[0] = 0x150;
        card.flags |= TRAINER_CARD_FLAG_LIVE_TIME;
        card.liveTime = 0x1234'5678'9ABCull;
        card.check = TrainerCard_ComputeCheck(&card);
        if (!validCheck) {
            card.check ^= 0x21;
        }
        return card;
    }

    // Runs the exchange to its end (at most 120 frames), leaving the card
    // screen with B once it takes input; the partner card the screen was
    // given, if one started, and what the screen showed of it.
    std::optional<TrainerCardRecord> Run(int *frames = nullptr, TrainerCardFace *face = nullptr)
    {
        FieldTask_Start(&fieldSystem_, StartExchangeStep, nullptr);
        std::optional<TrainerCardRecord> shown;
        int count = 0;
        bool pressB = false;
        for (; count < 120 && FieldSystem_HasTask(&fieldSystem_); ++count) {
            test::HoldButtons(pressB ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
            Input_Update();
            Frame();
            pressB = false;
            const Process *child = processBlock_.childProcess;
            if (child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main) {
                if (const auto *record = static_cast<const TrainerCardRecord *>(child->args); record != nullptr) {
                    shown = *record;
                }
                const auto *screen = static_cast<const TrainerCardScreen *>(child->data);
                if (screen != nullptr && screen->state == TRAINER_CARD_STATE_INPUT) {
                    pressB = true;
                    if (face != nullptr) {
                        *face = screen->face;
                    }
                }
            }
        }
        test::ReleaseAllInput();
        Input_Update();
        if (frames != nullptr) {
            *frames = count;
        }
        return shown;
    }

    void Frame()
    {
        // On a running link, its update comes first, as in the main loop.
        if (seam_ != nullptr) {
            Comm_Update();
            // The partner sends once its table knows the card's command.
            if (peerCard_ != nullptr && CommCmd_IsKnown(TRAINER_CARD_EXCHANGE_COMMAND) != 0
                && seam_->PeerSendByRef(peerId_, TRAINER_CARD_EXCHANGE_COMMAND, peerCard_, TRAINER_CARD_RECORD_SIZE) != 0) {
                peerCard_ = nullptr;
            }
        }
        FieldSystem_RunFrame(&fieldSystem_);
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        if (seam_ != nullptr) {
            seam_->Respond();
        }
    }

    // A running two-player link in relay mode whose frames the test runs,
    // in the union room.
    void StartLink(test::LinkSeam &seam)
    {
        seam.Start();
        Comm_RequestRelayMode();
        seam.Frames(3);
        seam_ = &seam;
        OpenRoom();
    }

    // The room's context with the field set; its talk machine is not
    // needed for the cards, so the link stays the seam's plain one.
    void OpenRoom()
    {
        CloseRoom();
        UnionRoom *room = UnionRoom_New(&fieldSystem_, save_);
        ASSERT_NE(room, nullptr);
        CommState_Destroy();
        FieldComm_SetCommandTable(&fieldSystem_);
        fieldSystem_.unionRoomState = room;
    }

    void CloseRoom()
    {
        UnionRoom_Free(static_cast<UnionRoom *>(fieldSystem_.unionRoomState));
        fieldSystem_.unionRoomState = nullptr;
    }

    void TearDown() override
    {
        CloseRoom();
        seam_ = nullptr;
        MaplessFieldFixture::TearDown();
    }

    test::LinkSeam *seam_ = nullptr;
    JournalPage page_ {};
    const TrainerCardRecord *peerCard_ = nullptr;
    u32 peerId_ = 0;

};

TEST_F(TrainerCardExchangeTest, SendsAClean1648ByteCardAndShowsThePartnersWithoutItsLiveTime)
{
    // The link's own heap is carved out first.
    test::LinkSeam partner(0, 1);
    StartLink(partner);
    const u32 systemFree = Heap_GetFreeSize(TRAINER_CARD_EXCHANGE_HEAP);
    const u32 fieldFree = Heap_GetFreeSize(HEAP_ID_FIELD);
    const TrainerCardRecord card = PartnerCard(true);
    partner.SetReply([&card](u32 command, const std::vector<u8> &) {
        const auto *bytes = reinterpret_cast<const u8 *>(&card);
        return std::vector<test::LinkBlock> { { command, Bytes(bytes, bytes + TRAINER_CARD_RECORD_SIZE) } };
    });

    int frames = 0;
    const std::optional<TrainerCardRecord> shown = Run(&frames);
    EXPECT_LT(frames, 120);
    ASSERT_EQ(partner.Received().size(), 1u);
    const test::LinkBlock &sent = partner.Received()[0];
    EXPECT_EQ(sent.command, TRAINER_CARD_EXCHANGE_COMMAND);
    ASSERT_EQ(sent.data.size(), TRAINER_CARD_RECORD_SIZE);
    TrainerCardRecord own {};
    std::memcpy(&own, sent.data.data(), sizeof own);
    EXPECT_EQ(own.flags & (TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_LIVE_TIME), 0);
    EXPECT_EQ(own.liveTime, 0u);
    EXPECT_EQ(own.received, 0);
    EXPECT_EQ(own.name[0], 0x130);
    EXPECT_EQ(TrainerCard_IsCheckValid(&own), 1u);

    ASSERT_TRUE(shown.has_value()) << "the partner's card goes to the card screen";
    Bytes expected = Image(card);
    expected[4] &= static_cast<u8>(~(TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_OWN));
    std::memset(expected.data() + 24, 0, 8);
    expected[1646] = 1; // marked as received
    EXPECT_EQ(Image(*shown), expected);
    // Today's journal notes the meeting: the partner's name and gender.
    EXPECT_EQ(page_.interactions[0][0], JOURNAL_INTERACTION_LINK_MEETING);
    EXPECT_EQ(page_.interactions[0][1], (card.flags & TRAINER_CARD_FLAG_GENDER) != 0 ? 1 : 0);
    EXPECT_EQ(page_.interactions[0][2] | page_.interactions[0][3] << 8, 0x150);
    EXPECT_EQ(page_.interactions[1][0], 0) << "one entry: the own card is not noted";

    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
    EXPECT_EQ(processBlock_.childProcess, nullptr);
    EXPECT_EQ(Heap_GetFreeSize(TRAINER_CARD_EXCHANGE_HEAP), systemFree) << "the three records are freed";
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), fieldFree);
    // The card went through the field set, which stays in place.
    EXPECT_EQ(CommCmd_IsKnown(UNION_CMD_REQUEST), 1u);
    EXPECT_EQ(CommCmd_IsKnown(COMM_CMD_PARTNER_CHECK_C), 1u);
    EXPECT_EQ(Comm_HasError(), 0u);
}

// Over the running link: each card, far longer than a frame, is split
// across frames and gathered into its record on the other side.
TEST_F(TrainerCardExchangeTest, CardsCrossTheLinkInPiecesAndThePartnersIsShown)
{
    for (u32 ownId : { 0u, 1u }) {
        SCOPED_TRACE(ownId);
        test::LinkSeam seam(ownId, 1);
        seam.Start();
        seam.SetPeersListen(false);
        Comm_RequestRelayMode();
        seam.Frames(3);
        seam_ = &seam;
        OpenRoom();
        const TrainerCardRecord card = PartnerCard(true);
        peerCard_ = &card;
        peerId_ = 1 - ownId;
        int frames = 0;
        const std::optional<TrainerCardRecord> shown = Run(&frames);
        seam_ = nullptr;
        EXPECT_EQ(peerCard_, nullptr);
        EXPECT_LT(frames, 120);
        ASSERT_TRUE(shown.has_value());
        // Byte for byte the partner's card, as the screen gets it.
        Bytes expected = Image(card);
        expected[4] &= static_cast<u8>(~(TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_OWN));
        std::memset(expected.data() + 24, 0, 8);
        expected[1646] = 1;
        EXPECT_EQ(Image(*shown), expected);
        EXPECT_EQ(Comm_HasError(), 0u);
        CloseRoom();
    }
}

TEST_F(TrainerCardExchangeTest, AHostilePartnersCardIsShownInsideEveryTable)
{
    test::LinkSeam partner(0, 1);
    StartLink(partner);
    TrainerCardRecord card = PartnerCard(false);
    card.stars = 9;
    card.appearance = 40;
    card.clearDate[1] = 14;
    card.flags |= TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX; // claims to be the player's own
    for (u32 i = 0; i < 8; i++) {
        card.name[i] = 0x140; // no terminator
    }
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        card.badges[badge] = 250 << 1 | 1;
    }
    card.check = 0;
    card.check = TrainerCard_ComputeCheck(&card);
    partner.SetReply([&card](u32 command, const std::vector<u8> &) {
        const auto *bytes = reinterpret_cast<const u8 *>(&card);
        return std::vector<test::LinkBlock> { { command, Bytes(bytes, bytes + TRAINER_CARD_RECORD_SIZE) } };
    });
    TrainerCardFace face {};
    face.stars = 0xEE;
    const std::optional<TrainerCardRecord> shown = Run(nullptr, &face);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(face.stars, 5);
    EXPECT_EQ(face.cardPalette, 5);
    EXPECT_EQ(face.appearance, TRAINER_CARD_NO_APPEARANCE);
    EXPECT_EQ(face.pictureCharacter, 31);
    EXPECT_EQ(face.hasClearDate, 0);
    EXPECT_EQ(face.nameLength, 8);
    EXPECT_EQ(face.live, 0) << "the live flag and address were cleared on receipt";
    EXPECT_EQ(face.own, 0) << "a partner's card is never the own one";
    EXPECT_EQ(shown->badges[0], 250u << 1 | 1);
    // The journal keeps the unended name cut at its 8 characters.
    EXPECT_EQ(page_.interactions[0][0], JOURNAL_INTERACTION_LINK_MEETING);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(page_.interactions[0][2 + 2 * i] | page_.interactions[0][3 + 2 * i] << 8, 0x140) << i;
    }
    EXPECT_EQ(page_.interactions[0][18], 0);
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
}

// Each way the partner's card may fail to come: the exchange ends without
// a screen and frees what it took. (The card's size is the table's on the
// frames, so no shorter card can arrive.)
TEST_F(TrainerCardExchangeTest, EndsShowingNothingWhenThePartnersCardIsBadOrNeverComes)
{
    enum class Peer { BadCheck, Silent, NoLink };
    for (const Peer kind : { Peer::BadCheck, Peer::Silent, Peer::NoLink }) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::optional<test::LinkSeam> partner;
        if (kind != Peer::NoLink) {
            partner.emplace(1, 1);
            StartLink(*partner);
        }
        const u32 systemFree = Heap_GetFreeSize(TRAINER_CARD_EXCHANGE_HEAP);
        const TrainerCardRecord card = PartnerCard(kind != Peer::BadCheck);
        if (partner) {
            partner->SetReply([&card, kind](u32 command, const std::vector<u8> &) {
                const auto *bytes = reinterpret_cast<const u8 *>(&card);
                std::vector<test::LinkBlock> blocks;
                if (kind != Peer::Silent) {
                    blocks.push_back({ command, Bytes(bytes, bytes + TRAINER_CARD_RECORD_SIZE) });
                }
                return blocks;
            });
        }
        FieldTask_Start(&fieldSystem_, StartExchangeStep, nullptr);
        bool screen = false;
        // Long enough for a card to cross the frames.
        for (int i = 0; i < 120 && FieldSystem_HasTask(&fieldSystem_); ++i) {
            Frame();
            screen = screen || processBlock_.childProcess != nullptr;
        }
        if (kind == Peer::BadCheck || kind == Peer::NoLink) {
            EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_)) << "ends as if the partner left";
        } else {
            EXPECT_TRUE(FieldSystem_HasTask(&fieldSystem_)) << "still waiting while the partner is there";
            partner->Leave(partner->PartnerId());
            for (int i = 0; i < 5 && FieldSystem_HasTask(&fieldSystem_); ++i) {
                Frame();
            }
            EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_)) << "the lost partner ends the wait";
        }
        EXPECT_FALSE(screen);
        EXPECT_EQ(Heap_GetFreeSize(TRAINER_CARD_EXCHANGE_HEAP), systemFree);
        seam_ = nullptr;
        CloseRoom();
        partner.reset();
    }
}

TEST_F(TrainerCardExchangeTest, WithoutARunningTaskNothingStarts)
{
    const u32 systemFree = Heap_GetFreeSize(TRAINER_CARD_EXCHANGE_HEAP);
    EXPECT_FALSE(TrainerCard_StartExchange(&fieldSystem_));
    EXPECT_FALSE(TrainerCard_StartExchange(nullptr));
    EXPECT_EQ(Heap_GetFreeSize(TRAINER_CARD_EXCHANGE_HEAP), systemFree);
}

} // namespace
