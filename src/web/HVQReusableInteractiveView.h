/*
 * Declares a collection cell that owns an interactive view and forwards the interactive to it.
 */
#pragma once

#include "web/HVQInteractiveView.h"

#include "platform/ui/CollectionView.h"

// A front cell showing an interactive in its web view.
class HVQReusableInteractiveView : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    void didInit();

    // Reads through m_interactiveView, which didInit makes, so it must not be called before
    // didInit has run.
    std::shared_ptr<HVQInteractive> const& interactive() const { return m_interactiveView->interactive(); }
    void setInteractive(std::shared_ptr<HVQInteractive> interactive);
    std::shared_ptr<HVQInteractiveView> const& interactiveView() const { return m_interactiveView; }

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::shared_ptr<HVQInteractiveView> m_interactiveView;
};
