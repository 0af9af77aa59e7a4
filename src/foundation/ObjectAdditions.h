#pragma once

#include "platform/core/Value.h"

#include <any>
#include <functional>
#include <memory>

// Kind tests every value answers; a missing value (nullptr) is of no kind.
inline bool isDictionary(core::Value const* value) { return value && value->isDictionary(); }
inline bool isNumber(core::Value const* value) { return value && value->isNumber(); }
inline bool isString(core::Value const* value) { return value && value->isString(); }
inline bool isArray(core::Value const* value) { return value && value->isArray(); }
// The null object of decoded data, which is a value, unlike a missing one.
inline bool isNull(core::Value const* value) { return value && value->isNull(); }

// One object associated with an owner for as long as the owner lives. The
// owner is held weakly, so an association ends with its owner and a later
// object at the same address never sees it.
void setAssociatedObject(std::shared_ptr<void const> const& owner, std::any object);
std::any associatedObjectAny(std::shared_ptr<void const> const& owner);

// The associated object when it is a T, else nothing.
template<typename T> std::shared_ptr<T> associatedObject(std::shared_ptr<void const> const& owner)
{
    std::any object = associatedObjectAny(owner);
    if (auto const* typed = std::any_cast<std::shared_ptr<T>>(&object))
        return *typed;
    return nullptr;
}

// Runs block on the main queue once seconds have passed; nothing for an
// empty block.
void dispatchAfter(double seconds, std::function<void()> block);
