/*
 * Builds the still and its pill of controls, and moves them between looks as the player reports
 * its state. Taps run through one shared handler that first puts the tapped side into its loading
 * state and then tells the delegate; the buttons stay disabled until endLoadingState(). The
 * transition methods record a look and call apply(), which turns look, geometry and duration text
 * into labels, icons and hidden flags. layoutSubviews() then reads those hidden flags to decide
 * which parts get room, so apply() has to come before layout. didInit() must have run before the
 * other methods are used, since they dereference the subviews it creates.
 */
#include "video/HVQVideoPosterView.h"

#include "foundation/ViewAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <cmath>

namespace {

// The pill's icons, drawn: a play triangle or the replay arrow.
class PosterIcon : public ui::View {
public:
    enum class Kind { Play, Replay };
    explicit PosterIcon(Kind kind)
        : ui::View(gfx::Rect { 0, 0, 18, 18 })
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind)
    {
        // An unchanged kind returns early, so the repeated calls from apply() cause no needless
        // redraw.
        if (kind == m_kind)
            return;
        m_kind = kind;
        setNeedsDisplay();
    }
    void drawRect(gfx::Rect, gfx::Canvas& canvas) override
    {
        auto b = bounds();
        auto white = gfx::Color::white(1);
        if (m_kind == Kind::Play) {
            gfx::Path triangle;
            // The points are fractions of the bounds: at 18 by 18 the left edge stands at x = 3.96
            // and the point at x = 16.2, halfway down.
            triangle.moveTo({ b.minX() + b.width() * 0.22, b.minY() + b.height() * 0.12 });
            triangle.lineTo({ b.maxX() - b.width() * 0.1, b.midY() });
            triangle.lineTo({ b.minX() + b.width() * 0.22, b.maxY() - b.height() * 0.12 });
            triangle.close();
            canvas.fill(triangle, white);
            return;
        }
        // Most of a circle, with an arrow head where it opens.
        double r = b.width() * 0.36;
        gfx::Point c { b.midX(), b.midY() };
        gfx::Path arc;
        int const steps = 24;
        for (int k = 0; k <= steps; ++k) {
            // Starts 0.35 radians past the top and stops 0.55 radians short of it, which leaves a
            // gap of 0.9 radians for the arrow head. The 24 steps give 25 points, joined by
            // straight lines.
            double angle = -M_PI / 2 + 0.35 + (2 * M_PI - 0.9) * k / steps;
            gfx::Point p { c.x + r * std::cos(angle), c.y + r * std::sin(angle) };
            if (k == 0)
                arc.moveTo(p);
            else
                arc.lineTo(p);
        }
        canvas.stroke(arc, white, 2);
        gfx::Path head;
        // The head points left across the gap: its tip lies 3 points left of the centre and its
        // base 4 points right of it, level with the top of the circle.
        gfx::Point tip { c.x - 1, c.y - r };
        head.moveTo({ tip.x + 5, tip.y - 4 });
        head.lineTo({ tip.x - 2, tip.y });
        head.lineTo({ tip.x + 5, tip.y + 4 });
        head.close();
        canvas.fill(head, white);
    }

private:
    Kind m_kind;
};

std::string localized(char const* text) { return core::Bundle::main().localizedString(text, ""); }

// Also the side of the square share button, so half of it as corner radius gives the pill round
// ends and makes the share button a circle.
constexpr double pillHeight = 42;

}

HVQVideoPosterView::HVQVideoPosterView()
    : ui::View(gfx::Rect { 0, 0, 320, 180 })
{
}

// The subviews are built here and not in the constructor because shared_from_this() works only
// once a shared_ptr owns the object. The order of adding matters: the still lies at the bottom,
// the full-size button above it, and the pill and the share button on top, where they get their
// own touches.
void HVQVideoPosterView::didInit()
{
    setBackgroundColor(gfx::Color::black());
    setClipsToBounds(true);
    m_image = core::make<ui::ImageView>();
    m_image->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(m_image);
    // The handlers are stored in buttons this view owns; a strong pointer in them would form a
    // cycle and keep the view alive for good.
    std::weak_ptr<HVQVideoPosterView> weak = std::static_pointer_cast<HVQVideoPosterView>(shared_from_this());
    // Makes the touch handler for one side: true for the replay button, false for the play button
    // and the still.
    auto tapped = [weak](bool right) {
        return [weak, right](ui::Control& sender, ui::Event*) {
            auto self = weak.lock();
            if (!self)
                return;
            // Loading starts before the delegate hears of the tap, so a delegate that calls
            // endLoadingState() straight away ends a loading that has already begun.
            self->startLoading(right);
            if (auto d = self->m_delegate.lock()) {
                // The cast holds because the handler with right set is attached to m_replay alone,
                // which is a ui::Button.
                if (right)
                    d->posterViewDidTapReplayButton(*self, static_cast<ui::Button&>(sender));
                else
                    d->posterViewWasTapped(*self);
            }
        };
    };
    // The whole still is a button too, dimmed while pressed.
    m_area = core::make<ui::Button>();
    m_area->addTarget(tapped(false), ui::ControlEventTouchUpInside);
    m_area->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock())
                ui::View::animate(0.05, [self] { self->setAlpha(0.8); });
        },
        ui::ControlEventTouchDown);
    // Restores full opacity however the press ends: released inside, released outside or
    // cancelled. Without the last two the view could stay dimmed.
    m_area->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock())
                ui::View::animate(0.1, [self] { self->setAlpha(1); });
        },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
    addSubview(m_area);

    m_pill = core::make<ui::View>();
    m_pill->setBackgroundColor(gfx::Color { 0, 0, 0, 0.55 });
    m_pill->layer().setCornerRadius(pillHeight / 2);
    m_pill->layer().setBorderWidth(1);
    m_pill->layer().setBorderColor(gfx::Color::white(0.3));
    m_pill->setClipsToBounds(true);
    addSubview(m_pill);
    auto label = [&](ui::View& parent, std::shared_ptr<text::Font> font) {
        auto l = core::make<ui::Label>();
        l->setFont(font);
        l->setTextColor(gfx::Color::white(1));
        // The labels and icons lie above the buttons; with interaction off, a touch on them
        // reaches the button underneath.
        l->setUserInteractionEnabled(false);
        parent.addSubview(l);
        return l;
    };
    m_play = core::make<ui::Button>();
    m_play->addTarget(tapped(false), ui::ControlEventTouchUpInside);
    m_pill->addSubview(m_play);
    m_playIcon = core::make<PosterIcon>(PosterIcon::Kind::Play);
    m_playIcon->setUserInteractionEnabled(false);
    m_pill->addSubview(m_playIcon);
    m_leftSpinner = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    m_leftSpinner->setHidesWhenStopped(true);
    m_pill->addSubview(m_leftSpinner);
    m_playLabel = label(*m_pill, brasselBoldFontOfSize(14));
    m_playLabel->setText(localized("PLAY VIDEO"));
    m_separator = core::make<ui::View>();
    m_separator->setUserInteractionEnabled(false);
    // Stays transparent until setDurationText() fades it in or apply() needs it as the divider
    // before the replay part.
    m_separator->setAlpha(0);
    m_pill->addSubview(m_separator);
    m_duration = label(*m_pill, brasselLightFontOfSize(14));

    m_right = core::make<ui::View>();
    m_pill->addSubview(m_right);
    m_replay = core::make<ui::Button>();
    m_replay->addTarget(tapped(true), ui::ControlEventTouchUpInside);
    m_right->addSubview(m_replay);
    m_replayIcon = core::make<PosterIcon>(PosterIcon::Kind::Replay);
    m_replayIcon->setUserInteractionEnabled(false);
    m_right->addSubview(m_replayIcon);
    m_rightSpinner = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    m_rightSpinner->setHidesWhenStopped(true);
    m_right->addSubview(m_rightSpinner);
    m_replayLabel = label(*m_right, brasselBoldFontOfSize(14));
    m_replayLabel->setText(localized("REPLAY"));

    m_share = core::make<ui::Button>(gfx::Rect { 0, 0, pillHeight, pillHeight });
    m_share->setTitle("⇪", 0);
    m_share->setTitleColor(gfx::Color::white(1), 0);
    m_share->setBackgroundColor(gfx::Color { 0, 0, 0, 0.55 });
    m_share->layer().setBorderWidth(1);
    m_share->layer().setBorderColor(gfx::Color::white(0.3));
    m_share->layer().setCornerRadius(pillHeight / 2);
    m_share->setAccessibilityLabel(localized("Share"));
    m_share->addTarget(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock())
                if (auto d = self->m_delegate.lock())
                    d->posterViewDidTapShareButton(*self, static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_share);
    // Brings the new subviews in line with the initial look; it touches nearly all of them, so it
    // comes last.
    apply();
}

std::shared_ptr<gfx::Image const> HVQVideoPosterView::posterImage() const { return m_image->image(); }

void HVQVideoPosterView::setPosterImage(std::shared_ptr<gfx::Image const> image, bool animated)
{
    // The number is the fade time: 1 when animated, 0 for an immediate change.
    setImage(m_image, std::move(image), animated ? 1 : 0);
}

std::string HVQVideoPosterView::durationText() const { return m_duration->text(); }

void HVQVideoPosterView::setDurationText(std::string text, bool animated)
{
    // An empty text leaves the old time standing, so this method can't clear it; the move to the
    // paused look does that on the label directly.
    if (text.empty())
        return;
    m_duration->setText(std::move(text));
    auto duration = m_duration;
    auto separator = m_separator;
    // Both start from transparent and fade in together over 0.25 seconds, or appear at once with a
    // duration of 0. Alpha is separate from the hidden flag: in a look without a time, apply()
    // still keeps the label hidden.
    duration->setAlpha(0);
    separator->setAlpha(0);
    ui::View::animate(animated ? 0.25 : 0, [duration, separator] {
        duration->setAlpha(1);
        separator->setAlpha(1);
    });
    apply();
}

void HVQVideoPosterView::setGeometry(int geometry)
{
    // Only the value 1 is treated specially: it drops the word beside the replay icon and places
    // the share button next to the pill.
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    apply();
}

void HVQVideoPosterView::transitionToPrePlayState()
{
    if (m_loadingLeft)
        endLoadingState();
    m_look = Look::PrePlay;
    apply();
}

void HVQVideoPosterView::transitionToPausedPlayStateWithReplayButton(bool replay)
{
    m_look = replay ? Look::PausedWithReplay : Look::Paused;
    // Drops the time for good: a later return to the pre-play look shows none until
    // setDurationText() is called again. The post-play look merely hides it.
    m_duration->setText("");
    apply();
}

void HVQVideoPosterView::transitionToPostPlayState()
{
    m_look = Look::PostPlay;
    apply();
}

void HVQVideoPosterView::startLoading(bool right)
{
    // Both sides and the still are disabled whichever was tapped, so a second tap can't start
    // another loading. The share button is left as it is.
    enableButtons(false);
    (right ? m_loadingRight : m_loadingLeft) = true;
    // The icon is faded by alpha and not hidden, and the spinner turns in its place: 22 points
    // wide and set 2 points further left, it shares the centre of the 18-point icon.
    auto icon = right ? m_replayIcon : m_playIcon;
    ui::View::animate(0.25, [icon] { icon->setAlpha(0); });
    (right ? m_rightSpinner : m_leftSpinner)->startAnimating();
}

void HVQVideoPosterView::endLoadingState()
{
    // Resets both sides, so the caller needn't know which was tapped. The flags are cleared first,
    // and isLoading() is false from here on.
    m_loadingLeft = m_loadingRight = false;
    m_leftSpinner->stopAnimating();
    m_rightSpinner->stopAnimating();
    auto left = m_playIcon;
    auto right = m_replayIcon;
    ui::View::animate(0.25, [left, right] {
        left->setAlpha(1);
        right->setAlpha(1);
    });
    enableButtons(true);
}

void HVQVideoPosterView::enableButtons(bool enabled)
{
    m_play->setEnabled(enabled);
    m_replay->setEnabled(enabled);
    m_area->setEnabled(enabled);
}

void HVQVideoPosterView::apply()
{
    bool pre = m_look == Look::PrePlay || m_look == Look::Loading;
    bool withReplay = m_look == Look::PausedWithReplay;
    m_share->setHidden(pre);
    m_playLabel->setText(localized(pre ? "PLAY VIDEO" : m_look == Look::PostPlay ? "REPLAY" : "RESUME"));
    static_cast<PosterIcon&>(*m_playIcon)
        .setKind(m_look == Look::PostPlay ? PosterIcon::Kind::Replay : PosterIcon::Kind::Play);
    // The time belongs to the looks before playback and needs a text. It can never coincide with
    // the replay part, which is why one separator view can serve both.
    bool showDuration = pre && !m_duration->text().empty();
    m_duration->setHidden(!showDuration);
    // Between the label and the time a short pipe; between the two parts a full-height line.
    m_separator->setHidden(!(showDuration || withReplay));
    m_separator->setBackgroundColor(gfx::Color::white(showDuration ? 0.6 : 0.3));
    // The alpha may still be 0 if no duration was ever set, and the divider would then be
    // invisible.
    if (withReplay)
        m_separator->setAlpha(1);
    m_right->setHidden(!withReplay);
    m_replayLabel->setText(m_geometry == 1 ? std::string() : localized("REPLAY"));
    // A change of look or geometry during loading must not open the buttons again;
    // endLoadingState() does that.
    if (!isLoading())
        enableButtons(true);
    setNeedsLayout();
}

void HVQVideoPosterView::layoutSubviews()
{
    auto b = bounds();
    m_image->setFrame(b);
    m_area->setFrame(b);
    // The margins grow with the width, up to 27 points.
    double m = std::min(27.0, std::nearbyint(0.026 * b.width()));
    // x runs from left to right through the pill, and where it ends becomes the pill's width. The
    // first label starts at 16 + 18 + 9 = 43; if it is 80 wide, a pill without further parts ends
    // at 123 + 16 = 139.
    double x = 16;
    m_leftSpinner->setFrame({ x - 2, (pillHeight - 22) / 2, 22, 22 });
    m_playIcon->setFrame({ x, (pillHeight - 18) / 2, 18, 18 });
    x += 18 + 9;
    double labelWidth = std::ceil(m_playLabel->sizeThatFits({ 400, pillHeight }).width);
    m_playLabel->setFrame({ x, 0, labelWidth, pillHeight });
    x += labelWidth;
    double leftEnd = x + 16;
    if (!m_duration->isHidden()) {
        // With the same 80-point label and a time 30 points wide, the pipe stands at 135, the time
        // at 148, and the pill is 194 wide.
        x += 12;
        m_separator->setFrame({ x, (pillHeight - 18) / 2, 1, 18 });
        x += 1 + 12;
        double w = std::ceil(m_duration->sizeThatFits({ 200, pillHeight }).width);
        m_duration->setFrame({ x, 0, w, pillHeight });
        x += w + 16;
        leftEnd = x;
    } else if (!m_right->isHidden()) {
        x += 16;
        m_separator->setFrame({ x, 0, 1, pillHeight });
        x += 1;
        double iconSpace = m_geometry == 1 ? 0 : 9;
        double w
            = m_replayLabel->text().empty() ? 0 : std::ceil(m_replayLabel->sizeThatFits({ 200, pillHeight }).width);
        // For geometry 1 the label is empty and the gap is 0, so the part is 16 + 18 + 16 = 50
        // wide, with the icon centred.
        double width = 16 + 18 + iconSpace + w + 16;
        m_right->setFrame({ x, 0, width, pillHeight });
        m_rightSpinner->setFrame({ 14, (pillHeight - 22) / 2, 22, 22 });
        m_replayIcon->setFrame({ 16, (pillHeight - 18) / 2, 18, 18 });
        m_replayLabel->setFrame({ 16 + 18 + iconSpace, 0, w, pillHeight });
        m_replay->setFrame({ 0, 0, width, pillHeight });
        x += width;
        leftEnd = x;
    } else {
        x += 16;
        leftEnd = x;
    }
    // With the replay part shown, the play button ends at the divider, whose frame the branch
    // above has just set; otherwise it fills the pill.
    m_play->setFrame({ 0, 0, m_right->isHidden() ? leftEnd : m_separator->frame().minX(), pillHeight });
    // In a view of 320 by 180 the margin is 0.026 * 320 = 8.32, rounded to 8, so the pill's top is
    // at 180 - 8 - 42 = 130. The share button reads this frame, so it is placed afterwards.
    m_pill->setFrame({ m, b.height() - m - pillHeight, leftEnd, pillHeight });
    // A 360-degree video's compass takes the corner; its share button follows the pill.
    double shareX = m_geometry == 1 ? m_pill->frame().maxX() + 9 : b.width() - m - pillHeight;
    m_share->setFrame({ shareX, m_pill->frame().minY(), pillHeight, pillHeight });
}
