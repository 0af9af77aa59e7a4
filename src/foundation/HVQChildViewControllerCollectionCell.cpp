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
        old->willMoveToParentViewController(nullptr);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    m_childViewController = std::move(controller);
    if (!m_childViewController)
        return;
    auto parent = m_parentViewController.lock();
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
