#pragma once

#include "platform/core/Range.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQArticle;
class HVQMultimedia;
class HVQMultimediaTag;

// One insert of a phone article: a media item shown after one paragraph of
// the displayed body (index -1: before the first one).
class HVQSprinkle {
public:
    HVQSprinkle(std::shared_ptr<HVQMultimedia> multimedia, core::Range paragraphRange = {}, int paragraphIndex = 0);
    // Drops the item's picture from the in-memory image cache.
    ~HVQSprinkle();
    HVQSprinkle(HVQSprinkle const&) = delete;
    HVQSprinkle& operator=(HVQSprinkle const&) = delete;

    core::Range paragraphRange() const { return m_paragraphRange; }
    void setParagraphRange(core::Range range) { m_paragraphRange = range; }
    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    int paragraphIndex() const { return m_paragraphIndex; }
    void setParagraphIndex(int index) { m_paragraphIndex = index; }
    bool isAd() const { return m_ad; }
    void setAd(bool value) { m_ad = value; }
    // A display size chosen for this insert alone; the media item, shared
    // with the feed's other screens, keeps its own.
    std::optional<unsigned> displaySize() const { return m_displaySize; }
    void setDisplaySize(std::optional<unsigned> value) { m_displaySize = value; }
    std::string description() const;

    using Placed = std::map<int, std::vector<std::shared_ptr<HVQSprinkle>>>;
    using Overflow = std::vector<std::shared_ptr<HVQSprinkle>>;
    using Completion = std::function<void(std::shared_ptr<Placed const>, std::shared_ptr<Overflow const>)>;

    // Places the article's media after paragraphs of the displayed body on
    // the global queue and delivers on the main queue. A null article
    // completes at once with nulls; a null completion does nothing.
    static void createSprinklesForArticle(std::shared_ptr<HVQArticle> article,
        std::vector<core::Range> bodyTextParagraphArray, std::vector<core::Range> blockquoteParagraphArray,
        std::vector<core::Range> filteredBlockquoteRanges, Completion completion);
    // The same placement, computed on the calling thread.
    static std::pair<Placed, Overflow> placeSprinkles(HVQArticle const& article,
        std::vector<core::Range> const& paragraphs, std::vector<core::Range> const& blockquotes,
        std::vector<core::Range> const& filteredRanges);

    // From a quoted paragraph at start: the last paragraph of its run of
    // quotes; the paragraph count when the run reaches the end.
    static std::size_t paragraphIndexAfterBlockquote(std::vector<core::Range> const& blockquotes,
        std::size_t fromParagraphIndex, std::vector<core::Range> const& paragraphRanges);
    // Copies of the tags with their positions moved from the unfiltered body
    // to the displayed one.
    static std::vector<std::shared_ptr<HVQMultimediaTag>> embeddedMediaTags(
        std::vector<std::shared_ptr<HVQMultimediaTag>> const& tags, std::vector<core::Range> const& filteredRanges);

private:
    core::Range m_paragraphRange;
    std::shared_ptr<HVQMultimedia> m_multimedia;
    int m_paragraphIndex = 0;
    bool m_ad = false;
    std::optional<unsigned> m_displaySize;
};
