#pragma once

// Lives with the table rows, which the search screens share.
#include "lists/HVQTextKitLabelHostView.h"
