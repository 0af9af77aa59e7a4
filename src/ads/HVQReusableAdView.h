#pragma once

#include "foundation/HVQChildViewControllerCollectionCell.h"

#include <string>

// The front's ad slot: hosts one ad view controller as its child. The
// identifier is the request's uniqueKey, by which the front matches a late
// answer to its slot.
class HVQReusableAdView : public HVQChildViewControllerCollectionCell {
public:
    using HVQChildViewControllerCollectionCell::HVQChildViewControllerCollectionCell;

    std::string const& adIdentifier() const { return m_adIdentifier; }
    void setAdIdentifier(std::string identifier) { m_adIdentifier = std::move(identifier); }
    void prepareForReuse() override;

private:
    std::string m_adIdentifier;
};
