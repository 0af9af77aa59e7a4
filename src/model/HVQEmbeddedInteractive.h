/*
 * Sets embedded pages apart from other interactives by archive name and analytics label, adding no
 * state of its own.
 */
#pragma once

#include "model/HVQInteractive.h"

// A web page embedded in a front.
class HVQEmbeddedInteractive : public HVQInteractive {
public:
    static constexpr std::string_view archiveName = "HVQEmbeddedInteractive";

    HVQEmbeddedInteractive() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // Overrides the base label, so a call through an HVQInteractive reference reports the embedded
    // kind.
    std::string_view analyticsType() const override { return "Embedded Interactive"; }
};
