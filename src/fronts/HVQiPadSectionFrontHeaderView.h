#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HVQSection;

// The band heading a section's block: a nameplate for the top-news,
// magazine and video sections, the section's title for the others, with a
// hairline rule along each edge. The hooks are virtual for the article
// pager's title band and always called through the object.
class HVQiPadSectionFrontHeaderView : public ui::View {
public:
    HVQiPadSectionFrontHeaderView();
    explicit HVQiPadSectionFrontHeaderView(gfx::Rect frame);
    // Builds the subviews; virtual so a subclass's hooks take part.
    void didInit();

    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    void setSection(std::shared_ptr<HVQSection> section);
    std::shared_ptr<ui::Label> const& sectionLabel() const { return m_sectionLabel; }
    std::shared_ptr<ui::ImageView> const& nameplateImageView() const { return m_nameplateImageView; }
    std::shared_ptr<ui::View> const& topLineView() const { return m_topLineView; }
    std::shared_ptr<ui::View> const& bottomLineView() const { return m_bottomLineView; }

    void layoutSubviews() override;

    // --- Hooks
    virtual double fontSize() const { return 28; }
    virtual bool shouldShowNameplate() const;
    virtual std::shared_ptr<gfx::Image> nameplateImage() const;
    virtual gfx::Rect nameplateFrame() const;
    virtual gfx::Rect sectionLabelFrame() const;
    virtual double bottomLineWidth() const { return bounds().width(); }
    virtual void setupLines();
    virtual gfx::Color topLineColor() const;
    virtual gfx::Color lightBottomLineColor() const;
    virtual gfx::Color darkBottomLineColor() const;
    virtual gfx::Color lightCoverImageBottomLineColor() const;

    std::shared_ptr<gfx::Image> homepageNameplateImage() const;
    gfx::Rect homepageNameplateFrame() const;
    gfx::Rect magazineNameplateFrame() const;
    gfx::Rect videoNameplateFrame() const;

    void editionSelected(core::Notification const& notification);

protected:
    void setTopLineView(std::shared_ptr<ui::View> view) { m_topLineView = std::move(view); }
    void setBottomLineView(std::shared_ptr<ui::View> view) { m_bottomLineView = std::move(view); }

private:
    void setupSectionLabel();
    void setupNameplateImageView();
    void registerForNotifications();

    std::shared_ptr<HVQSection> m_section;
    std::shared_ptr<ui::Label> m_sectionLabel;
    std::shared_ptr<ui::ImageView> m_nameplateImageView;
    std::shared_ptr<ui::View> m_topLineView;
    std::shared_ptr<ui::View> m_bottomLineView;
    core::ObserverToken m_editionObserver;
};
