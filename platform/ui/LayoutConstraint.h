#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class LayoutAttribute : int {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};
enum class LayoutRelation : int { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };
enum class LayoutAxis : int { Horizontal = 0, Vertical = 1 };

inline constexpr double LayoutPriorityRequired = 1000;
inline constexpr double LayoutPriorityDefaultHigh = 750;
inline constexpr double LayoutPriorityDefaultLow = 250;
inline constexpr double LayoutPriorityFittingSizeLevel = 50;

// item1.attr1 (relation) multiplier × item2.attr2 + constant. Views are
// held weakly; a constraint whose view is gone takes no part.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    LayoutConstraint(std::shared_ptr<View> const& item1, LayoutAttribute attribute1, LayoutRelation relation,
        std::shared_ptr<View> const& item2, LayoutAttribute attribute2, double multiplier, double constant);
    static std::shared_ptr<LayoutConstraint> make(std::shared_ptr<View> const& item1, LayoutAttribute attribute1,
        LayoutRelation relation, std::shared_ptr<View> const& item2, LayoutAttribute attribute2, double multiplier = 1,
        double constant = 0);

    // "H:|[v]|", "V:|[v]|", "V:[v]|", "V:|[v]" and the same with "-n-"
    // margins: v's edges to its superview's. Other forms are an error.
    static core::Result<std::vector<std::shared_ptr<LayoutConstraint>>> constraintsWithVisualFormat(
        std::string_view format, std::map<std::string, std::shared_ptr<View>> const& views);
    static void activateConstraints(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints);
    static void deactivateConstraints(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints);

    View* firstItem() const { return m_item1.lock().get(); }
    View* secondItem() const { return m_item2.lock().get(); }
    std::shared_ptr<View> firstItemHandle() const { return m_item1.lock(); }
    std::shared_ptr<View> secondItemHandle() const { return m_item2.lock(); }
    LayoutAttribute firstAttribute() const { return m_attribute1; }
    LayoutAttribute secondAttribute() const { return m_attribute2; }
    LayoutRelation relation() const { return m_relation; }
    double multiplier() const { return m_multiplier; }
    double constant() const { return m_constant; }
    void setConstant(double constant);
    double priority() const { return m_priority; }
    void setPriority(double priority);
    bool isActive() const { return m_active; }
    void setActive(bool active);

private:
    void invalidate();
    std::weak_ptr<View> m_item1;
    LayoutAttribute m_attribute1;
    LayoutRelation m_relation;
    std::weak_ptr<View> m_item2;
    LayoutAttribute m_attribute2;
    double m_multiplier;
    double m_constant;
    double m_priority = LayoutPriorityRequired;
    bool m_active = false;
};

// Solves the active constraints among a view and its descendants, in the
// view's coordinates: required constraints exactly (by a heavy weight),
// the others by least squares weighted 1000^(priority/250), inequalities
// by an active set, and a weak pull toward the current frames so an
// under-determined layout keeps them. Controllers run it for their root
// view before its layoutSubviews; other views call layout() themselves.
class LayoutEngine {
public:
    static void layout(View& root);
    // The smallest (or, with a large target, the largest) size the view's
    // constraints allow near target.
    static gfx::Size systemLayoutSizeFittingSize(View& view, gfx::Size target);
    // True when an active constraint names the view or one of its descendants.
    static bool hasConstraints(View const& root);
    static std::vector<std::shared_ptr<LayoutConstraint>> activeConstraints();

    static double contentHuggingPriority(View const& view, LayoutAxis axis);
    static void setContentHuggingPriority(View& view, double priority, LayoutAxis axis);
    static double contentCompressionResistancePriority(View const& view, LayoutAxis axis);
    static void setContentCompressionResistancePriority(View& view, double priority, LayoutAxis axis);

    static void resetForTesting();
};

}
