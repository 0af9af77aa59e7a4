#pragma once

#include <memory>
#include <string_view>

namespace gfx {
class Image;
}

// The comment screens' artwork: a bundle file when there is one, else
// drawn here (badges, check marks, the write button).
std::shared_ptr<gfx::Image> HVQCommentImageNamed(std::string_view name);
