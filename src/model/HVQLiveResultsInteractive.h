/*
 * Adds a span flag and a height for each orientation to an interactive, and keeps all three
 * through archiving. A new field needs a line in both encodeWithCoder and initWithCoder, or it is
 * lost on reload.
 */
#pragma once

#include "model/HVQInteractive.h"

// Live results above a front.
class HVQLiveResultsInteractive : public HVQInteractive {
public:
    // Also the name the class is registered under, so changing it affects archives already
    // written.
    static constexpr std::string_view archiveName = "HVQLiveResultsInteractive";

    HVQLiveResultsInteractive() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    bool isSpanInteractive() const { return m_isSpanInteractive; }
    void setIsSpanInteractive(bool value) { m_isSpanInteractive = value; }
    double portraitHeight() const { return m_portraitHeight; }
    void setPortraitHeight(double value) { m_portraitHeight = value; }
    double landscapeHeight() const { return m_landscapeHeight; }
    void setLandscapeHeight(double value) { m_landscapeHeight = value; }
    std::string_view analyticsType() const override { return "Live Results"; }

private:
    bool m_isSpanInteractive = false;
    // Both heights are 0 until set; the setters accept any number unchecked.
    double m_portraitHeight = 0;
    double m_landscapeHeight = 0;
};
