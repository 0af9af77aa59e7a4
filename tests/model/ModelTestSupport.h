/*
 * Shared support for the model tests: a fixture that puts process-wide state back to a known
 * point, short builders for model objects, and helpers that send an object through the keyed
 * archiver and back. A test derives from ModelTest, installs the hooks it needs, and decodes
 * either a real object with roundTrip or chosen keys with decodeHandMade, which itself goes
 * through roundTrip.
 */
#pragma once

#include "model/HVQModelArchive.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "platform/core/Coding.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace model_test {

// Every test starts with neutral hooks and the model's classes registered.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVQModelHooks::resetForTesting();
        core::ArchiveClassRegistry::resetForTesting();
        core::KeyedUnarchiver::resetForTesting();
        // Registration comes after the registry reset, which would otherwise wipe it.
        registerModelArchiveClasses();
    }
    // Hooks often capture a test's locals by reference, so they must not outlive the test.
    void TearDown() override { HVQModelHooks::resetForTesting(); }
};

inline std::shared_ptr<HVQArticle> article(std::string url, std::int64_t rank = 0)
{
    auto result = std::make_shared<HVQArticle>();
    result->setUrl(std::move(url));
    result->setRank(rank);
    return result;
}

inline std::shared_ptr<HVQImage> image(double width, double height, std::int64_t rank = 0)
{
    auto result = std::make_shared<HVQImage>();
    result->setWidth(width);
    result->setHeight(height);
    result->setRank(rank);
    return result;
}

inline std::shared_ptr<HVQSection> section(std::string feedName)
{
    auto result = std::make_shared<HVQSection>();
    result->setUniqueFeedName(std::move(feedName));
    return result;
}

// Changes these two hooks and leaves the others as installed, so it can be called in the middle of
// a test.
inline void usePhone()
{
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.isPhoneUserInterface = [] { return true; };
        model.isPadUserInterface = [] { return false; };
    });
}

// Writes whatever keys a test wants under a model class's archive name, so
// a test can make archives an older or damaged build would have written.
class HandMadeArchiveObject : public core::Coding {
public:
    HandMadeArchiveObject(std::string className, std::function<void(core::KeyedArchiver&)> encode)
        : m_className(std::move(className))
        , m_encode(std::move(encode))
    {
    }
    // The archive gets this name in place of the helper's own, so decoding builds the model class
    // registered under it.
    std::string_view archiveClassName() const override { return m_className; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override { m_encode(coder); }

private:
    std::string m_className;
    std::function<void(core::KeyedArchiver&)> m_encode;
};

// A failed step records a test failure and gives nullptr instead of stopping, so callers assert
// the result before using it.
template<typename T> std::shared_ptr<T> roundTrip(std::shared_ptr<core::Coding const> const& object)
{
    auto bytes = core::KeyedArchiver::archivedData(object);
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().localizedDescription());
    if (!bytes)
        return nullptr;
    auto decoded = core::KeyedUnarchiver::unarchiveObject<T>(*bytes);
    EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error().localizedDescription());
    return decoded ? *decoded : nullptr;
}

template<typename T>
std::shared_ptr<T> decodeHandMade(std::string className, std::function<void(core::KeyedArchiver&)> encode)
{
    return roundTrip<T>(std::make_shared<HandMadeArchiveObject>(std::move(className), std::move(encode)));
}

}
