/*
 * Passes each MD5 step straight to the math library's digest, on the caller's context.
 */
#include "kit/kit_md5.h"

void KitMd5_Init(KitMd5Context *context)
{
    Digest_Md5Begin(context);
}

void KitMd5_Update(KitMd5Context *context, const void *data, u32 length)
{
    Digest_Md5Feed(context, data, length);
}

void KitMd5_Final(u8 *digest, KitMd5Context *context)
{
    Digest_Md5Finish(digest, context);
}
