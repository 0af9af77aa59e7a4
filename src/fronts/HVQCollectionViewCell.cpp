#include "fronts/HVQCollectionViewCell.h"

void HVQCollectionViewCell::didInit()
{
    ui::CollectionViewCell::didInit();
    // The recognizer names its view, so the action needs no reference to the cell.
    m_tapRecognizer = std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer& recognizer) {
        if (auto* cell = dynamic_cast<HVQCollectionViewCell*>(recognizer.view()))
            cell->handleTap(recognizer);
    });
    addGestureRecognizer(m_tapRecognizer);
}

void HVQCollectionViewCell::handleTap(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureRecognizerState::Ended)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->tappableViewWasTapped(*this);
}
