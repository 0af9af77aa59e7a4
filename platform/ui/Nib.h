#pragma once

#include "platform/ui/Forward.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What one instantiation of an interface file made: its top-level views
// and the outlets it named.
struct NibContents {
    std::vector<std::shared_ptr<View>> topLevelViews;
    std::map<std::string, std::shared_ptr<View>, std::less<>> outlets;

    std::shared_ptr<View> outlet(std::string_view name) const;
};

// Interface files as code: a builder registered once under the file's name
// makes the views and names the outlets; every instantiation runs it anew,
// then sends awakeFromNib to every view it made, parents first.
class Nib {
public:
    using Builder = std::function<void(NibContents&)>;

    static void registerNib(std::string name, Builder builder);
    // Null when no file of that name exists.
    static std::shared_ptr<Nib> nibWithName(std::string_view name);
    static bool exists(std::string_view name);
    static void resetForTesting();

    explicit Nib(std::string name, Builder builder);
    std::string const& name() const { return m_name; }
    NibContents instantiate() const;

private:
    std::string m_name;
    Builder m_builder;
};

}
