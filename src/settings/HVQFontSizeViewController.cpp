/*
 * Builds the text-size screen as one section of three rows: a switch for the system size, a
 * preview text and a slider for the app's own scale. HVQDefaults holds the state, and the row
 * blocks read it whenever a cell is configured, so the handlers store a change first and refresh
 * the table or the preview afterwards. Both handlers end by posting the content-size notification,
 * which tells other screens to lay out again. The slider can be moved only while the system size
 * is off.
 */
#include "settings/HVQFontSizeViewController.h"
#include "settings/HVQTableInsets.h"

#include "analytics/HVQAnalytics.h"
#include "config/HVQDefaults.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQMath.h"
#include "foundation/HVQNamedImages.h"
#include "settings/HVQSettingsTableViewCell.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

#include <algorithm>

namespace {
std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }
}

// The rows are not built here because their blocks need shared_from_this, which does not work
// inside a constructor; viewDidLoad builds them.
HVQFontSizeViewController::HVQFontSizeViewController(ui::TableViewStyle style)
    : ui::StaticTableViewController(style)
{
}

std::string const& HVQFontSizeViewController::previewText()
{
    static std::string const text = "“The news is the first rough draft of history, written in haste by people who "
                                    "see only a small part of what happens, and corrected by those who come later.”\n"
                                    "— A saying of the newsrooms";
    return text;
}

void HVQFontSizeViewController::viewDidLoad()
{
    ui::StaticTableViewController::viewDidLoad();
    setTitle(localized("Text Size"));
    setupSystemFontSelectionSection();
}

// The names of the two footer texts refer to the system size, not to the slider: this one shows
// while the system size is on and the slider is disabled.
std::string HVQFontSizeViewController::enabledFooterText() const
{
    return localized("Switch off to set text size in this app.");
}

std::string HVQFontSizeViewController::disabledFooterText() const
{
    return localized(isiPadUserInterface() ? "Drag the slider to change article text size in this app."
                                           : "Drag the slider to change text size in this app.");
}

gfx::Color HVQFontSizeViewController::previewTextDisabledColor() { return gfx::Color::white(2.0 / 3.0); }

// Built anew on each call from the stored settings, so a caller has to store a new scale before
// asking for the text. The line spacing grows with the scale: 1.2 gives 12 points. Grey text shows
// that the slider has no effect while the system size is used.
text::AttributedString HVQFontSizeViewController::previewFontAttributedString() const
{
    auto style = std::make_shared<text::ParagraphStyle>();
    style->setLineSpacing(HVQDefaults::userFontSizeScale() * 10);
    auto color = HVQDefaults::useSystemFontSize() ? previewTextDisabledColor() : gfx::Color::black();
    return text::AttributedString(previewText(),
        text::Attributes { { std::string(text::attr::Font), userSelectedPreviewFont() },
            { std::string(text::attr::ParagraphStyle), std::shared_ptr<text::ParagraphStyle const>(style) },
            { std::string(text::attr::ForegroundColor), color } });
}

// Made on first use and then kept, so that configuring the row again puts the same slider back and
// enableSliderSection can reach it at any time. It must not be called before a shared_ptr owns the
// controller.
std::shared_ptr<ui::Slider> const& HVQFontSizeViewController::fontSlider()
{
    if (!m_slider) {
        m_slider = core::make<ui::Slider>(gfx::Rect {});
        m_slider->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        m_slider->setMinimumValue(minimumScale);
        m_slider->setMaximumValue(maximumScale);
        // A stored scale outside the slider's range is shown at the nearest end; the stored value
        // itself stays as it is. The handler is attached after this, so setting the start value
        // cannot reach it.
        m_slider->setValue(std::clamp(HVQDefaults::userFontSizeScale(), minimumScale, maximumScale));
        // The controller owns the slider, so the handler holds it weakly to avoid a cycle.
        std::weak_ptr<HVQFontSizeViewController> weak
            = std::static_pointer_cast<HVQFontSizeViewController>(shared_from_this());
        m_slider->addTarget(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->fontSizeSliderChanged(static_cast<ui::Slider&>(sender));
            },
            ui::ControlEventValueChanged);
    }
    return m_slider;
}

void HVQFontSizeViewController::setupSystemFontSelectionSection()
{
    std::weak_ptr<HVQFontSizeViewController> weak
        = std::static_pointer_cast<HVQFontSizeViewController>(shared_from_this());
    auto& section = addSection();
    // A plain pointer to a section that the base class owns, kept so the footer can be changed
    // later. It is valid only as long as that section stays where it is.
    m_section = &section;
    section.footerTitle = HVQDefaults::useSystemFontSize() ? enabledFooterText() : disabledFooterText();

    // The block is kept with the row inside this controller, hence the weak capture. Each row
    // below is fully set up before the next addRow, so no row reference is used after another row
    // was added.
    auto& switchRow = section.addRow([weak](ui::StaticTableRow&, ui::TableViewCell& cell) {
        auto self = weak.lock();
        if (!self)
            return;
        auto* label = cell.textLabel();
        label->setText(localized("Use System Text Size"));
        label->setFont(helveticaNeueBoldFontOfSize(label->font() ? label->font()->pointSize() : 15));
        // A new switch is made each time the cell is configured, and its state comes from the
        // defaults rather than from the previous switch.
        auto control = core::make<ui::Switch>();
        control->setOn(HVQDefaults::useSystemFontSize());
        control->addTarget(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->setSystemFontSizeEnabled(static_cast<ui::Switch&>(sender));
            },
            ui::ControlEventValueChanged);
        cell.setAccessoryView(control);
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        self->m_switch = control;
    });
    switchRow.setCellClass<HVQSettingsTableViewCell>();
    switchRow.reuseIdentifier = "SwitchCell";

    // Takes colour, font and spacing from the defaults on each configuration, so a table reload is
    // enough to switch between grey and black text.
    auto& previewRow = section.addRow([weak](ui::StaticTableRow&, ui::TableViewCell& cell) {
        auto self = weak.lock();
        if (!self)
            return;
        auto* label = cell.textLabel();
        label->setNumberOfLines(0);
        label->setLineBreakMode(text::LineBreakMode::TruncatingTail);
        label->setAttributedText(self->previewFontAttributedString());
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        self->m_previewCell = std::static_pointer_cast<ui::TableViewCell>(cell.shared_from_this());
    });
    previewRow.setCellClass<HVQSettingsTableViewCell>();
    previewRow.reuseIdentifier = "FontPreviewCell";
    previewRow.rowHeight = 220;

    auto& sliderRow = section.addRow([weak](ui::StaticTableRow&, ui::TableViewCell& cell) {
        auto self = weak.lock();
        if (!self)
            return;
        auto const& slider = self->fontSlider();
        auto b = cell.bounds();
        // The two letters at the ends stand for the slider's end images.
        constexpr double imageWidth = 34;
        // Leaves 10 points of margin and 34 for an image at each side. In a cell 320 wide the
        // slider starts at 44 and is 232 wide, so it ends at 276, where the large letter's image
        // begins and runs to 310. The lower bound of 0 prevents a negative width in a very narrow
        // cell.
        slider->setFrame({ 10 + imageWidth, b.minY(), std::max(0.0, b.width() - 20 - 2 * imageWidth), b.height() });
        slider->setEnabled(!HVQDefaults::useSystemFontSize());
        cell.contentView().addSubview(slider);
        // The flexible margins pin the small letter to the left edge and the large one to the
        // right when the cell's width changes, while the slider between them stretches.
        for (auto const& [name, x, flexible] :
            { std::tuple { "fontSizeSmall", 10.0, ui::AutoresizingFlexibleRightMargin },
                std::tuple { "fontSizeLarge", b.width() - 10 - imageWidth, ui::AutoresizingFlexibleLeftMargin } }) {
            auto image = core::make<ui::ImageView>(HVQNamedImages::imageNamed(name));
            image->setContentMode(ui::ContentMode::Center);
            image->setFrame({ x, b.minY(), imageWidth, b.height() });
            image->setAutoresizingMask(flexible);
            image->setAlpha(HVQDefaults::useSystemFontSize() ? 0.4 : 1);
            cell.contentView().addSubview(image);
        }
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        self->m_sliderCell = std::static_pointer_cast<ui::TableViewCell>(cell.shared_from_this());
    });
    sliderRow.setCellClass<HVQSettingsTableViewCell>();
    sliderRow.reuseIdentifier = "FontControlCell";
}

// Returns early when the switch already agrees with the stored setting, so nothing is logged,
// reloaded or posted without a real change.
void HVQFontSizeViewController::setSystemFontSizeEnabled(ui::Switch& control)
{
    if (control.isOn() == HVQDefaults::useSystemFontSize())
        return;
    // Must come before the section is updated: the reload configures the rows from this stored
    // value, and the old one would bring back the previous switch, colour and slider state.
    HVQDefaults::setUseSystemFontSize(control.isOn());
    if (control.isOn())
        disableSliderSection();
    else
        enableSliderSection();
    HVQAnalytics::logEvent("Font Controls",
        core::Value::dictionary({ { "Font Control Toggle", core::Value(control.isOn() ? "Default" : "App") } }));
    // The body size changed: open fronts and articles lay out again.
    core::NotificationCenter::defaultCenter().post(ui::ContentSizeCategoryDidChangeNotification);
}

void HVQFontSizeViewController::fontSizeSliderChanged(ui::Slider& slider)
{
    float rounded = HVQMath::roundedFloat(static_cast<float>(slider.value()), 0.1f);
    slider.setValue(rounded);
    if (rounded == HVQDefaults::userFontSizeScale())
        return;
    HVQDefaults::setUserFontSizeScale(rounded);
    // Just the preview's text is replaced, without a table reload, so the row under the finger is
    // not configured again during a drag. Without a preview cell nothing is lost, since its row
    // block reads the stored scale when it next runs.
    if (auto cell = fontPreviewCell())
        cell->textLabel()->setAttributedText(previewFontAttributedString());
    core::NotificationCenter::defaultCenter().post(ui::ContentSizeCategoryDidChangeNotification);
}

// Expects the system size to be stored as off already. The footer is changed before the reload so
// that the reload can show it; before viewDidLoad there is no section and that step is skipped.
void HVQFontSizeViewController::enableSliderSection()
{
    if (m_section)
        m_section->footerTitle = disabledFooterText();
    fontSlider()->setEnabled(true);
    tableView().reloadData();
}

// The counterpart for the system size being stored as on, with the same order of steps.
void HVQFontSizeViewController::disableSliderSection()
{
    if (m_section)
        m_section->footerTitle = enabledFooterText();
    fontSlider()->setEnabled(false);
    tableView().reloadData();
}

// Repeated on each layout pass, so the insets are worked out again when the view's layout changes.
void HVQFontSizeViewController::viewWillLayoutSubviews()
{
    ui::StaticTableViewController::viewWillLayoutSubviews();
    adjustTableInsetsForNavigationBar(*this);
}
