/*
 * Shows a playlist as table rows kept in one vector of variants, with the vector's size as the
 * table's row count. The controller answers the table's callbacks and has separate helpers that
 * build the ad and video cells. A video cell shares ownership of its player, while the controller
 * keeps weak references by row and one strong reference to the active player. The scroll callbacks
 * all lead to one volume adjustment for that active player. Taps inside a player come in through
 * HVQVideoViewControllerDelegate, and a weakly held delegate is there for the share and advertiser
 * actions.
 */
#pragma once

#include "video/HVQPlaylist.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class HVQAdFetcher;
class HVQNetworkClient;
// Declared early because the delegate below takes references to it before the class is defined.
class HVQPlaylistViewController;

namespace gfx {
class Image;
}
namespace text {
class AttributedString;
class Font;
}
namespace ui {
class ImageView;
class Label;
}

// The methods have empty bodies, so an implementer overrides just the actions it cares about.
class HVQPlaylistViewControllerActionsDelegate {
public:
    virtual ~HVQPlaylistViewControllerActionsDelegate() = default;
    // Passing the playlist controller along with the player lets one delegate serve several
    // playlists and tell them apart.
    virtual void playlistViewControllerDidTapShare(HVQPlaylistViewController&, HVQVideoViewController&) { }
    virtual void playlistViewControllerDidTapVisitAdvertiserURL(
        HVQPlaylistViewController&, HVQVideoViewController&, std::string const& URL)
    {
        (void)URL;
    }
};

class HVQPlaylistSummaryTableViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    void setPlaylistName(std::string const& name, std::string const& summary, std::shared_ptr<gfx::Image const> image);
    // The pointer is borrowed from the cell and is null as long as no label has been created.
    ui::Label* playlistLabel() const { return m_label.get(); }
    ui::ImageView* headerImageView() const { return m_image.get(); }
    void layoutSubviews() override;
    // The fonts are static so that the static height calculation can measure text without a cell.
    static std::shared_ptr<text::Font const> fontForPlaylistName();
    static std::shared_ptr<text::Font const> fontForPlaylistSummary();
    // The name over a line break and the summary, as the row shows them.
    static text::AttributedString attributedText(std::string const& name, std::string const& summary);
    // The row's height for these texts, with or without the header image.
    static double heightForWidth(double width, std::string const& name, std::string const& summary, bool image);

private:
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::ImageView> m_image;
};

class HVQPlaylistTableViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    void setPlaylistString(std::string text);
    void setHeadlineString(std::string text);
    void setSummaryString(std::string text);
    void prepareLayoutWithGeometry(int geometry);
    void setVideoViewController(std::shared_ptr<HVQVideoViewController> player);
    // This is a reference to the cell's own member, so copy it if the player must outlive a later
    // setVideoViewController call.
    std::shared_ptr<HVQVideoViewController> const& videoViewController() const { return m_player; }
    ui::Label* playlistLabel() const { return m_playlist.get(); }
    ui::Label* headlineLabel() const { return m_headline.get(); }
    ui::Label* summaryLabel() const { return m_summary.get(); }
    static std::shared_ptr<text::Font const> fontForPlaylistName();
    static std::shared_ptr<text::Font const> fontForHeadline();
    static std::shared_ptr<text::Font const> fontForSummary();
    // A recycled cell object keeps its members, so the player and strings of the last row stay in
    // it until they are replaced or cleared.
    void prepareForReuse() override;
    void layoutSubviews() override;
    // The row's height for this width and these texts.
    static double heightForWidth(double width, int geometry, std::string const& section, std::string const& headline,
        std::string const& summary);

private:
    // Groups the heights of the three texts so that one measuring call returns them together.
    struct TextHeights {
        double playlist, headline, summary;
    };
    // The optional result lets a caller tell "no text to show" from a text that has a height.
    static std::optional<text::AttributedString> playlistText(std::string const& section);
    static std::optional<text::AttributedString> headlineText(std::string const& headline);
    static std::optional<text::AttributedString> summaryText(std::string const& summary);
    // Being static and taking the strings as arguments, this can serve heightForWidth, which has
    // no cell to read them from.
    static TextHeights textHeights(
        double cardWidth, std::string const& section, std::string const& headline, std::string const& summary);
    void build();
    std::shared_ptr<ui::View> m_card, m_videoContainer;
    std::shared_ptr<ui::Label> m_playlist, m_headline, m_summary;
    std::shared_ptr<HVQVideoViewController> m_player;
    std::string m_playlistString, m_headlineString, m_summaryString;
    // The starting value is 9 / 16, so a picture 320 wide would be 180 high.
    double m_aspect = 0.5625;
};

class HVQPlaylistAdTableViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    void setAdView(std::shared_ptr<HVQAdView> adView);
    std::shared_ptr<HVQAdView> const& adView() const { return m_adView; }
    // Clearing goes through the setter, so setAdView has to accept null as "remove the current ad
    // view".
    void prepareForReuse() override { setAdView(nullptr); }
    void layoutSubviews() override;

private:
    std::shared_ptr<HVQAdView> m_adView;
};

// One playlist of the video service as a table: a summary row, a row with
// its own player per video and an ad row after every third video row.
// Videos do not advance; each row's player plays when the reader starts it.
class HVQPlaylistViewController : public ui::TableViewController, public HVQVideoViewControllerDelegate {
public:
    using Row = std::variant<std::shared_ptr<HVQPlaylist const>, std::shared_ptr<HVQVideo const>,
        std::shared_ptr<HVQPlaylistAdItem>>;

    HVQPlaylistViewController(std::string playlistID, int geometry, std::uint64_t videoEnvironment,
        unsigned adEnvironment, unsigned adType, std::shared_ptr<HVQNetworkClient> networkClient,
        std::string referringSource, std::string navigationMethod);
    // Must be defined where HVQAdFetcher is a complete type, because destroying the unique_ptr
    // member needs its destructor. A defaulted body here in the header would fail to compile in
    // files that see just the forward declaration.
    ~HVQPlaylistViewController() override;

    std::string const& playlistID() const { return m_playlistID; }
    int geometry() const { return m_geometry; }
    std::shared_ptr<HVQPlaylist const> const& playlist() const { return m_playlist; }
    std::vector<Row> const& playlistDataSource() const { return m_rows; }
    std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const { return m_active; }
    // Replaces the strong reference and nothing more: the previous player is not paused here, and
    // null is accepted to mean that no player is active.
    void setCurrentlyActiveVideoViewController(std::shared_ptr<HVQVideoViewController> player)
    {
        m_active = std::move(player);
    }
    bool isPreventingAutopause() const { return m_preventAutopause; }
    // Stores the flag without touching the active player, so a change has no effect until other
    // code reads it.
    void setPreventAutopause(bool prevent) { m_preventAutopause = prevent; }
    void setDelegate(std::weak_ptr<HVQPlaylistViewControllerActionsDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    HVQAdFetcher& adFetcher() { return *m_adFetcher; }
    // How many ad requests went out, for tests of the one-at-a-time rule.
    int adRequestCount() const { return m_adRequests; }

    // The rows for these videos: the playlist, then the videos with an ad
    // item at rows 3, 7, 11 and so on below the number of videos.
    static std::vector<Row> playlistDataSourceFromVideos(std::shared_ptr<HVQPlaylist const> const& playlist);
    // Integer division numbers the ads from 1: row 3 gives 3 / 4 + 1 = 1, row 7 gives 2 and row 11
    // gives 3. The result has meaning just for ad rows, since row 4 also gives 2.
    static long adPositionForAdAtIndexPath(ui::IndexPath indexPath) { return indexPath.row() / 4 + 1; }
    // Empty when the player belongs to no row, so callers must check before using the path.
    std::optional<ui::IndexPath> indexPathForVideoViewController(HVQVideoViewController const& player) const;
    std::shared_ptr<HVQVideoViewController> videoViewControllerForVideoAsset(
        std::shared_ptr<HVQPlaylistVideoAsset> const& asset, unsigned origin);

    void viewDidLoad() override;
    // The section is ignored, which fits a table with a single section. The count is 0 until
    // m_rows is filled.
    long numberOfRowsInSection(ui::TableView&, long) override { return long(m_rows.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) override;
    // Runs again for each reported scroll movement, so the adjustment should stay cheap and give
    // the same result when repeated at one position.
    void scrollViewDidScroll(ui::ScrollView&) override { adjustVolumeForCurrentlyActiveVideoViewController(); }
    // Adjusts once more at the resting position, as the end of a scroll may be reported separately
    // from the last movement.
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { adjustVolumeForCurrentlyActiveVideoViewController(); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override
    {
        adjustVolumeForCurrentlyActiveVideoViewController();
    }
    void didReceiveMemoryWarning() override;
    // The active player pauses by itself when the reader scrolls it almost
    // out of view, quietens while partly shown and resumes when wholly shown.
    void adjustVolumeForCurrentlyActiveVideoViewController();

    void videoViewControllerDidTapShare(HVQVideoViewController& player) override;
    void videoViewControllerDidTapVisitAdvertiserURL(HVQVideoViewController& player, std::string const& URL) override;

private:
    std::shared_ptr<ui::TableViewCell> adCell(std::shared_ptr<HVQPlaylistAdItem> const& item, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> videoCell(std::shared_ptr<HVQVideo const> const& video, ui::IndexPath indexPath);

    std::string m_playlistID;
    int m_geometry;
    std::uint64_t m_videoEnvironment;
    unsigned m_adEnvironment, m_adType;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::string m_referringSource, m_navigationMethod;
    // Owned by this controller alone, so a reference from adFetcher() must not be kept beyond the
    // controller's life.
    std::unique_ptr<HVQAdFetcher> m_adFetcher;
    std::shared_ptr<HVQPlaylist const> m_playlist;
    std::vector<Row> m_rows;
    std::map<std::string, std::shared_ptr<HVQPlaylistVideoAsset>> m_assets;
    std::shared_ptr<gfx::Image const> m_playlistImage;
    // Strong on purpose in its effect: the active player stays alive even after its cell lets go
    // of it, until this is replaced or reset.
    std::shared_ptr<HVQVideoViewController> m_active;
    // Weak entries do not keep players of reused cells alive, so lock each one and expect null.
    // The keys are plain row numbers and do not follow a video if m_rows is rebuilt in another
    // order.
    std::map<long, std::weak_ptr<HVQVideoViewController>> m_players; // by row
    bool m_preventAutopause = false;
    std::weak_ptr<HVQPlaylistViewControllerActionsDelegate> m_delegate;
    // Members are destroyed in reverse order of declaration, so these tokens go before the
    // players, rows and ad fetcher above. Keep them below the state that observers use.
    std::vector<core::ObserverToken> m_observers;
    int m_adRequests = 0;
};
