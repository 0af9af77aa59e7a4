/*
 * Stores no fields of its own: archiving is passed straight to the interactive base, and the class
 * differs in the archive by its name and hierarchy.
 */
#include "model/HVQTapToLaunchInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

std::vector<std::string> HVQTapToLaunchInteractive::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQInteractive::archiveName),
        std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQTapToLaunchInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    HVQInteractive::encodeWithCoder(coder);
}

void HVQTapToLaunchInteractive::initWithCoder(core::KeyedUnarchiver& coder) { HVQInteractive::initWithCoder(coder); }
