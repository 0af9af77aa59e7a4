#pragma once

#include <memory>

class HVQSection;

// Receiver of the sections a feed reader finishes; the data manager stores
// and announces them.
class iDataParserDelegate {
public:
    virtual ~iDataParserDelegate() = default;
    virtual void insertOrUpdateSection(std::shared_ptr<HVQSection> const& section, bool isUpdatingAllSections) = 0;
    virtual void allSectionsParsed() { }
};
