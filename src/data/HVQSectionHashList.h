#pragma once

#include "platform/core/DispatchQueue.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The section hash list on disk: an XML property list whose root maps each
// unique feed name to its section-info dictionary.
//
// Every read, change and write of the file runs on one serial queue, and a
// change is read, applied and written back inside one block on it, so two
// writers on different threads never lose each other's entries. The file is
// replaced atomically. A file that cannot be read (no read right, a folder,
// too big) or does not read as a dictionary is moved aside (".damaged") and
// reads as absent; one that cannot even be moved aside is never written over.
class HVQSectionHashList {
public:
    explicit HVQSectionHashList(std::string path);

    std::string const& path() const { return m_path; }

    // The stored list; none when the file is missing or damaged.
    std::optional<core::Dictionary> read() const;
    // The stored list (empty when none) with each updated entry set under its
    // "uniqueFeedName" and then each excluded name removed.
    core::Dictionary merged(
        std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const;
    // Writes the whole list; the previous file stays when the write fails.
    // Failures come back to the caller, which says what it was writing.
    core::Result<void> write(core::Dictionary const& list) const;
    // merged() then write(), as one step on the queue.
    core::Result<void> update(
        std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const;
    // Deletes the file; false when there was nothing to delete or it failed.
    bool remove() const;

    // The queue that owns the file ("com.hovaquin.sectionHashListQueue").
    static std::shared_ptr<core::DispatchQueue> queue();

private:
    // The stored list or none; an error only when a file is there that can
    // neither be read nor moved aside.
    core::Result<std::optional<core::Dictionary>> readOnQueue() const;
    static core::Dictionary mergedInto(core::Dictionary list, std::vector<core::Value> const& updatedEntries,
        std::vector<std::string> const& excludedNames);
    core::Result<core::Dictionary> mergedOnQueue(
        std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const;
    core::Result<void> writeOnQueue(core::Dictionary const& list) const;

    std::string m_path;
};
