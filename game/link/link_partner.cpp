/*
 * Answers questions about the other player of a two-player link from the exchanged player infos.
 * The partner's id is derived from the own one, and its profile, country and region are then
 * looked up by that id. Country and region numbers are checked against the message bank and
 * country table before they select any words.
 */
#include "game/link/comm_info.h"

#include "game/link/comm.h"
#include "game/link/comm_system.h"
#include "game/party/country_table.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string_template.h"

namespace {

enum : u32 {
    kArchiveMessages = 26,
    kBankCountryNames = 694,
    kPlacesDifferRegions = 12,
    kPlacesDifferCountry = 13,
    kPlacesDifferRegion = 14,
    kPlacesSame = 15,
};

// A peer's numbers pick bank entries: each must name an entry there.
u32 CheckedCountry(u32 country)
{
    return country != 0 && country < MessageLoader_GetCountById(kArchiveMessages, kBankCountryNames) ? country : 0;
}

u32 CheckedRegion(u32 country, u32 region)
{
    // The country must be found before its region limit is asked for; region 0 counts as none.
    return region != 0 && CountryTable_FindCountry(country) != 0 && region < CountryTable_GetRegionLimit(country) ? region
                                                                                                             : 0;
}

} // namespace

u32 LinkPartner_GetNetId()
{
    // Flips the lowest bit, so 0 gives 1 and 1 gives 0; it names the partner only when the two
    // players hold those ids.
    return Comm_GetCurrentNetId() ^ 1;
}

u32 LinkPartner_GetGameVersion()
{
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(LinkPartner_GetNetId());
    return partner != nullptr ? TrainerInfo_GetGameVersion(partner) : 0;
}

u32 CommInfo_IsVersionZeroLink()
{
    const TrainerInfo *own = CommInfo_GetPlayerProfile(CommSys_GetCurrentNetId());
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(LinkPartner_GetNetId());
    // A missing profile does not count as version 0, which is why LinkPartner_GetGameVersion,
    // returning 0 for a missing partner, cannot serve here.
    const bool zero = (own != nullptr && TrainerInfo_GetGameVersion(own) == 0)
        || (partner != nullptr && TrainerInfo_GetGameVersion(partner) == 0);
    return zero ? 1 : 0;
}

u32 LinkPartner_SetPlaceWords(StringTemplate *stringTemplate)
{
    const u32 partner = LinkPartner_GetNetId();
    const u32 country = CheckedCountry(CommInfo_GetCountry(partner));
    // Without a usable partner country the template is left untouched, and the reply is the one
    // that also means equal places.
    if (country == 0) {
        return kPlacesSame;
    }
    const u32 region = CheckedRegion(country, CommInfo_GetRegion(partner));
    const u32 ownCountry = CommInfo_GetCountry(Comm_GetCurrentNetId());
    const u32 ownRegion = CommInfo_GetRegion(Comm_GetCurrentNetId());
    StringTemplate_SetCountryName(stringTemplate, 3, country);
    if (region != 0) {
        StringTemplate_SetRegionName(stringTemplate, 4, country, region);
    }
    if (ownCountry != country) {
        return region != 0 && region != ownRegion ? kPlacesDifferRegions : kPlacesDifferCountry;
    }
    return region == ownRegion ? kPlacesSame : kPlacesDifferRegion;
}
