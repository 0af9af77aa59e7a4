#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

// A cell hosting a child controller's view, keeping the containment in
// order while cells are reused: a reused cell never shows another's child.
class HVQChildViewControllerCollectionCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    ~HVQChildViewControllerCollectionCell() override;

    std::shared_ptr<ui::ViewController> const& childViewController() const { return m_childViewController; }
    void setChildViewController(std::shared_ptr<ui::ViewController> controller);
    // Set before the child; without one the child's view still shows.
    std::shared_ptr<ui::ViewController> parentViewController() const { return m_parentViewController.lock(); }
    void setParentViewController(std::weak_ptr<ui::ViewController> parent)
    {
        m_parentViewController = std::move(parent);
    }

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::shared_ptr<ui::ViewController> m_childViewController;
    std::weak_ptr<ui::ViewController> m_parentViewController;
};
