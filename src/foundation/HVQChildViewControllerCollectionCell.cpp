/*
 * Moves a child controller's view in and out of the cell's content view, with the containment
 * calls in their order around each move. Destruction and reuse both pass null to
 * setChildViewController first and drop the weak parent afterwards, so the setter is where
 * children are attached and detached.
 */
#include "foundation/HVQChildViewControllerCollectionCell.h"

HVQChildViewControllerCollectionCell::~HVQChildViewControllerCollectionCell()
{
    setChildViewController(nullptr);
    m_parentViewController.reset();
}

void HVQChildViewControllerCollectionCell::setChildViewController(std::shared_ptr<ui::ViewController> controller)
{
    if (controller == m_childViewController)
        return;
    if (auto old = m_childViewController) {
        // A cell made for the same slot (after a rotation's reload) may have
        // taken the controller meanwhile: it is then that cell's to show.
        bool const stillHere = old->isViewLoaded() && old->view()->superview() == &contentView();
        // isViewLoaded comes first, so a controller without a view is not asked for one just to
        // compare.
        if (stillHere) {
            old->willMoveToParentViewController(nullptr);
            old->view()->removeFromSuperview();
            old->removeFromParentViewController();
        }
    }
    m_childViewController = std::move(controller);
    if (!m_childViewController)
        return;
    auto parent = m_parentViewController.lock();
    // The parent takes the controller before its view goes in, and didMoveToParentViewController
    // follows once the view is in place.
    if (parent)
        parent->addChildViewController(m_childViewController);
    contentView().addSubview(m_childViewController->view());
    if (parent)
        m_childViewController->didMoveToParentViewController(parent.get());
    setNeedsLayout();
}

void HVQChildViewControllerCollectionCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    if (m_childViewController)
        m_childViewController->view()->setFrame(bounds());
}

void HVQChildViewControllerCollectionCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    setChildViewController(nullptr);
    m_parentViewController.reset();
}
