// Pagers the front opens in this binary are the stand-in.

#include "fronts/StandInArticlePager.h"

namespace {

[[maybe_unused]] bool const standIn
    = (HVQArticlePagerHooks::setFallbackForTesting(&fronttest::makeStandInArticlePager), true);

}
