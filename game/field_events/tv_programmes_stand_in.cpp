/*
 * Answers the TV block with fixed results and a small per-field-system slot record.
 * TvBroadcast_GetState and TvBroadcast_SetSlotDone share that record, so a done flag holds until
 * TvBroadcast_ClearStandIn empties the map; topic choice yields 0 and message entries come
 * straight from the kind.
 */
#include "game/field_events/tv_programmes_stand_in.h"

#include "game/system/numbers/random.h"

#include <map>

namespace {

constexpr u32 kMessageKinds = 4;
constexpr u32 kAlwaysAvailableInterludes = 5;
constexpr u32 kProgrammeBank = 622;

struct SlotState {
    u32 shown = 0;
    bool done = false;
};

std::map<const FieldSystem *, SlotState> &Slots()
{
    static std::map<const FieldSystem *, SlotState> slots;
    return slots;
}

} // namespace

u32 TvBroadcast_GetState(FieldSystem *fieldSystem)
{
    // Indexing creates a fresh record for a field system not seen before, so its first answer is
    // 2.
    const SlotState &slot = Slots()[fieldSystem];
    if (slot.done) {
        return 0;
    }
    if (slot.shown == 0) {
        return 2;
    }
    return slot.shown >= 4 ? 1 : 3;
}

void TvBroadcast_SetSlotDone(FieldSystem *fieldSystem)
{
    Slots()[fieldSystem].done = true;
}

u32 TvProgramme_GetMessageEntry(FieldSystem *, u32 kind)
{
    return kind < kMessageKinds ? kind : 0;
}

u32 TvBroadcast_BroadcastTopic(FieldSystem *, StringTemplate *, u32, u16 *bank, u16 *entry)
{
    // No programme has a text builder yet: its opening line.
    if (bank != nullptr) {
        *bank = static_cast<u16>(kProgrammeBank);
    }
    if (entry != nullptr) {
        *entry = 0;
    }
    return 1;
}

u32 TvBroadcast_ChooseTopic(FieldSystem *, u32, u32)
{
    return 0;
}

u32 TvBroadcast_ChooseTopicAny(FieldSystem *fieldSystem)
{
    // Bit 0 is the own argument and bit 1 the broadcast argument, tried as 0/0, 1/0, 0/1 and 1/1;
    // the first nonzero topic wins.
    for (u32 flags = 0; flags < 4; flags++) {
        const u32 topic = TvBroadcast_ChooseTopic(fieldSystem, flags & 1, flags >> 1);
        if (topic != 0) {
            return topic;
        }
    }
    return 0;
}

u32 TvInterlude_Pick(FieldSystem *)
{
    return RandomMT_Next() % kAlwaysAvailableInterludes;
}

void TvBroadcast_ClearStandIn()
{
    Slots().clear();
}
