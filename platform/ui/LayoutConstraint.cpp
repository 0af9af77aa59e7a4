/*
 * Turns the active constraints inside a view tree into a weighted least-squares problem and writes
 * the solution back as view frames. setActive puts a constraint in a process-wide registry;
 * LayoutEngine::layout builds a System from it, which gives each participating view four variables
 * (x, y, width and height in the root's space), states constraints, pinned frames and intrinsic
 * sizes as weighted rows, then solves and applies them. Fitting takes the same path but leaves the
 * root's size loose and only returns it. Since priorities become weights, conflicting constraints
 * give a compromise that leans heavily to the stronger one, not an error.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/core/Log.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ui {

namespace {

    struct Registry {
        // Active constraints are kept alive here, as a view keeps its own; one
        // whose first view is gone is dropped on the next look.
        std::vector<std::shared_ptr<LayoutConstraint>> active;
        struct Priorities {
            double hugging[2] { LayoutPriorityDefaultLow, LayoutPriorityDefaultLow };
            double compression[2] { LayoutPriorityDefaultHigh, LayoutPriorityDefaultHigh };
        };
        std::unordered_map<View const*, Priorities> priorities;
    };

    Registry& registry()
    {
        static Registry r;
        return r;
    }

    // Every 250 points of priority multiply the weight by 1000: 250 gives 1e3, 500 gives 1e6, 750
    // gives 1e9 and 1000 gives 1e12. A stronger row therefore outweighs a weaker one without
    // strictly excluding it, and the weaker one still shifts the answer by a tiny amount.
    double weightFor(double priority) { return std::pow(1000.0, std::clamp(priority, 0.0, 1000.0) / 250.0); }

    bool isInside(View const* view, View const& root)
    {
        return view == &root || (view && view->isDescendantOfView(&root));
    }

    // One linear row: Σ coefficient·variable + offset (relation) 0.
    struct Row {
        std::vector<std::pair<std::size_t, double>> terms;
        double offset = 0;
        LayoutRelation relation = LayoutRelation::Equal;
        double weight = 1;
    };

    class System {
    public:
        System(View& root, bool fitting, gfx::Size target)
            : m_root(root)
        {
            // The root goes in first and is the shallowest view, so it keeps index 0 through the
            // stable sort. Variables 0 to 3 are therefore the root's, which buildRows, apply and
            // rootSize rely on.
            add(&root);
            for (auto const& c : registry().active) {
                if (!c->isActive())
                    continue;
                auto* a = c->firstItem();
                if (!a || !isInside(a, root))
                    continue;
                auto* b = c->secondItem();
                // The second view may lie inside the root or be one of its ancestors. An ancestor
                // gets no variables and enters the rows as a constant; a constraint to any other
                // outside view, such as a sibling of the root, is left out of this system.
                if (b && !isInside(b, root) && !root.isDescendantOfView(b))
                    continue;
                m_constraints.push_back(c);
                add(a);
                if (b && isInside(b, root))
                    add(b);
            }
            // Ancestors first, so frames are applied top down.
            std::stable_sort(m_views.begin(), m_views.end(), [](View* l, View* r) { return l->depth() < r->depth(); });
            // The index can only be filled after the sort, because a view's position gives its
            // variables: the view at position 2 owns 8 to 11.
            for (std::size_t i = 0; i < m_views.size(); ++i)
                m_index[m_views[i]] = i;
            m_current.resize(m_views.size() * 4);
            for (std::size_t i = 0; i < m_views.size(); ++i) {
                // The root sits at the origin of its own space whatever its frame in its parent.
                // The other views, however deeply nested, are converted to that same space so that
                // their edges can be compared directly.
                auto frame = i == 0 ? gfx::Rect { 0, 0, root.bounds().size.width, root.bounds().size.height }
                                    : m_views[i]->convertRectToView(m_views[i]->bounds(), &root);
                m_current[4 * i] = frame.origin.x;
                m_current[4 * i + 1] = frame.origin.y;
                m_current[4 * i + 2] = frame.size.width;
                m_current[4 * i + 3] = frame.size.height;
            }
            buildRows(fitting, target);
        }

        bool empty() const { return m_constraints.empty(); }
        std::vector<double> solve();
        void apply(std::vector<double> const& values);
        gfx::Size rootSize(std::vector<double> const& values) const { return { values[2], values[3] }; }

    private:
        void add(View* view)
        {
            if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
                m_views.push_back(view);
        }
        // The attribute as terms over the variables, or a constant for a view outside.
        void expression(View* view, LayoutAttribute attribute, double factor, Row& row) const
        {
            // With no view or no attribute the row gains nothing, so a constraint like width = 100
            // is left with its first item's terms and the constant.
            if (!view || attribute == LayoutAttribute::NotAnAttribute)
                return;
            auto it = m_index.find(view);
            std::size_t base = 0;
            double x = 0, y = 0, w = 0, h = 0;
            bool variable = it != m_index.end();
            if (variable) {
                base = it->second * 4;
            } else {
                auto frame = view->convertRectToView(view->bounds(), &m_root);
                x = frame.origin.x;
                y = frame.origin.y;
                w = frame.size.width;
                h = frame.size.height;
            }
            // An inside view adds a term to be solved for, while an outside one adds its current
            // value to the offset. For a right edge with factor -1, an inside view yields -x - w
            // as terms; an outside view at x 10 with width 90 yields -100 in the offset.
            auto term = [&](std::size_t offset, double value, double coefficient) {
                if (variable)
                    row.terms.push_back({ base + offset, factor * coefficient });
                else
                    row.offset += factor * coefficient * value;
            };
            switch (attribute) {
            case LayoutAttribute::Left:
            case LayoutAttribute::Leading:
                term(0, x, 1);
                break;
            case LayoutAttribute::Right:
            case LayoutAttribute::Trailing:
                term(0, x, 1);
                term(2, w, 1);
                break;
            case LayoutAttribute::Top:
                term(1, y, 1);
                break;
            case LayoutAttribute::Bottom:
                term(1, y, 1);
                term(3, h, 1);
                break;
            case LayoutAttribute::Width:
                term(2, w, 1);
                break;
            case LayoutAttribute::Height:
                term(3, h, 1);
                break;
            case LayoutAttribute::CenterX:
                term(0, x, 1);
                term(2, w, 0.5);
                break;
            case LayoutAttribute::CenterY:
                term(1, y, 1);
                term(3, h, 0.5);
                break;
            case LayoutAttribute::NotAnAttribute:
                break;
            }
        }
        // Written as variable - value = 0, hence the negated offset.
        void fix(std::size_t variable, double value, double priority)
        {
            m_rows.push_back({ { { variable, 1 } }, -value, LayoutRelation::Equal, weightFor(priority) });
        }
        void buildRows(bool fitting, gfx::Size target);

        View& m_root;
        std::vector<View*> m_views;
        std::unordered_map<View*, std::size_t> m_index;
        std::vector<std::shared_ptr<LayoutConstraint>> m_constraints;
        std::vector<double> m_current;
        std::vector<Row> m_rows;
    };

    void System::buildRows(bool fitting, gfx::Size target)
    {
        fix(0, 0, LayoutPriorityRequired);
        fix(1, 0, LayoutPriorityRequired);
        // When fitting, the root's size is only drawn toward the target at the fitting level, so
        // stronger content constraints can set it. In a normal layout its current size is required
        // and the contents must adapt to it.
        if (fitting) {
            fix(2, target.width, LayoutPriorityFittingSizeLevel);
            fix(3, target.height, LayoutPriorityFittingSizeLevel);
        } else {
            fix(2, m_current[2], LayoutPriorityRequired);
            fix(3, m_current[3], LayoutPriorityRequired);
        }
        for (std::size_t i = 1; i < m_views.size(); ++i) {
            auto* view = m_views[i];
            // Such a view keeps its present frame through four required rows, yet other views can
            // still be constrained against it. Its intrinsic size is not consulted.
            if (view->translatesAutoresizingMaskIntoConstraints()) {
                for (std::size_t k = 0; k < 4; ++k)
                    fix(4 * i + k, m_current[4 * i + k], LayoutPriorityRequired);
                continue;
            }
            // Intrinsic size: hugging keeps it from growing, compression
            // resistance from shrinking.
            auto intrinsic = view->intrinsicContentSize();
            double sizes[2] = { intrinsic.width, intrinsic.height };
            for (int axis = 0; axis < 2; ++axis) {
                // A negative intrinsic dimension means the view has no natural size on that axis,
                // so neither row is added.
                if (sizes[axis] < 0)
                    continue;
                std::size_t variable = 4 * i + 2 + static_cast<std::size_t>(axis);
                auto axisName = axis == 0 ? LayoutAxis::Horizontal : LayoutAxis::Vertical;
                // An intrinsic width of 50 becomes w - 50 <= 0 at the hugging priority and w - 50
                // >= 0 at the compression priority. They are separate rows so that growing and
                // shrinking can be resisted with different strength.
                m_rows.push_back({ { { variable, 1 } }, -sizes[axis], LayoutRelation::LessThanOrEqual,
                    weightFor(LayoutEngine::contentHuggingPriority(*view, axisName)) });
                m_rows.push_back({ { { variable, 1 } }, -sizes[axis], LayoutRelation::GreaterThanOrEqual,
                    weightFor(LayoutEngine::contentCompressionResistancePriority(*view, axisName)) });
            }
        }
        for (auto const& c : m_constraints) {
            Row row;
            expression(c->firstItem(), c->firstAttribute(), 1, row);
            // The negated multiplier moves the second item to the left-hand side. For a.right =
            // b.left - 8 the row reads a.x + a.w - b.x + 8 = 0, the constant -8 having been
            // subtracted from the offset.
            expression(c->secondItem(), c->secondAttribute(), -c->multiplier(), row);
            row.offset -= c->constant();
            row.relation = c->relation();
            row.weight = weightFor(c->priority());
            m_rows.push_back(std::move(row));
        }
    }

    double evaluate(Row const& row, std::vector<double> const& values)
    {
        double sum = row.offset;
        for (auto const& [variable, coefficient] : row.terms)
            sum += coefficient * values[variable];
        return sum;
    }

    // Works as an active-set method: solve with the equalities alone, find the worst broken
    // inequality, treat it as an equality from then on, and solve again. Each round builds and
    // eliminates a dense matrix with four variables per view, so the cost climbs steeply with the
    // number of views.
    std::vector<double> System::solve()
    {
        std::size_t n = m_current.size();
        std::vector<bool> activeInequality(m_rows.size(), false);
        std::vector<double> values = m_current;
        // A round either activates one more inequality or stops, and none is ever released, so the
        // row count bounds the loop.
        for (std::size_t round = 0; round <= m_rows.size(); ++round) {
            std::vector<double> normal(n * n, 0);
            std::vector<double> rhs(n, 0);
            // Adds the row's share of the normal equations, which minimise the sum of weight *
            // (terms + offset)². For w - 50 = 0 at weight 1000, that is 1000 on w's diagonal and
            // 50000 on the right-hand side, giving w = 50 when nothing else pulls.
            auto addRow = [&](Row const& row) {
                for (auto const& [i, ci] : row.terms) {
                    for (auto const& [j, cj] : row.terms)
                        normal[i * n + j] += row.weight * ci * cj;
                    rhs[i] -= row.weight * ci * row.offset;
                }
            };
            // Every variable is pulled weakly toward where it is, sizes far
            // more than positions, so a view moved by its constraints keeps
            // its size.
            for (std::size_t v = 0; v < n; ++v)
                addRow({ { { v, 1 } }, -m_current[v], LayoutRelation::Equal, v % 4 >= 2 ? 1.0 : 1e-6 });
            // An inequality that already holds exerts no pull, so it stays out until a round finds
            // it broken.
            for (std::size_t r = 0; r < m_rows.size(); ++r) {
                if (m_rows[r].relation == LayoutRelation::Equal || activeInequality[r])
                    addRow(m_rows[r]);
            }
            // Gaussian elimination with partial pivoting.
            std::vector<std::size_t> order(n);
            for (std::size_t i = 0; i < n; ++i)
                order[i] = i;
            // Weights range from 1e-6 to 1e12 in one matrix, so the largest remaining entry in the
            // column is taken as pivot to limit rounding error.
            for (std::size_t col = 0; col < n; ++col) {
                std::size_t pivot = col;
                for (std::size_t r = col + 1; r < n; ++r)
                    if (std::abs(normal[r * n + col]) > std::abs(normal[pivot * n + col]))
                        pivot = r;
                if (std::abs(normal[pivot * n + col]) < 1e-300)
                    continue;
                if (pivot != col) {
                    for (std::size_t k = 0; k < n; ++k)
                        std::swap(normal[col * n + k], normal[pivot * n + k]);
                    std::swap(rhs[col], rhs[pivot]);
                }
                for (std::size_t r = col + 1; r < n; ++r) {
                    double f = normal[r * n + col] / normal[col * n + col];
                    if (f == 0)
                        continue;
                    for (std::size_t k = col; k < n; ++k)
                        normal[r * n + k] -= f * normal[col * n + k];
                    rhs[r] -= f * rhs[col];
                }
            }
            // Runs from the last variable back, because each one needs the values after it to be
            // final for this round. A variable whose pivot is practically zero keeps its current
            // value.
            for (std::size_t col = n; col-- > 0;) {
                double sum = rhs[col];
                for (std::size_t k = col + 1; k < n; ++k)
                    sum -= normal[col * n + k] * values[k];
                values[col] = std::abs(normal[col * n + col]) < 1e-300 ? m_current[col] : sum / normal[col * n + col];
            }
            // The most violated inequality joins the active set.
            std::size_t worst = m_rows.size();
            double worstViolation = 1e-6;
            for (std::size_t r = 0; r < m_rows.size(); ++r) {
                auto const& row = m_rows[r];
                if (row.relation == LayoutRelation::Equal || activeInequality[r])
                    continue;
                double value = evaluate(row, values);
                // Both relations are brought to one sign, where a positive number means broken: w
                // - 50 <= 0 with w = 60 gives 10, and w - 50 >= 0 with w = 40 also gives 10.
                double violation = row.relation == LayoutRelation::LessThanOrEqual ? value : -value;
                // Scaling by weight brings in strong constraints first: 0.01 points off at
                // priority 750 counts as 1e7, while 10 points off at priority 250 counts as 1e4.
                if (violation * row.weight > worstViolation) {
                    worstViolation = violation * row.weight;
                    worst = r;
                }
            }
            if (worst == m_rows.size())
                break;
            activeInequality[worst] = true;
        }
        // Points to a millionth: the heavy weights leave tiny residues.
        for (auto& v : values)
            v = std::round(v * 1e6) / 1e6;
        return values;
    }

    void System::apply(std::vector<double> const& values)
    {
        // Starts at 1 because the root's own frame is not changed here; its size was an input to
        // the solve.
        for (std::size_t i = 1; i < m_views.size(); ++i) {
            auto* view = m_views[i];
            if (view->translatesAutoresizingMaskIntoConstraints())
                continue;
            auto* superview = view->superview();
            if (!superview)
                continue;
            gfx::Point origin { values[4 * i], values[4 * i + 1] };
            // Solved origins are in the root's space while a frame is in its superview's. The
            // conversion depends on the superview already having its new frame, which the
            // ancestors-first order provides.
            auto local = m_root.convertPointToView(origin, superview);
            // Nothing in the rows forbids a negative size, so one is cut to zero here.
            gfx::Rect frame { local.x, local.y, std::max(0.0, values[4 * i + 2]), std::max(0.0, values[4 * i + 3]) };
            if (view->frame() != frame)
                view->setFrame(frame);
        }
    }

}

// --- LayoutConstraint

LayoutConstraint::LayoutConstraint(std::shared_ptr<View> const& item1, LayoutAttribute attribute1,
    LayoutRelation relation, std::shared_ptr<View> const& item2, LayoutAttribute attribute2, double multiplier,
    double constant)
    : m_item1(item1)
    , m_attribute1(attribute1)
    , m_relation(relation)
    , m_item2(item2)
    , m_attribute2(item2 ? attribute2 : LayoutAttribute::NotAnAttribute)
    , m_multiplier(multiplier)
    , m_constant(constant)
{
}

// Activation calls shared_from_this, which needs the object to be owned by a shared_ptr, as it is
// when created here. Without a second item, the constructor replaces the second attribute with
// NotAnAttribute.
std::shared_ptr<LayoutConstraint> LayoutConstraint::make(std::shared_ptr<View> const& item1, LayoutAttribute attribute1,
    LayoutRelation relation, std::shared_ptr<View> const& item2, LayoutAttribute attribute2, double multiplier,
    double constant)
{
    return std::make_shared<LayoutConstraint>(item1, attribute1, relation, item2, attribute2, multiplier, constant);
}

void LayoutConstraint::invalidate()
{
    if (auto item = m_item1.lock()) {
        // Layout is requested on the first item's superview, or on the item itself when it has
        // none. If the item has been destroyed there is nothing to lay out.
        View* target = item->superview() ? item->superview() : item.get();
        target->setNeedsLayout();
    }
}

void LayoutConstraint::setConstant(double constant)
{
    m_constant = constant;
    if (m_active)
        invalidate();
}

void LayoutConstraint::setPriority(double priority)
{
    m_priority = std::clamp(priority, 1.0, 1000.0);
    if (m_active)
        invalidate();
}

void LayoutConstraint::setActive(bool active)
{
    UI_MAIN_THREAD();
    if (active == m_active)
        return;
    m_active = active;
    auto& list = registry().active;
    // The same pass removes this constraint and any whose first view is gone, so activating adds
    // exactly one entry.
    std::erase_if(list, [this](auto const& c) { return c.get() == this || !c->firstItem(); });
    if (active)
        list.push_back(shared_from_this());
    invalidate();
}

void LayoutConstraint::activateConstraints(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints)
{
    for (auto const& c : constraints)
        c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(std::vector<std::shared_ptr<LayoutConstraint>> const& constraints)
{
    for (auto const& c : constraints)
        c->setActive(false);
}

// Accepts one direction and one bracketed view name, with an optional superview bar and margin at
// either end. "H:|-8-[a]-8-|" gives a.leading = superview.leading + 8 and superview.trailing =
// a.trailing + 8. Without bars the result is a successful empty list.
core::Result<std::vector<std::shared_ptr<LayoutConstraint>>> LayoutConstraint::constraintsWithVisualFormat(
    std::string_view format, std::map<std::string, std::shared_ptr<View>> const& views)
{
    auto fail
        = [&] { return core::Error("com.hovaquin.ui.layout", 1, "Unsupported visual format: " + std::string(format)); };
    bool horizontal;
    if (format.starts_with("H:"))
        horizontal = true;
    else if (format.starts_with("V:"))
        horizontal = false;
    else
        return fail();
    std::string_view rest = format.substr(2);
    // Strips one end's bar and margin from the text. No bar leaves the margin unset, so no
    // constraint is made for that end; a bare bar means 0. It returns false only when a dash has
    // no partner. Text between dashes that is not a number reads as 0, as strtod reports it.
    auto edge = [](std::string_view& text, bool leading, std::optional<double>& margin) -> bool {
        // "|", "|-8-" (leading) or "|", "-8-|" (trailing).
        if (leading) {
            if (!text.starts_with("|"))
                return true;
            text.remove_prefix(1);
            margin = 0;
            if (text.starts_with("-")) {
                auto end = text.find('-', 1);
                if (end == std::string_view::npos)
                    return false;
                margin = std::strtod(std::string(text.substr(1, end - 1)).c_str(), nullptr);
                text.remove_prefix(end + 1);
            }
            return true;
        }
        if (!text.ends_with("|"))
            return true;
        text.remove_suffix(1);
        margin = 0;
        if (text.ends_with("-")) {
            // For "[a]-8-" the search skips the final dash and finds the one at 3, so the margin
            // is "8" and "[a]" remains.
            auto start = text.rfind('-', text.size() - 2);
            if (start == std::string_view::npos)
                return false;
            margin = std::strtod(std::string(text.substr(start + 1, text.size() - start - 2)).c_str(), nullptr);
            text.remove_suffix(text.size() - start);
        }
        return true;
    };
    std::optional<double> leadingMargin;
    std::optional<double> trailingMargin;
    if (!edge(rest, true, leadingMargin) || !edge(rest, false, trailingMargin))
        return fail();
    if (!rest.starts_with("[") || !rest.ends_with("]"))
        return fail();
    std::string name(rest.substr(1, rest.size() - 2));
    auto it = views.find(name);
    if (it == views.end() || !it->second)
        return fail();
    auto view = it->second;
    auto superview = view->superviewHandle();
    if (!superview && (leadingMargin || trailingMargin))
        return fail();
    std::vector<std::shared_ptr<LayoutConstraint>> result;
    if (leadingMargin)
        result.push_back(make(view, horizontal ? LayoutAttribute::Leading : LayoutAttribute::Top, LayoutRelation::Equal,
            superview, horizontal ? LayoutAttribute::Leading : LayoutAttribute::Top, 1, *leadingMargin));
    // The superview comes first here so that a positive margin points inward: with a superview 320
    // wide and a margin of 8, the view's trailing edge lands at 312.
    if (trailingMargin)
        result.push_back(
            make(superview, horizontal ? LayoutAttribute::Trailing : LayoutAttribute::Bottom, LayoutRelation::Equal,
                view, horizontal ? LayoutAttribute::Trailing : LayoutAttribute::Bottom, 1, *trailingMargin));
    return result;
}

// --- LayoutEngine

void LayoutEngine::layout(View& root)
{
    if (!hasConstraints(root))
        return;
    System system(root, false, {});
    // Can still be empty after the check above, which looks at first items only, while System also
    // leaves out constraints whose second view is out of reach.
    if (system.empty())
        return;
    system.apply(system.solve());
}

// Solves without applying, so no frame changes. With no usable constraints the answer is the
// view's current size, not the target.
gfx::Size LayoutEngine::systemLayoutSizeFittingSize(View& view, gfx::Size target)
{
    System system(view, true, target);
    if (system.empty())
        return view.bounds().size;
    return system.rootSize(system.solve());
}

bool LayoutEngine::hasConstraints(View const& root)
{
    // Also releases constraints whose first view is gone, so the registry does not keep them alive
    // until the next activation.
    std::erase_if(registry().active, [](auto const& c) { return !c->firstItem(); });
    for (auto const& c : registry().active) {
        if (c->isActive() && isInside(c->firstItem(), root))
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<LayoutConstraint>> LayoutEngine::activeConstraints()
{
    std::vector<std::shared_ptr<LayoutConstraint>> result;
    for (auto const& c : registry().active)
        if (c->isActive() && c->firstItem())
            result.push_back(c);
    return result;
}

double LayoutEngine::contentHuggingPriority(View const& view, LayoutAxis axis)
{
    auto it = registry().priorities.find(&view);
    // A view without an entry gets the default, and asking does not create one. The axis's integer
    // value indexes a two-element array, so it must be 0 or 1.
    return it == registry().priorities.end() ? LayoutPriorityDefaultLow : it->second.hugging[static_cast<int>(axis)];
}

void LayoutEngine::setContentHuggingPriority(View& view, double priority, LayoutAxis axis)
{
    // The first set creates the entry with defaults in its other slots, so changing horizontal
    // hugging leaves vertical hugging and both compression values as they were.
    registry().priorities[&view].hugging[static_cast<int>(axis)] = priority;
    view.setNeedsLayout();
}

double LayoutEngine::contentCompressionResistancePriority(View const& view, LayoutAxis axis)
{
    auto it = registry().priorities.find(&view);
    return it == registry().priorities.end() ? LayoutPriorityDefaultHigh
                                             : it->second.compression[static_cast<int>(axis)];
}

void LayoutEngine::setContentCompressionResistancePriority(View& view, double priority, LayoutAxis axis)
{
    registry().priorities[&view].compression[static_cast<int>(axis)] = priority;
    view.setNeedsLayout();
}

void LayoutEngine::resetForTesting() { registry() = Registry(); }

}
