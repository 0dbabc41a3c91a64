/*
 * Checks the stored settings first, then creates an identity if none is held, and folds both
 * outcomes into one of four results. The order matters, because the check may load or repair the
 * identity that the second step looks for.
 */
#include "base/hlx_init.h"

#include "base/hlx_identity.h"
#include "base/hlx_settings.h"

namespace {

constexpr char kBanner[] = "[SDK+VANTOROX:HLX2.2.30008.080630.1906_HLX_2_2_PLUS8]";

s32 sLastCheck;

// The platform records nothing of a banner on this host.
void RegisterBanner(const char *banner)
{
    (void)banner;
}

} // namespace

s32 HLX_Init(void *work)
{
    RegisterBanner(kBanner);
    sLastCheck = HLX_CheckConnectionSettings(work);
    const bool damaged = sLastCheck < 0;
    bool created = false;
    if (HLX_HasNoIdentity() != 0) {
        HLX_CreateAndStoreIdentity(work);
        // Success is judged by whether an identity is now held; the creation's own return value is
        // not used.
        created = HLX_HasNoIdentity() == 0;
    }
    if (damaged) {
        return created ? HLX_INIT_DAMAGED_NEW_USER_ID : HLX_INIT_DAMAGED;
    }
    return created ? HLX_INIT_NEW_USER_ID : HLX_INIT_SOUND;
}

s32 HLX_GetLastSettingsCheck()
{
    return sLastCheck;
}
