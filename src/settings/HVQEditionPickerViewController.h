/*
 * Declares the controller that owns the edition card and the delegate interface through which it
 * reports the result. The card exists from the loading of the view onwards, so editionPickerView
 * is null before that.
 */
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>

class HVQEditionPickerView;

// Held weakly by the controller, so its implementer must be kept alive elsewhere; once it is gone,
// the choice is still stored and announced.
class HVQEditionPickerViewControllerDelegate {
public:
    virtual ~HVQEditionPickerViewControllerDelegate() = default;
    virtual void didFinishEditionSelectionWithEdition(std::uint64_t edition) = 0;
    // The empty body makes this one optional for implementers, unlike the pure virtual method
    // above.
    virtual void didSelectEdition(std::uint64_t) { }
};

// The first-run question of which edition to read, on a card over the
// dimmed app. OK, or a tap beside the card, makes the choice effective:
// stored, told to the delegate and announced with HVQEditionSelected.
class HVQEditionPickerViewController : public ui::ViewController {
public:
    HVQEditionPickerViewController() = default;
    ~HVQEditionPickerViewController() override;
    std::string className() const override { return "HVQEditionPickerViewController"; }

    std::shared_ptr<HVQEditionPickerView> const& editionPickerView() const { return m_editionPickerView; }
    std::function<void()> const& closeButtonAction() const { return m_closeButtonAction; }
    void setCloseButtonAction(std::function<void()> action);
    std::weak_ptr<HVQEditionPickerViewControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQEditionPickerViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    // Can be called before the view is loaded, but then the origin is not yet a real position.
    gfx::Rect editionPickerViewFrame() const;
    void makeEditionSelectionEffective();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override;

private:
    void setupCardView();
    void registerForNotifications();
    void scrollToFirstRow();

    std::shared_ptr<HVQEditionPickerView> m_editionPickerView;
    std::function<void()> m_closeButtonAction;
    // Follows whether the last action passed to setCloseButtonAction was non-empty.
    bool m_hasCloseButtonAction = false;
    std::weak_ptr<HVQEditionPickerViewControllerDelegate> m_delegate;
    core::ObserverToken m_backgroundObserver;
};
