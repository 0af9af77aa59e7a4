#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"
#include "platform/text/AttributedString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The author keys of a comment dictionary (they sit beside the comment's own).
class HVQCommentAuthor {
public:
    explicit HVQCommentAuthor(core::Value const& dictionary);

    std::optional<std::int64_t> ID;
    std::optional<std::string> name;
    std::optional<std::string> locationString;
    std::optional<std::string> title;
    std::optional<std::string> URL;
    bool trusted = false;
    bool isTrusted() const { return trusted; }
};

// One reader comment as the comments service sends it, with its replies and
// its body as styled text with links. Built off the main thread while an
// answer is read, then touched only on the main thread.
class HVQComment {
public:
    explicit HVQComment(core::Value const& dictionary);

    static std::vector<std::shared_ptr<HVQComment>> extractReplies(core::Value const& replies);
    std::string description() const;

    // The line of location and date under the author's name.
    text::AttributedString displayAttributedStringForLocationAndLastUpdatedDate() const;
    static std::string commentsUnavailableOfflineMessage();

    text::AttributedString attributedBody;
    std::optional<std::int64_t> ID;
    std::optional<std::int64_t> parentID;
    std::optional<std::string> body;
    std::optional<std::string> title;
    std::optional<std::string> type;
    std::int32_t recommendations = 0;
    std::int32_t replyCount = 0;
    std::int32_t depth = 0;
    std::optional<std::string> status;
    std::int32_t commentSequence = 0;
    std::shared_ptr<HVQCommentAuthor> commentAuthor;
    std::optional<core::Date> createdDate;
    std::optional<core::Date> updatedDate;
    std::vector<std::shared_ptr<HVQComment>> replies;
    bool editorsSelection = false;
    std::int32_t permID = 0;
    bool flaggedByUser = false;
    bool recommendedByUser = false;
};

using HVQCommentPtr = std::shared_ptr<HVQComment>;
using HVQComments = std::vector<HVQCommentPtr>;

// The comment figures of one article, from the metadata file or a summary.
class HVQCommentMetadata {
public:
    HVQCommentMetadata() = default;
    explicit HVQCommentMetadata(core::Value const& dictionary);

    std::optional<std::string> articleURL;
    std::optional<std::int64_t> articleID;
    std::int32_t count = 0;
    bool commentsEnabled = false;
    std::int32_t reporterRepliesCount = 0;
    std::int32_t editorSelectionCount = 0;
    std::int32_t recommendationsCount = 0;
};

// One filter's list on a comments screen; a total of -1 is still unknown.
class HVQCommentsCategory {
public:
    HVQComments comments;
    std::int32_t totalNumberOfComments = -1;
};

// Comment bodies (HTML as sent) into plain styled text with links.
class HVQCommentHTMLParser {
public:
    static std::optional<text::AttributedString> attributedStringFromHTMLString(std::optional<std::string_view> html);
};
