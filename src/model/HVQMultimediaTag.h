#pragma once

#include "model/HVQModelObject.h"

// An embedded-media or ad tag: the asset and its character position in
// the unfiltered body (UTF-16 units). Copy with copy().
class HVQMultimediaTag : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQMultimediaTag";

    HVQMultimediaTag(std::optional<std::int64_t> assetID, std::optional<std::int64_t> position);
    explicit HVQMultimediaTag(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::shared_ptr<HVQMultimediaTag> copy() const { return std::make_shared<HVQMultimediaTag>(m_assetID, m_position); }

    std::optional<std::int64_t> assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> value) { m_assetID = value; }
    std::optional<std::int64_t> position() const { return m_position; }
    void setPosition(std::optional<std::int64_t> value) { m_position = value; }

private:
    std::optional<std::int64_t> m_assetID;
    std::optional<std::int64_t> m_position;
};
