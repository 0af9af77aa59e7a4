/*
 * Keeps a request and an index into its asset list, and shows one article at a time in three
 * labels. The constructor settles the index and logs it, viewDidLoad builds the labels, and
 * showAssetAtIndex moves the index and refills them through showCurrent. Placing them is a
 * separate step: showCurrent marks the view for layout, and viewWillLayoutSubviews then measures
 * the new text.
 */
#pragma once

// The front tests' article pager: the current article's headline and
// summary, paged along the swipe list with showAssetAtIndex. Set as the
// fallback maker in the binaries that don't link the article pages.

#include "fronts/HVQArticlePagerPresentation.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "support/CallLog.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace fronttest {

class StandInArticlePager : public ui::ViewController {
public:
    explicit StandInArticlePager(HVQArticlePagerRequest request);

    HVQArticlePagerRequest const& request() const { return m_request; }
    std::shared_ptr<HVQArticle> currentAsset() const;
    std::size_t currentIndex() const { return m_index; }
    // Out-of-range indexes are ignored.
    void showAssetAtIndex(std::size_t index);
    // The back button: tells the delegate, then leaves the navigation stack.
    void returnToSectionFront();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void showCurrent();

    // The constructor may replace the asset list in here, so request() can differ from what the
    // caller passed.
    HVQArticlePagerRequest m_request;
    // Below the asset count unless the list is empty; then it stays 0 and currentAsset() gives
    // null.
    std::size_t m_index = 0;
    // The labels are null until viewDidLoad, so code that can run earlier must check
    // isViewLoaded() first, as showCurrent does.
    std::shared_ptr<ui::Label> m_headlineLabel;
    std::shared_ptr<ui::Label> m_summaryLabel;
    std::shared_ptr<ui::Label> m_positionLabel;
};

// With assets A, B, C and target B the index is 1; with target D the list becomes just D and the
// index is 0.
inline StandInArticlePager::StandInArticlePager(HVQArticlePagerRequest request)
    : m_request(std::move(request))
{
    // A target outside the list opens alone; without one, the first opens.
    auto found = m_request.targetAsset
        ? std::find(m_request.assets.begin(), m_request.assets.end(), m_request.targetAsset)
        : m_request.assets.begin();
    // The second test tells a missing target from an empty list without a target, where begin()
    // also equals end().
    if (found == m_request.assets.end() && m_request.targetAsset) {
        m_request.assets = { m_request.targetAsset };
        // Assigning the list invalidates the old iterator, so it is taken again before the
        // subtraction.
        found = m_request.assets.begin();
    }
    m_index = static_cast<std::size_t>(found - m_request.assets.begin());
    sdk::CallLog::shared().record("articles", "articlePager",
        core::Value::dictionary({ { "count", core::Value(std::int64_t(m_request.assets.size())) },
            { "index", core::Value(std::int64_t(m_index)) },
            { "section", core::Value(m_request.section ? m_request.section->uniqueFeedName() : std::string()) } }));
}

inline std::shared_ptr<HVQArticle> StandInArticlePager::currentAsset() const
{
    return m_index < m_request.assets.size() ? m_request.assets[m_index] : nullptr;
}

inline void StandInArticlePager::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::whiteColor());
    m_headlineLabel = core::make<ui::Label>();
    m_headlineLabel->setFont(text::Font::boldSystemFont(28));
    m_headlineLabel->setNumberOfLines(0);
    m_summaryLabel = core::make<ui::Label>();
    m_summaryLabel->setFont(text::Font::systemFont(18));
    m_summaryLabel->setTextColor(gfx::Color::white(0.3));
    m_summaryLabel->setNumberOfLines(0);
    m_positionLabel = core::make<ui::Label>();
    m_positionLabel->setFont(text::Font::systemFont(13));
    m_positionLabel->setTextColor(gfx::Color::white(0.5));
    m_positionLabel->setTextAlignment(text::TextAlignment::Center);
    view()->addSubview(m_headlineLabel);
    view()->addSubview(m_summaryLabel);
    view()->addSubview(m_positionLabel);
    // The handler holds the pager weakly: the pager owns the button through its navigation item,
    // and a strong pointer would keep both alive. shared_from_this() needs a pager owned by a
    // shared_ptr, as makeStandInArticlePager gives.
    std::weak_ptr<StandInArticlePager> weak = std::static_pointer_cast<StandInArticlePager>(shared_from_this());
    navigationItem().setLeftBarButtonItem(
        core::make<ui::BarButtonItem>("Back", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto pager = weak.lock())
                pager->returnToSectionFront();
        }));
    showCurrent();
}

inline void StandInArticlePager::showAssetAtIndex(std::size_t index)
{
    if (index >= m_request.assets.size() || index == m_index)
        return;
    // The index moves before the delegate is called, so a delegate that asks for currentAsset()
    // gets the new article.
    m_index = index;
    auto article = currentAsset();
    if (auto delegate = m_request.multipleArticlesDelegate.lock()) {
        auto section = article->section();
        if (section && section != m_request.section)
            delegate->didSelectArticleInSection(section);
    }
    showCurrent();
}

inline void StandInArticlePager::returnToSectionFront()
{
    if (auto delegate = m_request.multipleArticlesDelegate.lock())
        delegate->willReturnToSectionFrontFromArticle(currentAsset());
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
}

inline void StandInArticlePager::showCurrent()
{
    // Paging before the view loads only moves the index; viewDidLoad ends by calling this again to
    // draw it.
    if (!isViewLoaded())
        return;
    auto article = currentAsset();
    m_headlineLabel->setText(article ? article->headline() : std::string());
    m_summaryLabel->setText(article ? article->summary() : std::string());
    m_positionLabel->setText(fmt::format("{} of {}", m_index + 1, m_request.assets.size()));
    setTitle(m_request.section ? m_request.section->title() : std::string());
    view()->setNeedsLayout();
}

inline void StandInArticlePager::viewWillLayoutSubviews()
{
    auto b = view()->bounds();
    // At least 48 points stay free on each side, and the column stops at 680. A 768-point view
    // gives width 672 at x 48; a 1024-point view gives 680 at x 172.
    double width = std::min(b.width() - 96, 680.0);
    double x = std::floor((b.width() - width) / 2);
    auto headline = m_headlineLabel->sizeThatFits({ width, b.height() });
    m_headlineLabel->setFrame({ x, 96, width, headline.height });
    auto summary = m_summaryLabel->sizeThatFits({ width, b.height() });
    // The summary hangs from the headline's bottom edge, so the headline's frame has to be set
    // first.
    m_summaryLabel->setFrame({ x, m_headlineLabel->frame().maxY() + 16, width, summary.height });
    m_positionLabel->setFrame({ 0, b.height() - 40, b.width(), 20 });
}

inline std::shared_ptr<ui::ViewController> makeStandInArticlePager(HVQArticlePagerRequest const& request)
{
    return core::make<StandInArticlePager>(request);
}

}
