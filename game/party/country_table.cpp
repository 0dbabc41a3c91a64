#include "game/party/country_table.h"

namespace {

struct CountryRegions {
    u8 country;
    u16 bank;
};

constexpr CountryRegions kCountryRegions[] = {
    { 9, 676 }, { 12, 677 }, { 28, 678 }, { 36, 679 }, { 43, 680 }, { 77, 681 },
    { 193, 682 }, { 70, 683 }, { 71, 684 }, { 219, 685 }, { 94, 686 }, { 101, 687 },
    { 103, 688 }, { 156, 689 }, { 166, 690 }, { 172, 691 }, { 199, 692 }, { 220, 693 },
};

} // namespace

u32 Country_GetRegionBank(u32 country)
{
    for (const CountryRegions &row : kCountryRegions) {
        if (row.country == country) {
            return row.bank;
        }
    }
    return 0;
}
