/*
 * Builds 64 growth records of 12 bytes, falling back to default growth past the end of the given
 * list, and writes them beside an 18-member effect archive of zero-filled members, the last
 * replaced by a model.
 */
#include "support/berry_patch_builder.h"

#include "support/archive_builder.h"
#include "support/building_builder.h"

namespace test {

std::vector<u8> BuildBerryArchive(const std::vector<BerryGrowth> &growth)
{
    std::vector<std::vector<u8>> members;
    for (u32 i = 0; i < 64; i++) {
        const BerryGrowth g = i < growth.size() ? growth[i] : BerryGrowth {};
        std::vector<u8> record(12, 0);
        // Low byte of the size: the records run from 20 to 83.
        record[0] = static_cast<u8>(20 + i);
        record[2] = 1;
        record[3] = g.hours;
        record[4] = g.dryingRate;
        record[5] = g.yieldFactor;
        members.push_back(record);
    }
    return BuildArchive(members);
}

void WriteBerryPatchData(const std::vector<BerryGrowth> &growth)
{
    WriteDataFile("itemtool/itemdata/nuts_data.narc", BuildBerryArchive(growth));
    std::vector<std::vector<u8>> effects(18, std::vector<u8>(16, 0));
    // Drawn as the shadow too: nothing to see.
    effects[17] = UndrawnBlockModelFile();
    WriteDataFile("data/mmodel/fldeff.narc", BuildArchive(effects));
}

} // namespace test
