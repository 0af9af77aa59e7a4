#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class HVQArticle;
class HVQSection;

inline constexpr std::string_view HVQAirdropSectionName = "Airdrop";

// Articles sent from another device as files of the app's own kind (a keyed
// archive of one article): read back and handed on with a section of their
// own, outside the reader's sections.
class HVQAirdropHelper {
public:
    using Completion = std::function<void(std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQSection> const&)>;

    // Larger files are no article.
    static constexpr std::size_t maximumFileSize = std::size_t(16) << 20;
    // An article's one-line texts (headline, byline, address...) and its body.
    static constexpr std::size_t maximumLineBytes = 4096;
    static constexpr std::size_t maximumBodyBytes = std::size_t(2) << 20;

    // NO for a URL that is not a file's. A file that cannot be read, or holds
    // anything but an article and what an article holds, shows the read
    // failure alert and answers NO; the completion is called only with an
    // article.
    static bool handleSharedArticleViaAirdrop(std::string const& url, Completion const& completion);
    static void showMessageForAirdropError();
    // The article of a shared file's bytes; an error for anything else.
    static core::Result<std::shared_ptr<HVQArticle>> articleFromSharedData(std::string_view bytes);
};
