#pragma once

#include "model/HVQInteractive.h"

// An interactive in a ranked slot of a section feed; one column.
class HVQRankableInteractive : public HVQInteractive {
public:
    static constexpr std::string_view archiveName = "HVQRankableInteractive";

    HVQRankableInteractive();
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;
};
