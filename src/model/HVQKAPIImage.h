#pragma once

#include "model/HVQKAPIMultimedia.h"

// A still picture as the content API gives it.
class HVQKAPIImage : public HVQKAPIMultimedia {
public:
    static constexpr Kind itemKind = Kind::Image;
    Kind kind() const override { return itemKind; }

    std::optional<double> width() const { return m_width; }
    void setWidth(std::optional<double> value) { m_width = std::move(value); }
    std::optional<double> height() const { return m_height; }
    void setHeight(std::optional<double> value) { m_height = std::move(value); }

    // Width and height compare as floats; a width under 640 pixels never leads.
    std::shared_ptr<HVQKAPIImage> multimediaImage() const override;
    bool isTall() const override { return m_width.value_or(0) <= m_height.value_or(0); }
    bool canBeHero() const override;

private:
    std::optional<double> m_width;
    std::optional<double> m_height;
};
