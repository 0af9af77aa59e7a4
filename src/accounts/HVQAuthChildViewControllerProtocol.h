/*
 * Lets a log-in page and the pager that holds it talk without either knowing the other's concrete
 * class. Mode and instruction text are set on the page; the page asks for a context change or a
 * dismissal through its containing delegate, passing itself so that one delegate can tell several
 * pages apart.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

using HVQAuthMode = long;
inline constexpr HVQAuthMode HVQAuthModeLogin = 0;
inline constexpr HVQAuthMode HVQAuthModeCreateAccount = 1;

using HVQAuthPage = long;
inline constexpr HVQAuthPage HVQAuthPageSocial = 0;
inline constexpr HVQAuthPage HVQAuthPageNative = 1;

using HVQAuthDismissStatus = long;
inline constexpr HVQAuthDismissStatus HVQAuthDismissStatusCancelled = 0;
inline constexpr HVQAuthDismissStatus HVQAuthDismissStatusSucceeded = 1;

// Declared ahead because each interface names the other in its signatures.
class HVQAuthChildViewControllerProtocol;

// The log-in pager, as its pages see it.
class HVQAuthChildViewControllerContainingDelegate {
public:
    virtual ~HVQAuthChildViewControllerContainingDelegate() = default;
    virtual void changeContextFromAuthChildViewController(HVQAuthChildViewControllerProtocol& page) = 0;
    virtual void authChildViewControllerDismissWithStatus(
        HVQAuthChildViewControllerProtocol& page, HVQAuthDismissStatus status)
        = 0;
};

// A page of the log-in pager.
class HVQAuthChildViewControllerProtocol {
public:
    virtual ~HVQAuthChildViewControllerProtocol() = default;
    virtual std::optional<std::string> const& instructionText() const = 0;
    virtual void setInstructionText(std::optional<std::string> text) = 0;
    virtual HVQAuthMode mode() const = 0;
    virtual void setMode(HVQAuthMode mode) = 0;
    virtual std::shared_ptr<HVQAuthChildViewControllerContainingDelegate> containingDelegate() const = 0;
    // The page takes a weak reference, so it does not keep its pager alive.
    virtual void setContainingDelegate(std::weak_ptr<HVQAuthChildViewControllerContainingDelegate> delegate) = 0;
};
