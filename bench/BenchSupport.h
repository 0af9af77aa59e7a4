#pragma once

#include "data/HVQDataManager.h"
#include "model/HVQModelArchive.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/PropertyList.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

namespace benchsupport {

// A fresh folder under $TMPDIR (or /tmp) with the app's container inside it;
// gives the folder, which the caller removes.
inline std::string makeTemporaryContainer()
{
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvq-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    core::Container::setHomeForTesting(pattern + "/hovaquin");
    return pattern;
}

// A section of the stored newspaper: articles with a picture each.
inline std::shared_ptr<HVQSection> makeSection(int index, int articlesPerSection, int topSectionCount)
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(fmt::format("section-{:02}", index));
    section->setTitle(fmt::format("Section {}", index));
    section->setCurrentUniqueID(fmt::format("hash-{}", index));
    section->setHvqRank(index);
    section->setUserSelected(true);
    section->setInTopSections(index < topSectionCount);
    for (int a = 0; a < articlesPerSection; ++a) {
        auto article = std::make_shared<HVQArticle>();
        article->setUrl(fmt::format("https://news.example/{}/2026/12/26/article-{}.html", index, a));
        article->setHeadline(fmt::format("A headline of some length for article {} of section {}", a, index));
        article->setSummary("A summary of two sentences, as the feeds carry them. It says what the article is about.");
        article->setByline("By A. Writer and B. Reporter");
        article->setKicker("Kicker");
        article->setRank(a);
        auto image = std::make_shared<HVQImage>();
        image->setUrl(fmt::format("https://img.example/{}/{}/large.jpg", index, a));
        image->setCaption("A caption under the picture, with a credit after it.");
        image->setCredit("Photographer for the paper");
        image->setRank(0);
        article->addMultimedia(image);
        section->addArticle(article);
    }
    return section;
}

// Archives count sections and their hash list into the container, as the
// store keeps them; gives the archives' paths.
inline std::vector<std::string> writeStoredSections(int count, int articlesPerSection, int topSectionCount)
{
    registerModelArchiveClasses();
    HVQModelHooks::install([](HVQModelHooks& model) {
        model.isPadUserInterface = [] { return true; };
        model.isPhoneUserInterface = [] { return false; };
    });
    auto folder = HVQDataManager::cachesSectionsDirectoryPath();
    (void)core::FileManager::defaultManager().createDirectory(folder, true);
    core::Dictionary list;
    std::vector<std::string> paths;
    for (int index = 0; index < count; ++index) {
        auto section = makeSection(index, articlesPerSection, topSectionCount);
        auto path = HVQDataManager::archivePathForFeedName(section->uniqueFeedName());
        if (!core::KeyedArchiver::archiveRootObject(section, path).ok())
            std::abort();
        paths.push_back(path);
        list.set(section->uniqueFeedName(), section->metadataDictionary());
    }
    auto bytes = core::PropertyList::write(core::Value(std::move(list)), core::PropertyListFormat::Xml);
    if (!bytes || !core::writeFileAtomically(HVQDataManager::sectionHashListPath(), *bytes).ok())
        std::abort();
    return paths;
}
}
