// Kept apart: the multimedia cell's header and the row compositor's both
// name the lede key of multimedia records.
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"

#include "fronts/HVQCollectionViewAttributes.h"

// Declared by HVQDataDrivenCollectionViewCompositor; defined without its header.
namespace hvqdatadriven {
HVQCustomAttributes multimediaLedeCellAttributes() { return HVQiPadMultimediaSectionFrontCell::ledeCellAttributes(); }
}
