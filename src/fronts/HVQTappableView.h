#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <optional>

class HVQModelObject;
class HVQTouchDownView;

// What a tappable front item tells the front: touch-down state changes
// (1 while a finger is down, 0 after) and completed taps.
class HVQTappableViewDelegate {
public:
    virtual ~HVQTappableViewDelegate() = default;
    virtual void tappableViewDidModifyState(HVQTouchDownView&, unsigned /*touchDownState*/) { }
    virtual void tappableViewWasTapped(HVQTouchDownView&) { }
};

// A front item that knows where it stands and what it shows.
class HVQTouchDownView {
public:
    virtual ~HVQTouchDownView() = default;
    virtual std::optional<ui::IndexPath> indexPath() const = 0;
    virtual void setIndexPath(std::optional<ui::IndexPath> indexPath) = 0;
    virtual std::shared_ptr<HVQModelObject> representedObject() const = 0;
    virtual void setRepresentedObject(std::shared_ptr<HVQModelObject> object) = 0;
    virtual std::shared_ptr<HVQTappableViewDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<HVQTappableViewDelegate> delegate) = 0;
};
