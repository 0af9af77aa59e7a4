/*
 * Holds one interactive from the feed and the number that tells which sort it is. One set of
 * fields serves the different types, so setting the type neither checks nor clears them, and the
 * setters may run in any order. What depends on the type is worked out when asked:
 * multimediaImage() follows the article link for the Article type alone. The tall and hero answers
 * come from the base class, so an interactive is not tall and can be a hero whatever its sizes.
 */
#pragma once

#include "model/HVQKAPIImage.h"

// Interactive types of the content API.
enum class HVQKAPIInteractiveType : int {
    // Matches the initial m_type, so an interactive whose type was not set yields no picture.
    Unset = 0,
    Article = 1,
    EmbeddedWeb = 2,
    Promotional = 3,
    LiveResults = 4,
    Tweet = 5,
    EmbeddedVideoPost = 6,
};

// An interactive as the content API gives it.
class HVQKAPIInteractive : public HVQKAPIMultimedia {
public:
    // kapi_kind::as() compares this constant with kind(), so the two must name the same Kind, or
    // the static cast there would go to the wrong class.
    static constexpr Kind itemKind = Kind::Interactive;
    Kind kind() const override { return itemKind; }

    // An int rather than the enum, so a number outside HVQKAPIInteractiveType is kept. Compare it
    // through a cast, as multimediaImage() does.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    std::string const& multimediaLabelText() const { return m_multimediaLabelText; }
    void setMultimediaLabelText(std::string value) { m_multimediaLabelText = std::move(value); }
    std::string const& embeddedURL() const { return m_embeddedURL; }
    void setEmbeddedURL(std::string value) { m_embeddedURL = std::move(value); }
    // The sizes are plain doubles starting at 0, so an unset width can't be told from a width of
    // 0.
    double minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(double value) { m_minimumWidth = value; }
    double maximumWidth() const { return m_maximumWidth; }
    void setMaximumWidth(double value) { m_maximumWidth = value; }
    bool isSpanInteractive() const { return m_isSpanInteractive; }
    void setIsSpanInteractive(bool value) { m_isSpanInteractive = value; }
    double portraitHeight() const { return m_portraitHeight; }
    void setPortraitHeight(double value) { m_portraitHeight = value; }
    double landscapeHeight() const { return m_landscapeHeight; }
    void setLandscapeHeight(double value) { m_landscapeHeight = value; }
    std::string const& postingID() const { return m_postingID; }
    void setPostingID(std::string value) { m_postingID = std::move(value); }
    std::string const& screenName() const { return m_screenName; }
    void setScreenName(std::string value) { m_screenName = std::move(value); }
    std::string const& name() const { return m_name; }
    void setName(std::string value) { m_name = std::move(value); }
    std::string const& text() const { return m_text; }
    void setText(std::string value) { m_text = std::move(value); }
    bool shouldShowMedia() const { return m_shouldShowMedia; }
    void setShouldShowMedia(bool value) { m_shouldShowMedia = value; }
    // Owned here, unlike the weak links behind the base class's articles(), so the article lives
    // at least as long as this link.
    std::shared_ptr<HVQKAPIArticle> const& article() const { return m_article; }
    void setArticle(std::shared_ptr<HVQKAPIArticle> value) { m_article = std::move(value); }
    std::string const& body() const { return m_body; }
    void setBody(std::string value) { m_body = std::move(value); }
    std::string const& sectionUniqueFeedName() const { return m_sectionUniqueFeedName; }
    void setSectionUniqueFeedName(std::string value) { m_sectionUniqueFeedName = std::move(value); }
    std::string const& interactiveDescription() const { return m_interactiveDescription; }
    void setInteractiveDescription(std::string value) { m_interactiveDescription = std::move(value); }
    HVQLayoutSize size() const { return m_size; }
    void setSize(HVQLayoutSize value) { m_size = value; }
    double numberOfRows() const { return m_numberOfRows; }
    void setNumberOfRows(double value) { m_numberOfRows = value; }
    double numberOfColumns() const { return m_numberOfColumns; }
    void setNumberOfColumns(double value) { m_numberOfColumns = value; }

    // For an article interactive, the large wide crop of its article's promotional item.
    std::shared_ptr<HVQKAPIImage> multimediaImage() const override;
    // Looks at the asset's own URL, not at embeddedURL(): an interactive with just an embedded URL
    // set is not valid.
    bool isValid() const { return !url().empty(); }

private:
    int m_type = 0;
    std::string m_multimediaLabelText;
    std::string m_embeddedURL;
    double m_minimumWidth = 0;
    double m_maximumWidth = 0;
    bool m_isSpanInteractive = false;
    double m_portraitHeight = 0;
    double m_landscapeHeight = 0;
    std::string m_postingID;
    std::string m_screenName;
    std::string m_name;
    std::string m_text;
    bool m_shouldShowMedia = false;
    std::shared_ptr<HVQKAPIArticle> m_article;
    std::string m_body;
    std::string m_sectionUniqueFeedName;
    std::string m_interactiveDescription;
    HVQLayoutSize m_size;
    double m_numberOfRows = 0;
    double m_numberOfColumns = 0;
};
