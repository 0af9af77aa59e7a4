#pragma once

#include "platform/ui/CollectionView.h"

// Plain supplementary views of the front: the front gives them their colour.

// A hairline between rows or columns, or above a banner ad.
class HVQReusableRuleView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    std::string className() const override { return "HVQReusableRuleView"; }
};

// The full-width background behind a section.
class HVQiPadSectionFrontBackgroundSupplementaryView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    std::string className() const override { return "HVQiPadSectionFrontBackgroundSupplementaryView"; }
};
