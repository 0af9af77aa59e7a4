/*
 * Adds a one-column default to an interactive and otherwise leaves archiving to HVQInteractive, so
 * no field of its own goes into the archive.
 */
#include "model/HVQRankableInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

std::vector<std::string> HVQRankableInteractive::archiveClassHierarchy() const
{
    // Every ancestor's archive name is listed in order, nearest first.
    return { std::string(archiveName), std::string(HVQInteractive::archiveName),
        std::string(HVQMultimedia::archiveName), "NSObject" };
}

HVQRankableInteractive::HVQRankableInteractive() { setNumberOfColumns(1); }

void HVQRankableInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    HVQInteractive::encodeWithCoder(coder);
}

void HVQRankableInteractive::initWithCoder(core::KeyedUnarchiver& coder) { HVQInteractive::initWithCoder(coder); }
