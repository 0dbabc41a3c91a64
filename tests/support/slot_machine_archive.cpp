#include "support/slot_machine_archive.h"

#include "game/system/files/archive.h"
#include "support/archive_builder.h"

namespace test {

namespace {

constexpr u32 kArchive = 133;
constexpr u32 kFillerSize = 32;

} // namespace

std::vector<std::vector<u8>> SlotMachineArchiveMembers()
{
    std::vector<std::vector<u8>> members(kSlotMachineArchiveMembers);
    for (u32 m = 0; m < kSlotMachineArchiveMembers; m++) {
        members[m].assign(kFillerSize, static_cast<u8>(m));
    }
    return members;
}

void WriteSlotMachineArchive(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(kArchive), BuildArchive(members));
}

} // namespace test
