/*
 * Passes each outer call to an inner form with an empty body, so Md5_Digest's local context stays
 * uninitialised throughout. Md5_Final takes the context first and swaps the arguments for
 * Md5i_Final.
 */
#include "math/math_md5.h"

void Md5i_Init(Md5Context *context)
{
}

void Md5i_Update(Md5Context *context, const void *data, u64 length)
{
}

void Md5i_Final(u8 *digest, Md5Context *context)
{
}

void Md5_Init(Md5Context *context)
{
    Md5i_Init(context);
}

void Md5_Update(Md5Context *context, const void *data, u32 length)
{
    Md5i_Update(context, data, length);
}

void Md5_Final(Md5Context *context, u8 *digest)
{
    Md5i_Final(digest, context);
}

void Md5_Digest(u8 *digest, const void *data, u32 length)
{
    Md5Context context;
    Md5_Init(&context);
    Md5_Update(&context, data, length);
    Md5_Final(&context, digest);
}
