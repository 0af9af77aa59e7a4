/*
 * Gives an interactive a separate type and archive name, without adding state to it.
 */
#pragma once

#include "model/HVQInteractive.h"

// An interactive opened by a tap.
class HVQTapToLaunchInteractive : public HVQInteractive {
public:
    static constexpr std::string_view archiveName = "HVQTapToLaunchInteractive";

    HVQTapToLaunchInteractive() = default;
    // Not marked as an override, so call it on this type to decode the object.
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;
};
