#pragma once

#include "model/HVQMultimedia.h"

inline constexpr std::string_view HVQShouldPresentFullscreenInteractiveNotification
    = "HVQShouldPresentFullscreenInteractiveNotification";
inline constexpr std::string_view HVQFullscreenInteractiveLinkKey = "HVQFullscreenInteractiveLinkKey";

// A web page shown in place of a picture.
class HVQInteractive : public HVQMultimedia {
public:
    static constexpr std::string_view archiveName = "HVQInteractive";

    HVQInteractive() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // The article the interactive shows, if any. Unlike a picture's owner
    // it is held strongly: nothing else may keep it.
    std::shared_ptr<HVQArticle> article() const override { return m_article; }
    void setArticle(std::shared_ptr<HVQArticle> const& value) override { m_article = value; }
    std::string const& body() const { return m_body; }
    void setBody(std::string value) { m_body = std::move(value); }
    std::string const& sectionUniqueFeedName() const { return m_sectionUniqueFeedName; }
    void setSectionUniqueFeedName(std::string value) { m_sectionUniqueFeedName = std::move(value); }
    std::string const& name() const { return m_name; }
    void setName(std::string value) { m_name = std::move(value); }
    std::string const& interactiveDescription() const { return m_interactiveDescription; }
    void setInteractiveDescription(std::string value) { m_interactiveDescription = std::move(value); }
    HVQLayoutSize size() const { return m_size; }
    void setSize(HVQLayoutSize value) { m_size = value; }
    double numberOfRows() const { return m_numberOfRows; }
    void setNumberOfRows(double value) { m_numberOfRows = value; }
    double numberOfColumns() const { return m_numberOfColumns; }
    void setNumberOfColumns(double value) { m_numberOfColumns = value; }

    bool isValid() const { return !url().empty(); }
    bool isValidSpanMultimedia() const override { return false; }

    // The service sends an interactive's heights in its title, as parts
    // after commas ("Results, HeightTablet 440, HeightPhone 250"): the title
    // to show is the title without those parts.
    static std::string titleWithoutHeights(std::string_view title);
    // The interactive's title, body and synthetic article's headline without their heights.
    void removeHeightsFromTitles();
    virtual std::string_view analyticsType() const { return "Interactive"; }

    // Asks for the link to be shown full screen; nothing for an empty link.
    static void postWantsFullscreenNotificationForInteractiveWithURL(std::string const& link);

protected:
    void encodeInteractiveWithCoder(core::KeyedArchiver&) const;
    void initInteractiveWithCoder(core::KeyedUnarchiver&);

private:
    std::shared_ptr<HVQArticle> m_article;
    std::string m_body;
    std::string m_sectionUniqueFeedName;
    std::string m_name;
    std::string m_interactiveDescription;
    HVQLayoutSize m_size;
    double m_numberOfRows = 0;
    double m_numberOfColumns = 0;
};
