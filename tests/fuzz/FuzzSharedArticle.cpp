// Shared article files come from another device: any bytes are refused or
// read into an article whose texts stay within their caps, whatever the
// archive names twice or nests.
#include "extensions/HVQAirdropHelper.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool const registered = [] {
        registerModelArchiveClasses();
        return true;
    }();
    (void)registered;
    auto article = HVQAirdropHelper::articleFromSharedData(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!article || !*article)
        return 0;
    if ((*article)->headline().size() > HVQAirdropHelper::maximumLineBytes
        || (*article)->body().size() > HVQAirdropHelper::maximumBodyBytes)
        std::abort();
    (void)(*article)->kruxProperties().size();
    (void)(*article)->dfpKeywords().size();
    return 0;
}
