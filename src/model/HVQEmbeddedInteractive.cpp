/*
 * Archives an embedded interactive exactly as its base class does, under its own class name.
 */
#include "model/HVQEmbeddedInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

std::vector<std::string> HVQEmbeddedInteractive::archiveClassHierarchy() const
{
    // Runs from the most derived class to the root and is written by hand, so it must follow any
    // change of base class.
    return { std::string(archiveName), std::string(HVQInteractive::archiveName),
        std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQEmbeddedInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    HVQInteractive::encodeWithCoder(coder);
}

void HVQEmbeddedInteractive::initWithCoder(core::KeyedUnarchiver& coder) { HVQInteractive::initWithCoder(coder); }
