// The entry rules chosen on the field travel with the reception's link: a
// host's script (command 242) starts the link with the field's record, so
// the own player info carries it; services 3 and 4 drop the record first
// and carry none. Under service 1 a partner with other rules is refused
// with status 4 after the host's yes, one with the same rules accepted.
#include "game/field/process/field_system.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/system/records/entry_rules.h"
#include "support/link_seam.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResult = 0x4000;

std::vector<u8> HostScript(u32 service)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::LinkReceptionHost).Value(service).Value(0).Value(0).Var(kResult);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

class ReceptionRulesTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks;
        test::AddReceptionBank(banks);
        return banks;
    }

    // The field with the chosen rules (built-in set 1), the seam's own
    // context gone: the script's reception makes the link.
    void OpenHost(u32 service)
    {
        Open(HostScript(service), { "x" });
        ASSERT_TRUE(opened_);
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, service);
        CommState_Destroy();
        seam_->SetTakeServices(true);
        // The partner meets the reception's start sync.
        seam_->SetReply([](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
            if (command == COMM_CMD_PLAYER_SYNC_NO && data.size() == 2 && data[0] == 0
                && data[1] == LINK_RECEPTION_START_SYNC) {
                return { { COMM_CMD_SYNC_NO, { data[1] } } };
            }
            return {};
        });
        chosen_ = EntryRules_GetByIndex(save_, 1);
        ASSERT_NE(chosen_, nullptr);
        fieldSystem_->entryRules = const_cast<EntryRules *>(chosen_);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
    }

    // The reception to its end (B cancels a listing host; any key ends a
    // notice) before the field goes.
    void TearDown() override
    {
        if (opened_ && seam_ != nullptr) {
            for (int i = 0; i < 600 && (LinkReception_Get() != nullptr || FieldSystem_HasTask(fieldSystem_)); ++i) {
                Frame(i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
                Comm_Update();
                seam_->Respond();
            }
        }
        FieldComm_Delete();
        seam_.reset();
        CommState_Destroy();
        SceneField::TearDown();
    }

    bool FramesUntil(const std::function<bool()> &done, int limit = 300)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            Frame();
            Comm_Update();
            seam_->Respond();
        }
        return done();
    }

    // The rules block of the own info as the link holds it.
    std::optional<std::vector<u8>> OwnRules() const
    {
        const CommPlayerInfo *own = CommInfo_GetState(0) != COMM_INFO_EMPTY ? CommInfo_GetRecord(0) : nullptr;
        if (own == nullptr) {
            return std::nullopt;
        }
        return std::vector<u8>(own->rules, own->rules + sizeof own->rules);
    }

    std::vector<u8> Bytes(const EntryRules *rules) const
    {
        const auto *bytes = reinterpret_cast<const u8 *>(rules);
        return std::vector<u8>(bytes, bytes + sizeof(EntryRules));
    }

    // The last status pair the host sent.
    std::vector<u8> LastStatus() const
    {
        std::vector<u8> status;
        for (const test::LinkBlock &block : seam_->Received()) {
            if (block.command == COMM_CMD_STATUS) {
                status = block.data;
            }
        }
        return status;
    }

    std::unique_ptr<test::LinkSeam> seam_;
    const EntryRules *chosen_ = nullptr;
};

// Per service: whether the own info carries the field's rules.
class ReceptionRulesServiceTest : public ReceptionRulesTest, public testing::WithParamInterface<std::pair<u32, bool>> {};

TEST_P(ReceptionRulesServiceTest, TheOwnInfoCarriesTheFieldsRulesExceptUnderServices3And4)
{
    const auto [service, carried] = GetParam();
    OpenHost(service);
    ASSERT_TRUE(FramesUntil([this] { return OwnRules().has_value(); }));
    const std::vector<u8> none(sizeof(EntryRules), 0);
    EXPECT_EQ(*OwnRules(), carried ? Bytes(chosen_) : none);
    EXPECT_EQ(fieldSystem_->entryRules, carried ? chosen_ : nullptr) << "the field's record";
}

INSTANTIATE_TEST_SUITE_P(Services, ReceptionRulesServiceTest,
    testing::Values(std::pair { 0u, true }, std::pair { 1u, true }, std::pair { 2u, true }, std::pair { 3u, false },
        std::pair { 4u, false }));

// Under service 1, per partner's rules (a built-in set): the status the
// host answers after its yes.
class ReceptionRulesPartnerTest : public ReceptionRulesTest, public testing::WithParamInterface<std::pair<u32, u8>> {};

TEST_P(ReceptionRulesPartnerTest, APartnerWithOtherRulesIsRefusedAfterTheYes)
{
    const auto [partnerRules, status] = GetParam();
    OpenHost(1);
    ASSERT_TRUE(FramesUntil([] { return CommState_GetState() == CommStateId::ParentRunning; }));
    seam_->Join(1);
    ASSERT_TRUE(FramesUntil([] { return Comm_GetConnectedCount() == 2; }));
    CommPlayerInfo info {};
    std::memcpy(info.rules, EntryRules_GetByIndex(save_, partnerRules), sizeof info.rules);
    info.trainer.name[0] = 'R';
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 4242;
    info.owner = 1;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
    ASSERT_TRUE(FramesUntil([] {
        return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::JoinChoice;
    }));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(FramesUntil([this] { return !LastStatus().empty(); }));
    EXPECT_EQ(LastStatus(), (std::vector<u8> { status, 1 }));
}

INSTANTIATE_TEST_SUITE_P(Rules, ReceptionRulesPartnerTest,
    testing::Values(std::pair<u32, u8> { 1, LINK_STATUS_ACCEPTED }, std::pair<u32, u8> { 2, LINK_STATUS_RULES_DIFFER }));

} // namespace
