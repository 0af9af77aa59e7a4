#pragma once

#include "platform/core/Value.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// The lock that guards an object while a helper changes it, shared by every
// helper that is handed the same object (a recursive lock per address, as
// the platform's object locks are).
std::unique_lock<std::recursive_mutex> lockObject(void const* object);

namespace foundation_detail {

// Equality as the elements define it: objects behind pointers compare with
// their isEqual when they have one, everything else with ==.
template<typename T> bool elementsEqual(T const& a, T const& b)
{
    if constexpr (requires { a->isEqual(*b); })
        return a == b || (a && b && a->isEqual(*b));
    else
        return a == b;
}

std::mt19937& randomEngine();

}

// A new array without every element equal to object.
template<typename T, typename A>
std::vector<T, A> arrayByRemovingObject(std::vector<T, A> const& array, T const& object)
{
    std::vector<T, A> copy;
    copy.reserve(array.size());
    for (auto const& element : array) {
        if (!foundation_detail::elementsEqual(element, object))
            copy.push_back(element);
    }
    return copy;
}

// The element at index, or nothing when index is not below the count.
template<typename T>
std::shared_ptr<T> safeObjectAtIndex(std::vector<std::shared_ptr<T>> const& array, std::size_t index)
{
    return index < array.size() ? array[index] : nullptr;
}

template<typename T, typename A> T const* safeObjectAtIndex(std::vector<T, A> const& array, std::size_t index)
{
    return index < array.size() ? &array[index] : nullptr;
}

template<typename T, typename A> T const* safeObjectAtIndex(std::vector<T, A>&&, std::size_t) = delete;

// A Value receiver that is not an array has no elements.
inline core::Value const* safeObjectAtIndex(core::Value const& array, std::size_t index)
{
    auto const* elements = array.asArray();
    return elements ? safeObjectAtIndex(*elements, index) : nullptr;
}
core::Value const* safeObjectAtIndex(core::Value&&, std::size_t) = delete;

// A copy in random order (Fisher-Yates from the last element down); arrays
// of fewer than two elements come back unchanged.
template<typename T, typename Engine> std::vector<T> shuffledArray(std::vector<T> array, Engine& engine)
{
    for (std::size_t i = array.size(); i > 1; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        std::size_t j = pick(engine);
        if (j != i - 1)
            std::swap(array[i - 1], array[j]);
    }
    return array;
}

template<typename T> std::vector<T> shuffledArray(std::vector<T> array)
{
    return shuffledArray(std::move(array), foundation_detail::randomEngine());
}

// Appends under the array's lock; nothing is appended for a missing object.
template<typename T, typename U> void safelyAddObject(std::vector<std::shared_ptr<T>>& array, std::shared_ptr<U> object)
{
    if (!object)
        return;
    auto lock = lockObject(&array);
    array.push_back(std::move(object));
}

template<typename T, typename A> void safelyAddObject(std::vector<T, A>& array, T const* object)
{
    if (!object)
        return;
    auto lock = lockObject(&array);
    array.push_back(*object);
}

template<typename T, typename A> void safelyAddObject(std::vector<T, A>& array, std::optional<T> object)
{
    if (!object)
        return;
    auto lock = lockObject(&array);
    array.push_back(std::move(*object));
}

// Removes every element equal to object under the array's lock.
template<typename T, typename A> void safelyRemoveObject(std::vector<T, A>& array, T const* object)
{
    if (!object)
        return;
    T target = *object; // the object may be an element of the array itself
    auto lock = lockObject(&array);
    std::erase_if(array, [&](T const& element) { return foundation_detail::elementsEqual(element, target); });
}

template<typename T, typename U>
void safelyRemoveObject(std::vector<std::shared_ptr<T>>& array, std::shared_ptr<U> const& object)
{
    if (!object)
        return;
    std::shared_ptr<T> target = object;
    safelyRemoveObject(array, &target);
}
