/*
 * Gives the front's cells a tap recognizer and the state that a tap reports. didInit makes the
 * recognizer, whose action finds the cell through the recognizer's view and calls handleTap. That
 * passes an ended tap on to the delegate if it is still alive.
 */
#pragma once

#include "fronts/HVQTappableView.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"

// The base of the front's tappable cells: a completed tap goes to the
// delegate with the cell, its index path and the object it stands for.
class HVQCollectionViewCell : public ui::CollectionViewCell, public HVQTouchDownView {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    // Until this has run, tapRecognizer() is null and no tap is reported.
    void didInit();

    std::optional<ui::IndexPath> indexPath() const override { return m_indexPath; }
    void setIndexPath(std::optional<ui::IndexPath> indexPath) override { m_indexPath = indexPath; }
    std::shared_ptr<HVQModelObject> representedObject() const override { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<HVQModelObject> object) override
    {
        m_representedObject = std::move(object);
    }
    std::shared_ptr<HVQTappableViewDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQTappableViewDelegate> delegate) override { m_delegate = std::move(delegate); }

    std::shared_ptr<ui::TapGestureRecognizer> const& tapRecognizer() const { return m_tapRecognizer; }
    void handleTap(ui::GestureRecognizer& recognizer);

private:
    // Weak, so a cell does not keep its delegate alive; delegate() gives null once it is gone.
    std::weak_ptr<HVQTappableViewDelegate> m_delegate;
    std::optional<ui::IndexPath> m_indexPath;
    std::shared_ptr<HVQModelObject> m_representedObject;
    std::shared_ptr<ui::TapGestureRecognizer> m_tapRecognizer;
};
