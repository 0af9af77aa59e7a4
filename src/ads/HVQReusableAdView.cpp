/*
 * Clears the identifier on reuse, so late answers no longer match the slot.
 */
#include "ads/HVQReusableAdView.h"

void HVQReusableAdView::prepareForReuse()
{
    HVQChildViewControllerCollectionCell::prepareForReuse();
    m_adIdentifier.clear();
}
