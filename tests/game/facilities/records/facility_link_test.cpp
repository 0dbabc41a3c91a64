// The complex's link table: every message counted once unless its sender
// is past link id 1, the own copy and a child-only message on the parent
// only counted, short messages not stored, by-reference messages gathered
// per sender up to 512 bytes, and a released context unreachable.
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "game/system/frame/game_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds messages into the command dispatcher and checks what the facility link table does with
// them. The table hands its callbacks a context, here the fixture's State: Counter gives the
// counter to raise, Store notes size and sender, and Buffer gives a sender's gathering space.
// SetUp registers three entries and then installs the table for the state; TearDown releases the
// state and then clears the entries.
struct State {
    // The mark of a live state: Counter gives a counter only while this is 0x5151, so a test makes
    // the state dead by clearing it.
    u32 magic = 0x5151;
    u8 received = 0;
    u32 stores = 0;
    u32 lastSize = 0;
    // 99 is no player's link id, so the sweep's range check on lastSender fails unless a store
    // took place.
    u32 lastSender = 99;
    u8 buffers[FACILITY_LINK_SENDERS][FACILITY_LINK_BY_REFERENCE_SIZE] {};
};

u8 *Counter(void *context)
{
    auto *state = static_cast<State *>(context);
    return state->magic == 0x5151 ? &state->received : nullptr;
}

// The data itself is not kept, since the tests ask only whether the table stored, with what size
// and from whom.
void Store(void *context, u32 netId, const void *, u32 size)
{
    auto *state = static_cast<State *>(context);
    state->stores++;
    state->lastSize = size;
    state->lastSender = netId;
}

// Indexes without a check of its own, so netId has to be below FACILITY_LINK_SENDERS; the table
// turns other senders away first.
u8 *Buffer(void *context, u32 netId)
{
    return static_cast<State *>(context)->buffers[netId];
}

constexpr u32 kPlain = 3;
constexpr u32 kChildOnly = 4;
constexpr u32 kByReference = 16;

void Quiet(const char *) {}

class FacilityLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameLog_SetSink(GAME_LOG_SCRIPT, Quiet);
        // The fourth value is the least size that is stored, not a limit: 9 bytes are only
        // counted, while 10 and 600 are stored.
        FacilityLink_SetEntry(kPlain, { Counter, Store, nullptr, 10, 0 });
        FacilityLink_SetEntry(kChildOnly, { Counter, Store, nullptr, 4, FACILITY_LINK_CHILD_ONLY });
        FacilityLink_SetEntry(kByReference, { Counter, Store, Buffer, 0, FACILITY_LINK_BY_REFERENCE });
        FacilityLink_SetCommandTable(&state_);
    }

    // The entries and the installed context outlive the fixture; left in place they would point
    // the next test at a destroyed State.
    void TearDown() override
    {
        FacilityLink_ReleaseContext(&state_);
        for (u32 entry : { kPlain, kChildOnly, kByReference }) {
            FacilityLink_SetEntry(entry, {});
        }
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
    }

    State state_;
    // As long as the largest size the sweep passes along with this pointer.
    std::vector<u8> data_ = std::vector<u8>(4096, 7);
};

TEST_F(FacilityLinkTest, MessagesAreCountedAndStoredByTheirSenderAndSize)
{
    // Without a link the player is link id 0, the parent.
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u);
    // A short block still raises the counter, but a sender past 1, an unregistered entry or 513
    // bytes by reference leaves it alone.
    const struct {
        u32 entry;
        u32 sender;
        u32 size;
        u8 counted;
        u32 stored;
        const char *what;
    } cases[] = {
        { kPlain, 1, 10, 1, 1, "the partner's block" },
        { kPlain, 1, 600, 1, 1, "a longer block is stored; the store reads its own part" },
        { kPlain, 0, 10, 1, 0, "the own copy only counts" },
        { kPlain, 1, 9, 1, 0, "a short block counts and is not stored" },
        { kPlain, 1, 0, 1, 0, "an empty block likewise" },
        { kPlain, 2, 10, 0, 0, "link id 2 is no player of the complex" },
        { kPlain, 7, 10, 0, 0, "nor is 7" },
        { kChildOnly, 1, 4, 1, 0, "the parent keeps its own decisions" },
        { kByReference, 1, 512, 1, 1, "512 bytes by reference" },
        { kByReference, 1, 513, 0, 0, "more than 512 is dropped" },
        { 20, 1, 10, 0, 0, "an entry nobody registered" },
    };
    for (const auto &c : cases) {
        // Reset per row so that the numbers are the row's own. The last row leaves stores at 0,
        // which the call without data below relies on.
        state_.received = 0;
        state_.stores = 0;
        CommCmd_Dispatch(c.sender, FacilityLink_CommandOf(c.entry), c.size, data_.data());
        EXPECT_EQ(state_.received, c.counted) << c.what;
        EXPECT_EQ(state_.stores, c.stored) << c.what;
    }
    CommCmd_Dispatch(1, FacilityLink_CommandOf(kPlain), 12, nullptr);
    EXPECT_EQ(state_.stores, 0u) << "no data, no store";
}

TEST_F(FacilityLinkTest, ByReferenceMessagesGatherIntoTheSendersBuffer)
{
    EXPECT_EQ(CommCmd_GetBuffer(FacilityLink_CommandOf(kByReference), 0, 512), state_.buffers[0]);
    EXPECT_EQ(CommCmd_GetBuffer(FacilityLink_CommandOf(kByReference), 1, 100), state_.buffers[1]);
    EXPECT_EQ(CommCmd_GetBuffer(FacilityLink_CommandOf(kByReference), 1, 513), nullptr);
    EXPECT_EQ(CommCmd_GetBuffer(FacilityLink_CommandOf(kByReference), 2, 10), nullptr);
    EXPECT_EQ(CommCmd_GetBuffer(FacilityLink_CommandOf(kPlain), 1, 10), nullptr) << "not by reference";
}

TEST_F(FacilityLinkTest, EverySizeToEveryEntryFromEverySenderStaysDefined)
{
    // Goes three numbers past the table's end and through entries without callbacks. No count is
    // expected of a single call; what counts is that the sweep runs through and the last store had
    // a valid sender.
    for (u32 entry = 0; entry < FACILITY_LINK_ENTRIES + 3; ++entry) {
        for (u32 sender : { 0u, 1u, 2u, 255u }) {
            for (u32 size : { 0u, 1u, 3u, 70u, 512u, 513u, 4096u }) {
                CommCmd_Dispatch(sender, FacilityLink_CommandOf(entry), size, data_.data());
                CommCmd_GetBuffer(FacilityLink_CommandOf(entry), sender, size);
            }
        }
    }
    EXPECT_EQ(state_.lastSize <= 4096, true);
    EXPECT_LT(state_.lastSender, FACILITY_LINK_SENDERS);
    FacilityLink_SetEntry(FACILITY_LINK_ENTRIES, { Counter, Store, nullptr, 0, 0 });
}

TEST_F(FacilityLinkTest, ReleasingTheContextUninstallsTheTable)
{
    EXPECT_TRUE(FacilityLink_IsInstalledFor(&state_));
    State other;
    FacilityLink_ReleaseContext(&other);
    EXPECT_TRUE(FacilityLink_IsInstalledFor(&state_)) << "another state's release leaves it";
    FacilityLink_ReleaseContext(&state_);
    EXPECT_FALSE(FacilityLink_IsInstalledFor(&state_));
    EXPECT_EQ(CommCmd_GetContext(), nullptr);
    state_.received = 0;
    CommCmd_Dispatch(1, FacilityLink_CommandOf(kPlain), 10, data_.data());
    EXPECT_EQ(state_.received, 0u);
    // A context that is no live state of the owner is not counted.
    state_.magic = 0;
    FacilityLink_SetCommandTable(&state_);
    CommCmd_Dispatch(1, FacilityLink_CommandOf(kPlain), 10, data_.data());
    EXPECT_EQ(state_.received, 0u);
    // Buffer does not look at magic, so the null comes from the table asking Counter before it
    // gives out a buffer.
    EXPECT_EQ(CommCmd_GetBuffer(FacilityLink_CommandOf(kByReference), 1, 10), nullptr);
}

} // namespace
