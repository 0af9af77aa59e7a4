/*
 * Shows a playlist as a table with a summary row, video rows that host inline players, and ad rows
 * in between. viewDidLoad fetches the playlist and turns it into m_rows, from which the table
 * callbacks pick the cell and the height by row index. Heights are computed by static functions
 * apart from the cells, with the same texts, fonts and insets as the cells' own layout, so the two
 * must change together. Playback notifications maintain m_active, the player that stays a child
 * when its cell scrolls away; the others leave with their cells. An ad is requested when its row
 * is first configured and is then kept in the row's item.
 */
#include "video/HVQPlaylistViewController.h"

#include "video/HVQInlineVideoPlayback.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdTaxonomy.h"
#include "ads/HVQAdView.h"
#include "analytics/HVQAnalytics+Video.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"
#include "video/HVQVideoTextAdditions.h"

#include "platform/core/Make.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

namespace {

constexpr char const* summaryIdentifier = "HVQPlaylistSummaryTableViewCell";
constexpr char const* videoIdentifier = "HVQPlaylistTableViewCell";
constexpr char const* adIdentifier = "FLEX-FRAME-CELL";
constexpr double textInset = 14; // of the texts under the video, in the card
// Used for measuring the summary row as well as for laying it out.
constexpr double summaryImageSide = 75;

gfx::Color background() { return gfx::Color { 0.92, 0.92, 0.92, 1 }; }

// The summary row's name: the display name, else the headline.
std::string const& summaryName(HVQPlaylist const& playlist)
{
    return !playlist.displayName.empty() ? playlist.displayName : playlist.headline;
}

std::string uppercase(std::string text)
{
    // The cast is needed because std::toupper is undefined for negative char values, which bytes
    // outside ASCII can be.
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::shared_ptr<ui::Label> label(ui::View& parent, int lines)
{
    auto l = core::make<ui::Label>();
    l->setNumberOfLines(lines);
    parent.addSubview(l);
    return l;
}

// The platform's system grey.
gfx::Color systemGray() { return gfx::Color::white(0.5); }

// An empty text leaves the label without one.
void setStyledText(ui::Label& label, std::optional<text::AttributedString> text)
{
    // The label is overwritten even without a text, because in a reused cell it still holds the
    // previous row's.
    label.setAttributedText(text ? std::move(*text) : text::AttributedString());
}

}

// MARK: - Cells

std::shared_ptr<text::Font const> HVQPlaylistSummaryTableViewCell::fontForPlaylistName()
{
    return quelmontLightFontOfSize(21);
}

std::shared_ptr<text::Font const> HVQPlaylistSummaryTableViewCell::fontForPlaylistSummary()
{
    return brasselLightFontOfSize(11);
}

// Joins name and summary into one text for a single label. The leading line break gives the
// summary a paragraph of its own with its own spacing. Both the height calculation and the label
// use this text, so they cannot drift apart.
text::AttributedString HVQPlaylistSummaryTableViewCell::attributedText(
    std::string const& name, std::string const& summary)
{
    text::AttributedString text;
    if (auto styled
        = attributedStringForString(name, paragraphStyleWithLineSpacing(4), fontForPlaylistName(), gfx::Color::black()))
        text.append(*styled);
    if (auto styled = attributedStringForString(
            "\n" + summary, paragraphStyleWithLineSpacing(4, 5), fontForPlaylistSummary(), hvqcolor::gray51Color()))
        text.append(*styled);
    return text;
}

double HVQPlaylistSummaryTableViewCell::heightForWidth(
    double width, std::string const& name, std::string const& summary, bool image)
{
    // 32 is the margin of 16 on either side, and an image takes its side plus a gap of 12. At
    // width 320 with an image the text gets 320 - 32 - 87 = 201, the same width layoutSubviews
    // gives the label.
    double textWidth = width - 32 - (image ? summaryImageSide + 12 : 0);
    auto rect = text::StringDrawing::boundingRect(
        attributedText(name, summary), { std::max(1.0, textWidth), 1e6 }, text::StringDrawing::UsesLineFragmentOrigin);
    // The taller of text and image decides, plus 10 above and below. A text 60 high gives 95
    // beside an image (75 + 20) and 80 without one.
    return std::ceil(std::max(rect.height(), image ? summaryImageSide : 0.0)) + 20;
}

void HVQPlaylistSummaryTableViewCell::setPlaylistName(
    std::string const& name, std::string const& summary, std::shared_ptr<gfx::Image const> image)
{
    // The subviews are made on first use; a reused cell keeps them and only gets new content.
    if (!m_label) {
        m_label = core::make<ui::Label>();
        m_label->setNumberOfLines(0);
        contentView().addSubview(m_label);
        m_image = core::make<ui::ImageView>();
        m_image->setContentMode(ui::ContentMode::ScaleAspectFill);
        m_image->setClipsToBounds(true);
        contentView().addSubview(m_image);
    }
    m_label->setAttributedText(attributedText(name, summary));
    m_image->setImage(std::const_pointer_cast<gfx::Image>(image));
    // The hidden flag also steers layoutSubviews, which then gives the image no width and moves
    // the text to the left margin. It must be set before the layout below.
    m_image->setHidden(!image);
    setNeedsLayout();
    layoutIfNeeded();
}

void HVQPlaylistSummaryTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The table may lay the cell out before setPlaylistName has made the subviews.
    if (!m_label)
        return;
    auto b = contentView().bounds();
    double imageSide = m_image->isHidden() ? 0 : summaryImageSide;
    m_image->setFrame({ 16, 10, imageSide, imageSide });
    double x = 16 + imageSide + (imageSide > 0 ? 12 : 0);
    m_label->setFrame({ x, 10, b.size.width - 16 - x, b.size.height - 20 });
}

std::shared_ptr<text::Font const> HVQPlaylistTableViewCell::fontForPlaylistName()
{
    return brasselMediumFontOfSize(12);
}

std::shared_ptr<text::Font const> HVQPlaylistTableViewCell::fontForHeadline() { return quelmontBoldFontOfSize(24); }

std::shared_ptr<text::Font const> HVQPlaylistTableViewCell::fontForSummary() { return brasselLightFontOfSize(13); }

// Makes the card and its subviews once. Each setter calls this first, so they can be used in any
// order on a new cell.
void HVQPlaylistTableViewCell::build()
{
    if (m_card)
        return;
    contentView().setBackgroundColor(background());
    m_card = core::make<ui::View>();
    m_card->setBackgroundColor(gfx::Color::white(1));
    m_card->setClipsToBounds(true);
    contentView().addSubview(m_card);
    m_videoContainer = core::make<ui::View>();
    m_videoContainer->setBackgroundColor(gfx::Color::black());
    m_card->addSubview(m_videoContainer);
    m_playlist = label(*m_card, 1);
    m_headline = label(*m_card, 0);
    m_summary = label(*m_card, 0);
}

void HVQPlaylistTableViewCell::setPlaylistString(std::string text)
{
    build();
    // The plain text is kept as well, because layoutSubviews measures the label from it again.
    m_playlistString = std::move(text);
    setStyledText(*m_playlist, playlistText(m_playlistString));
    // The labels are stacked by their text heights, so a new text moves the ones below it and the
    // layout is brought up to date at once.
    setNeedsLayout();
    layoutIfNeeded();
}

void HVQPlaylistTableViewCell::setHeadlineString(std::string text)
{
    build();
    m_headlineString = std::move(text);
    setStyledText(*m_headline, headlineText(m_headlineString));
    setNeedsLayout();
    layoutIfNeeded();
}

void HVQPlaylistTableViewCell::setSummaryString(std::string text)
{
    build();
    m_summaryString = std::move(text);
    setStyledText(*m_summary, summaryText(m_summaryString));
    setNeedsLayout();
    layoutIfNeeded();
}

// Geometry 0 gives a picture of 16:9 (9 / 16 = 0.5625) and 1 a square one. Other values keep the
// current ratio, which prepareForReuse has set back to 0.5625, the same ratio heightForWidth
// assumes for them.
void HVQPlaylistTableViewCell::prepareLayoutWithGeometry(int geometry)
{
    if (geometry == 0)
        m_aspect = 0.5625;
    else if (geometry == 1)
        m_aspect = 1;
    setNeedsLayout();
}

std::optional<text::AttributedString> HVQPlaylistTableViewCell::playlistText(std::string const& section)
{
    return attributedStringForString(
        uppercase(section), paragraphStyleWithLineSpacing(1), fontForPlaylistName(), systemGray(), 0.7);
}

std::optional<text::AttributedString> HVQPlaylistTableViewCell::headlineText(std::string const& headline)
{
    return attributedStringForString(
        headline, paragraphStyleWithLineSpacing(1), fontForHeadline(), gfx::Color::black());
}

std::optional<text::AttributedString> HVQPlaylistTableViewCell::summaryText(std::string const& summary)
{
    return attributedStringForString(summary, paragraphStyleWithLineSpacing(4), fontForSummary(), systemGray());
}

// Measures the three texts for a card of the given width. layoutSubviews and heightForWidth both
// rely on it, so a row's height fits what is laid out in it. A text that yields no styled string
// counts as 0, and the others are rounded up so that no fraction of a line is cut off.
HVQPlaylistTableViewCell::TextHeights HVQPlaylistTableViewCell::textHeights(
    double cardWidth, std::string const& section, std::string const& headline, std::string const& summary)
{
    // The lower bound keeps the measuring width positive for a table that has no width yet.
    double width = std::max(1.0, cardWidth - 2 * textInset);
    auto height = [width](std::optional<text::AttributedString> const& text) {
        if (!text)
            return 0.0;
        return std::ceil(
            text::StringDrawing::boundingRect(*text, { width, 1e6 }, text::StringDrawing::UsesLineFragmentOrigin)
                .height());
    };
    return { height(playlistText(section)), height(headlineText(headline)), height(summaryText(summary)) };
}

double HVQPlaylistTableViewCell::heightForWidth(
    double width, int geometry, std::string const& section, std::string const& headline, std::string const& summary)
{
    double card = width - 20;
    auto h = textHeights(card, section, headline, summary);
    // The terms follow the layout from top to bottom: card margin, picture, gap, the three texts
    // with gaps of 4 and 6, 14 under the last text, card margin. At width 340 the card is 320 and
    // a 16:9 picture 180; with texts of 15, 30 and 45 the row is 10 + 180 + 10 + 15 + 4 + 30 + 6 +
    // 45 + 14 + 10 = 324.
    return 10 + card * (geometry == 1 ? 1 : 0.5625) + 10 + h.playlist + 4 + h.headline + 6 + h.summary + 14 + 10;
}

// Puts the player's view into the picture area, or empties the area when given null. Only views
// are moved here; making the player a child controller or removing it is up to the caller.
void HVQPlaylistTableViewCell::setVideoViewController(std::shared_ptr<HVQVideoViewController> player)
{
    build();
    // The same player again (the playing row configured anew) stays where it is.
    if (player && player == m_player)
        return;
    // The old player's view is removed only if it still sits in this cell. The active player can
    // have been handed to another cell, and removing its view then would blank that one.
    if (m_player && m_player->viewIfLoaded() && m_player->viewIfLoaded()->superview() == m_videoContainer.get())
        m_player->viewIfLoaded()->removeFromSuperview();
    m_player = std::move(player);
    if (!m_player)
        return;
    auto const& view = m_player->view();
    view->setTag(100);
    view->setFrame(m_videoContainer->bounds());
    // The view follows the container when that is resized; at this point the container may still
    // have no size.
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_videoContainer->addSubview(view);
}

// Lets go of the player and returns to the default ratio. The texts stay until the setters replace
// them.
void HVQPlaylistTableViewCell::prepareForReuse()
{
    setVideoViewController(nullptr);
    m_aspect = 0.5625;
}

void HVQPlaylistTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (!m_card)
        return;
    auto b = contentView().bounds();
    m_card->setFrame({ 10, 10, b.size.width - 20, b.size.height - 20 });
    m_card->layer().setCornerRadius(8);
    double w = m_card->bounds().size.width;
    // Everything below the picture hangs on this height, so m_aspect has to be set before the
    // layout runs.
    double videoHeight = w * m_aspect;
    m_videoContainer->setFrame({ 0, 0, w, videoHeight });
    if (m_player && m_player->viewIfLoaded())
        m_player->viewIfLoaded()->setFrame(m_videoContainer->bounds());
    auto h = textHeights(w, m_playlistString, m_headlineString, m_summaryString);
    double y = videoHeight + 10;
    m_playlist->setFrame({ textInset, y, w - 2 * textInset, h.playlist });
    y += h.playlist + 4;
    m_headline->setFrame({ textInset, y, w - 2 * textInset, h.headline });
    y += h.headline + 6;
    m_summary->setFrame({ textInset, y, w - 2 * textInset, h.summary });
}

void HVQPlaylistAdTableViewCell::setAdView(std::shared_ptr<HVQAdView> adView)
{
    // The ad view belongs to the row's item and may already have moved to another cell, so it is
    // removed only if it is still in this one.
    if (m_adView && m_adView->view().superview() == &contentView())
        m_adView->view().removeFromSuperview();
    m_adView = std::move(adView);
    if (m_adView)
        contentView().addSubview(m_adView->viewHandle());
    setNeedsLayout();
}

void HVQPlaylistAdTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (!m_adView)
        return;
    auto& view = m_adView->view();
    auto frame = view.frame();
    // Only x changes: an ad 320 wide in a cell of 375 starts at 27.5. Its size and y stay as the
    // controller set them.
    frame.origin.x = contentView().bounds().size.width / 2 - frame.size.width / 2;
    view.setFrame(frame);
}

// MARK: - Screen

HVQPlaylistViewController::HVQPlaylistViewController(std::string playlistID, int geometry,
    std::uint64_t videoEnvironment, unsigned adEnvironment, unsigned adType,
    std::shared_ptr<HVQNetworkClient> networkClient, std::string referringSource, std::string navigationMethod)
    : ui::TableViewController(ui::TableViewStyle::Plain)
    , m_playlistID(std::move(playlistID))
    , m_geometry(geometry)
    , m_videoEnvironment(videoEnvironment)
    , m_adEnvironment(adEnvironment)
    , m_adType(adType)
    , m_networkClient(std::move(networkClient))
    , m_referringSource(std::move(referringSource))
    , m_navigationMethod(std::move(navigationMethod))
    , m_adFetcher(std::make_unique<HVQAdFetcher>())
{
    // The fetcher is told just 0 or 1, whereas the players get adEnvironment unchanged.
    m_adFetcher->setEnvironment(adEnvironment != 0 ? 1 : 0);
}

HVQPlaylistViewController::~HVQPlaylistViewController() = default;

// Builds the rows: the summary, then the videos, with ad items put in between. A null playlist
// gives no rows.
std::vector<HVQPlaylistViewController::Row> HVQPlaylistViewController::playlistDataSourceFromVideos(
    std::shared_ptr<HVQPlaylist const> const& playlist)
{
    std::vector<Row> rows;
    if (!playlist)
        return rows;
    rows.emplace_back(playlist);
    for (auto const& video : playlist->videos)
        rows.emplace_back(video);
    std::size_t n = playlist->videos.size();
    // Ads go to rows 3, 7, 11 and so on, as long as that index is below the number of videos.
    // Earlier insertions are already counted in the index, so two videos precede the first ad and
    // three lie between ads. Eight videos give: summary, 2 videos, ad, 3 videos, ad, 3 videos.
    // Fewer than four give no ad. The index stays inside the vector because rows has at least n +
    // 1 entries.
    for (std::size_t at = 3; n >= 4 && at < n; at += 4)
        rows.insert(rows.begin() + long(at), std::make_shared<HVQPlaylistAdItem>());
    return rows;
}

void HVQPlaylistViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto& table = tableView();
    table.registerCellClass<HVQPlaylistTableViewCell>(videoIdentifier);
    table.registerCellClass<HVQPlaylistSummaryTableViewCell>(summaryIdentifier);
    table.registerCellClass<HVQPlaylistAdTableViewCell>(adIdentifier);
    table.setEstimatedRowHeight(300);
    table.setBackgroundColor(background());
    table.setSeparatorColor(std::nullopt);
    table.setContentInset({ 10, 0, 0, 0 });

    // The callbacks below hold the controller weakly: a strong pointer in observers that it stores
    // itself would keep it alive for good. shared_from_this needs the controller to be owned by a
    // shared_ptr by now.
    std::weak_ptr<HVQPlaylistViewController> weak
        = std::static_pointer_cast<HVQPlaylistViewController>(shared_from_this());
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidBeginNotification, nullptr, [weak](core::Notification const& n) {
            auto self = weak.lock();
            if (!self)
                return;
            // The notification comes from any player in the process, so the sender is looked up
            // among the children and others are ignored.
            for (auto const& child : self->childViewControllers()) {
                if (child.get() != n.object)
                    continue;
                auto player = std::dynamic_pointer_cast<HVQVideoViewController>(child);
                auto presented = self->presentedViewController();
                // While a video player is presented on top, m_active is left as it is.
                if (!player || std::dynamic_pointer_cast<HVQVideoViewController>(presented))
                    continue;
                // Under another screen the player cannot be the active one.
                if (presented) {
                    if (self->m_active != player)
                        self->m_active.reset();
                } else {
                    self->m_active = player;
                }
            }
        }));
    m_observers.push_back(center.addObserver(
        HVQVideoViewControllerPlaybackDidFinishNotification, nullptr, [weak](core::Notification const& n) {
            // Only the end of the active player clears it; a player that ends elsewhere changes
            // nothing.
            if (auto self = weak.lock(); self && self->m_active.get() == n.object)
                self->m_active.reset();
        }));

    HVQTamselProvider(m_networkClient)
        .fetchPlaylistForVideoRequest(HVQVideoRequest(m_playlistID, m_videoEnvironment),
            [weak](std::shared_ptr<HVQPlaylist const> playlist, std::optional<core::Error> error) {
                auto self = weak.lock();
                // On failure the rows stay as they were and no reload takes place.
                if (!self || !playlist || error)
                    return;
                self->m_playlist = playlist;
                // The rows must be in place before reloadData, since the table's callbacks read
                // them.
                self->m_rows = playlistDataSourceFromVideos(playlist);
                self->setTitle(playlist->headline);
                HVQVideoAnalytics::logPlaylistViewedEventForPlaylist(
                    playlist->displayName, playlist->playlistID, self->m_referringSource, self->m_navigationMethod);
                // With a header image the reload waits for the image request to answer, because
                // the image changes both the width of the summary text and the height of its row.
                // An answer without an image still reloads the table.
                if (!playlist->headerImageUrl) {
                    self->tableView().reloadData();
                    return;
                }
                HVQTamselImageFetcher(self->m_networkClient, self->m_videoEnvironment)
                    .requestImageFromURLPath(*playlist->headerImageUrl, [weak](std::shared_ptr<gfx::Image> image) {
                        if (auto self = weak.lock()) {
                            self->m_playlistImage = image;
                            self->tableView().reloadData();
                        }
                    });
            });
}

// Chooses the cell by the type the row holds. The range check guards the index into m_rows, which
// the table does not know about.
std::shared_ptr<ui::TableViewCell> HVQPlaylistViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.row() < 0 || std::size_t(indexPath.row()) >= m_rows.size())
        return nullptr;
    auto const& row = m_rows[std::size_t(indexPath.row())];
    if (auto const* playlist = std::get_if<std::shared_ptr<HVQPlaylist const>>(&row)) {
        auto cell = std::dynamic_pointer_cast<HVQPlaylistSummaryTableViewCell>(
            table.dequeueReusableCell(summaryIdentifier, indexPath));
        if (!cell)
            return nullptr;
        auto const& p = **playlist;
        cell->setPlaylistName(summaryName(p), p.playlistDescription, m_playlistImage);
        return cell;
    }
    if (auto const* video = std::get_if<std::shared_ptr<HVQVideo const>>(&row))
        return videoCell(*video, indexPath);
    return adCell(std::get<std::shared_ptr<HVQPlaylistAdItem>>(row), indexPath);
}

std::shared_ptr<ui::TableViewCell> HVQPlaylistViewController::videoCell(
    std::shared_ptr<HVQVideo const> const& video, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQPlaylistTableViewCell>(
        tableView().dequeueReusableCell(videoIdentifier, indexPath));
    if (!cell)
        return nullptr;
    cell->setPlaylistString(video->sectionName);
    cell->setHeadlineString(video->headline);
    cell->setSummaryString(video->summary);
    cell->prepareLayoutWithGeometry(m_geometry);
    // Assets are kept by video ID and outlive cells and players, so what was marked as played is
    // still there when the row comes back. Two rows with the same video ID share one asset.
    auto& asset = m_assets[video->videoID];
    if (!asset) {
        asset = std::make_shared<HVQPlaylistVideoAsset>(video->videoID, 0, video->duration);
        asset->shareURL = video->publishedURLString;
        asset->shareTitle = video->headline;
        asset->shareSummary = video->summary;
    }
    auto player = videoViewControllerForVideoAsset(asset, HVQVideoOriginRegular);
    // Containment has a fixed order: the player becomes a child, its view enters the cell, then it
    // is told that the move is done. The active player is already a child and must not be added
    // twice.
    if (player->parentViewController() != this)
        addChildViewController(player);
    cell->setVideoViewController(player);
    player->didMoveToParentViewController(this);
    // Recorded so that indexPathForVideoViewController can find the row; a later player for the
    // same row replaces the entry.
    m_players[indexPath.row()] = player;
    return cell;
}

// Returns the active player if it is showing this asset's video, else makes a new one with this
// controller as its delegate. A row that is configured again while not active therefore gets a
// fresh player over the same asset.
std::shared_ptr<HVQVideoViewController> HVQPlaylistViewController::videoViewControllerForVideoAsset(
    std::shared_ptr<HVQPlaylistVideoAsset> const& asset, unsigned origin)
{
    // The row of the playing video keeps its player.
    if (m_active && m_active->currentVideoAsset()->videoID() == asset->videoID())
        return m_active;
    auto player = core::make<HVQVideoViewController>(
        std::vector<std::shared_ptr<HVQVideoAsset>> { asset }, HVQVideoContextPlaylist, origin, m_networkClient);
    player->setVideoEnvironment(m_videoEnvironment);
    player->setAdEnvironment(m_adEnvironment);
    player->setAdType(m_adType);
    player->setDelegate(std::static_pointer_cast<HVQPlaylistViewController>(shared_from_this()));
    if (m_playlist)
        player->setVideoSource(m_playlist->publishUrl);
    return player;
}

std::shared_ptr<ui::TableViewCell> HVQPlaylistViewController::adCell(
    std::shared_ptr<HVQPlaylistAdItem> const& item, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQPlaylistAdTableViewCell>(tableView().dequeueReusableCell(adIdentifier));
    // Dequeuing without an index path can come back empty, in which case the cell is made here.
    if (!cell)
        cell = core::make<HVQPlaylistAdTableViewCell>(ui::TableViewCellStyle::Default, adIdentifier);
    cell->contentView().setBackgroundColor(background());
    if (item->adView) {
        cell->setAdView(item->adView);
        return cell;
    }
    // One request per ad item at a time; the answer goes to whichever cell
    // shows the item when it arrives, not to the cell that asked, which the
    // table may have handed to another row meanwhile.
    if (item->requestInFlight || !m_playlist)
        return cell;
    // The ad unit is the publish URL without its first character and without hyphens:
    // "/real-estate" becomes "realestate". The test for empty is needed because substr(1) throws
    // on an empty string.
    std::string unit = m_playlist->publishUrl.empty() ? std::string() : m_playlist->publishUrl.substr(1);
    std::erase(unit, '-');
    auto request = HVQAdRequest::requestForProvider(0, 16, HVQAdTaxonomy(unit), 1);
    // Without a request the in-flight flag stays false, so the next time the row is configured it
    // tries again.
    if (!request)
        return cell;
    request->setAdditionalKeywords({ { "prop", "iapp" }, { "typ", "sf" }, { "plat", "phone" },
        { "pos", fmt::format("mid{}", adPositionForAdAtIndexPath(indexPath)) } });
    request->setPresentingViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    // Set before the request goes out: if the answer came during the call, setting it afterwards
    // would leave the row waiting forever.
    item->requestInFlight = true;
    ++m_adRequests;
    std::weak_ptr<HVQPlaylistViewController> weak
        = std::static_pointer_cast<HVQPlaylistViewController>(shared_from_this());
    std::weak_ptr<HVQPlaylistAdItem> weakItem = item;
    m_adFetcher->requestAdWithRequest(request, [weak, weakItem](HVQAdResponse const& response) {
        auto self = weak.lock();
        auto item = weakItem.lock();
        // The item is held weakly too, as its rows can be gone by the time the answer arrives.
        if (!self || !item)
            return;
        // Cleared before the banner is looked at, so an answer without an ad lets the row ask
        // again later.
        item->requestInFlight = false;
        auto banner = response.adView();
        if (!banner)
            return;
        auto& table = self->tableView();
        auto size = banner->view().frame().size;
        // The ad is scaled to the table's width with its proportions kept: 320 x 50 in a table 400
        // wide gets the factor 1.25 and becomes 400 x 62.5. The lower bound of 1 avoids a division
        // by zero for an ad without width.
        double scale = table.bounds().size.width / std::max(size.width, 1.0);
        banner->view().setFrame({ 0, 0, size.width * scale, size.height * scale });
        // Stored before the table updates, because heightForRowAtIndexPath reads the height from
        // the item.
        item->adView = banner;
        // The row is found by the item's identity instead of the index path from the request,
        // which may no longer fit.
        for (std::size_t row = 0; row < self->m_rows.size(); ++row) {
            auto const* rowItem = std::get_if<std::shared_ptr<HVQPlaylistAdItem>>(&self->m_rows[row]);
            if (!rowItem || *rowItem != item)
                continue;
            auto path = ui::IndexPath::forRow(long(row), 0);
            // The update pair has the table take its heights anew, so the row opens from 0 to the
            // ad's height. If the row is off screen no cell is found, and adCell picks the ad up
            // from the item later.
            table.beginUpdates();
            if (auto shown = std::dynamic_pointer_cast<HVQPlaylistAdTableViewCell>(table.cellForRowAtIndexPath(path)))
                shown->setAdView(banner);
            table.endUpdates();
        }
    });
    return cell;
}

std::optional<double> HVQPlaylistViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.row() < 0 || std::size_t(indexPath.row()) >= m_rows.size())
        return 0.0;
    auto const& row = m_rows[std::size_t(indexPath.row())];
    // The same name, description and image state as in cellForRowAtIndexPath must go in here, or
    // the text would not fit its row.
    if (auto const* playlist = std::get_if<std::shared_ptr<HVQPlaylist const>>(&row))
        return HVQPlaylistSummaryTableViewCell::heightForWidth(table.bounds().size.width, summaryName(**playlist),
            (*playlist)->playlistDescription, m_playlistImage != nullptr);
    if (auto const* video = std::get_if<std::shared_ptr<HVQVideo const>>(&row))
        return HVQPlaylistTableViewCell::heightForWidth(
            table.bounds().size.width, m_geometry, (*video)->sectionName, (*video)->headline, (*video)->summary);
    double height = HVQPlaylistAdItem::cellHeightForAdItem(*std::get<std::shared_ptr<HVQPlaylistAdItem>>(row));
    // The extra 10 is the gap under the ad, which sits at y 0; an ad 62.5 high gives a row of
    // 72.5. A row without an ad gets no gap either and so takes up no space.
    return height > 0 ? height + 10 : 0;
}

void HVQPlaylistViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    // The selection is cleared at once and does nothing else.
    table.deselectRowAtIndexPath(indexPath, true);
}

void HVQPlaylistViewController::didEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath)
{
    auto* videoCell = dynamic_cast<HVQPlaylistTableViewCell*>(&cell);
    if (!videoCell || !videoCell->videoViewController())
        return;
    // This copy keeps the player alive while the cell drops its own pointer below.
    auto player = videoCell->videoViewController();
    // The active player stays a child; any other leaves with its cell.
    if (player == m_active) {
        // Only the view leaves the cell. Since the player stays in m_active, videoCell hands the
        // same one back when the row returns.
        videoCell->setVideoViewController(nullptr);
        return;
    }
    // The player is told before its view goes and is removed from its parent last, the reverse of
    // how videoCell adds it.
    player->willMoveToParentViewController(nullptr);
    videoCell->setVideoViewController(nullptr);
    player->removeFromParentViewController();
}

void HVQPlaylistViewController::didReceiveMemoryWarning()
{
    ui::TableViewController::didReceiveMemoryWarning();
    // Drops the special standing of the active player, not the player itself, which is still held
    // as a child. From now on it leaves with its cell like the others, and its row gets a new
    // player when configured again.
    m_active.reset();
}

void HVQPlaylistViewController::adjustVolumeForCurrentlyActiveVideoViewController()
{
    // An active player whose row has scrolled away has no superview, so there is nothing to
    // measure. isViewLoaded is asked first so that view() does not load anything.
    if (m_preventAutopause || !m_active || !m_active->isViewLoaded() || !m_active->view()->superview())
        return;
    toggleAutopauseOrAdjustVolumeForVideoViewController(*this, *m_active);
}

std::optional<ui::IndexPath> HVQPlaylistViewController::indexPathForVideoViewController(
    HVQVideoViewController const& player) const
{
    // Searches the rows configured so far. Entries whose player is gone lock to null and so cannot
    // match the address of a live player.
    for (auto const& [row, weak] : m_players) {
        if (weak.lock().get() == &player)
            return ui::IndexPath::forRow(row, 0);
    }
    return std::nullopt;
}

void HVQPlaylistViewController::videoViewControllerDidTapShare(HVQVideoViewController& player)
{
    // The delegate is held weakly; once it is gone the tap has no effect.
    if (auto delegate = m_delegate.lock())
        delegate->playlistViewControllerDidTapShare(*this, player);
}

void HVQPlaylistViewController::videoViewControllerDidTapVisitAdvertiserURL(
    HVQVideoViewController& player, std::string const& URL)
{
    // Passed on with this controller added as the sender, so that the delegate can tell which
    // playlist the player belongs to.
    if (auto delegate = m_delegate.lock())
        delegate->playlistViewControllerDidTapVisitAdvertiserURL(*this, player, URL);
}
